#pragma once
// The users list ("TABELA DE UTILIZADORES") and the user editor ("Manutenção
// de Utilizadores"). Supervisors add, change and delete users; anybody else
// changes only their own password and movement password. The list's edit
// cycle holds the state (browse, add, change) and the editor is its entry;
// the rights and the checks are the logic's.
#include "common/CicloEdicao.h"
#include "common/SubJanela.h"
#include "shell/Utilizadores.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class VistaLista;

class WUtilizadores1;

class WUtilizadores : public SubJanela {
    Q_OBJECT
public:
    explicit WUtilizadores(QWidget* parent = nullptr);

    VistaLista* ListView1;
    QPushButton* Adicionar;
    QPushButton* Eliminar;
    QPushButton* Alterar;
    QPushButton* Fechar;
    QLabel* TipoAct;  // the cycle's state as the editor's mode: "1" add, "2" change ("0" none)

    // Fills the list from the table and applies the rights.
    void preencheLista();
    // The editor opened from this list while it is open.
    WUtilizadores1* editor() const { return m_editor; }
    Utilizadores::FonteUtilizadores& fonte() { return m_fonte; }
    CicloEdicao& ciclo() { return m_ciclo; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Every activation reads the list again, unless an editor is open.
    void activada() override;

private:
    void adicionar();
    void alterar();
    void eliminar();
    void abreEditor(Utilizadores::Modo modo, const Utilizador& u);
    // "Actualizar" of the editor: the save of its entry.
    void grava(WUtilizadores1* ed);

    bool m_ordemCodigo = false;   // code order once the code index has been used
    bool m_ctrlPRelatorio = true; // the next Ctrl+P shows the report
    Utilizadores::FonteUtilizadores m_fonte;
    CicloEdicao m_ciclo;
    QPointer<WUtilizadores1> m_editor;
};

class WUtilizadores1 : public QDialog {
    Q_OBJECT
public:
    WUtilizadores1(Utilizadores::Modo modo, const Utilizador& u, QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QLineEdit* Codigo;
    QLineEdit* Login;
    QLineEdit* Password;
    QLineEdit* ConfPassword;
    QLineEdit* PassMov;
    QLineEdit* PassMov1;
    QPushButton* Actualizar;
    QPushButton* Command1;

    Utilizadores::Modo modo() const { return m_modo; }
    // The entry as the edit cycle carries it (Utilizadores::Campo).
    QVariantMap entrada() const;

Q_SIGNALS:
    // "&Actualizar" was pressed: the list saves the entry and closes the editor when it stored it.
    void actualizar();

protected:
    void showEvent(QShowEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    Utilizadores::Modo m_modo;
};
