#pragma once
// Whether every text of a window reads whole at the fonts the program runs
// with: each label, button, check or option box, group title, tab, column
// header, shown cell and the caption of the window's frame, measured with its
// own font against the room its widget gives it; and each figure of a grid
// under its column's caption.
#include <QStringList>

class QWidget;

// One line for each text that does not show whole ("Label1 'Código:' 52 > 40"),
// none when all read whole. Only the controls shown are looked at.
QStringList textosCortados(QWidget* janela);
