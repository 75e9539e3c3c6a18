#pragma once
// Small pieces the windows are built from, the same in every window.
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QGroupBox;
class QPushButton;
class QTableView;
class QWidget;

// A button named `nome` with `texto` (its access key marked with "&"); Enter
// presses it only when it has the focus, never as the window's default. A
// caption that marks two keys ("&Imprimir ( &4 )") is pressed by both.
QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai);
// Every access key a caption marks (Alt with the letter after each single "&").
QList<QKeySequence> teclasAcesso(const QString& texto);
// The keys of `b`'s caption after its first one press it too, while the focus
// is in the window it belongs to now and it is shown and enabled.
void teclasSeguintes(QAbstractButton* b);
// `conteudo` inside a frame captioned `titulo`.
QGroupBox* moldura(const QString& titulo, QWidget* conteudo, QWidget* pai);
// A read-only grid of whole rows, one selected at a time.
QTableView* grelhaLeitura(const QString& nome, QWidget* pai);
// The grid's selection on row `linha` (none for -1).
void mostraLinha(QTableView* grelha, int linha);
// The progress a job reports line by line, shown in `rotulo`: the first text at
// once, then at most one every 100 ms, and an empty text (the job ended) at
// once. Each is painted straight away, as the job runs without the event loop;
// painting every line would cost the job more than its reading.
std::function<void(const QString&)> progressoEspacado(QLabel* rotulo);
// The same for a bar: step `feitas` of `total` shown at once when it is the
// first or the last (feitas >= total), the rest at most one every 100 ms.
std::function<void(int feitas, int total)> progressoEspacado(QProgressBar* barra);
// The pace of that progress, for a job that shows it otherwise (in several
// labels at a time): whether a line's progress is painted, the first at once,
// then at most one every 100 ms.
// (By the program's steady clock, Relogio::milissegundos.)
class Espacamento {
public:
    bool vez();
    // The job ended: the next one's first line is painted at once.
    void reinicia() { m_ultima = -1; }

private:
    qint64 m_ultima = -1;  // when a line was last painted; -1 none yet
};
