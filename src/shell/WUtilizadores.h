#pragma once
// The users list ("TABELA DE UTILIZADORES") and the user editor ("Manutenção
// de Utilizadores"). Supervisors add, change and delete users; anybody else
// changes only their own password and movement password.
#include "shell/Utilizadores.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class VistaLista;

class WUtilizadores1;

class WUtilizadores : public QWidget {
    Q_OBJECT
public:
    explicit WUtilizadores(QWidget* parent = nullptr);

    VistaLista* ListView1;
    QPushButton* Adicionar;
    QPushButton* Eliminar;
    QPushButton* Alterar;
    QPushButton* Fechar;
    QLabel* TipoAct;  // the editor's mode: "1" add, "2" change

    // Fills the list from the table and applies the rights.
    void preencheLista();
    // The editor opened from this list while it is open.
    WUtilizadores1* editor() const { return m_editor; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void adicionar();
    void alterar();
    void eliminar();
    void abreEditor(Utilizadores::Modo modo, const Utilizador& u);

    bool m_ordemCodigo = false;   // code order once the code index has been used
    bool m_ctrlPRelatorio = true; // the next Ctrl+P shows the report
    bool m_ligadoMoldura = false;
    QList<Utilizador> m_linhas;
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

protected:
    void showEvent(QShowEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void actualizar();
    Utilizadores::Modo m_modo;
};
