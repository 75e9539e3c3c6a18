#pragma once
// The notepad ("Bloco de Notas") and its note editor ("Edição de Notas").
// Notes live in the settings store; closing the notepad copies the listed
// notes into NORnotas.dat.
#include "common/SubJanela.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class VistaLista;
class Wnotas1;
struct Nota;

class Wnotas : public SubJanela {
    Q_OBJECT
public:
    explicit Wnotas(QWidget* parent = nullptr);

    QToolBar* Toolbar1;
    QGroupBox* Pesquisa;
    QLineEdit* Text1;  // the search text
    VistaLista* ListView1;

    // Toolbar button by its position, 1 to 7.
    QAction* botao(int posicao) const { return m_botoes.value(posicao - 1); }
    // The editor opened from this window while it is open.
    Wnotas1* editor() const { return m_editor; }

    void listaTodas();
    void pesquisa();
    void eliminaSeleccionada();
    void novaNota();
    void editaSeleccionada();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void mostra(const QList<Nota>& notas);
    void abreEditor(bool nova, const QString& titulo, const QString& conteudo, int linha);

    QList<QAction*> m_botoes;
    QPointer<Wnotas1> m_editor;
    bool m_descendente = true;  // the order of the next header click
};

class Wnotas1 : public QDialog {
    Q_OBJECT
public:
    // A new note (title enabled and empty) or an existing one (title locked).
    Wnotas1(bool nova, const QString& titulo, const QString& conteudo, QWidget* parent = nullptr);

    QLineEdit* Text1;       // title
    QPlainTextEdit* Text2;  // content
    QPushButton* Command1;  // "Gravar"
    QPushButton* Command2;  // "Cancelar"

    bool nova() const { return m_nova; }

Q_SIGNALS:
    // The note was saved in the store.
    void gravada(const QString& titulo, const QString& conteudo);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void gravar();
    bool m_nova;
    QString m_conteudo;  // the content as last accepted
};
