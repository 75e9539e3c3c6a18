#pragma once
// Small pieces the windows are built from, the same in every window.
#include <QString>

class QGroupBox;
class QPushButton;
class QTableView;
class QWidget;

// A button named `nome` with `texto` (its access key marked with "&"); Enter
// presses it only when it has the focus, never as the window's default.
QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai);
// `conteudo` inside a frame captioned `titulo`.
QGroupBox* moldura(const QString& titulo, QWidget* conteudo, QWidget* pai);
// A read-only grid of whole rows, one selected at a time.
QTableView* grelhaLeitura(const QString& nome, QWidget* pai);
// The grid's selection on row `linha` (none for -1).
void mostraLinha(QTableView* grelha, int linha);
