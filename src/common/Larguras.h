#pragma once
// Widths taken from the font a window is shown with: the layouts were drawn
// in twips for a narrow 8-point dialog font, and the fonts of a desktop here
// are wider. Every text of a grid, a box or a window reads whole with them.
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QFontMetrics;
class QTableView;

// A length drawn in twips for the 8-point dialog font (a "0" six pixels wide),
// in pixels of `fm`'s font; never less than 15 twips a pixel.
int twips(int t, const QFontMetrics& fm);

// The width of column `coluna` of `grelha` that shows its header and the text
// `amostra` (its widest value, "NNNN" for four capitals) whole.
int larguraColuna(const QAbstractItemView* grelha, int coluna, const QString& amostra = {});

// Widens each column of `grelha` (a table or a tree) that is narrower than
// its header's text, or than its sample in `amostras` (a column's widest
// value, e.g. the 15 digits of a product code).
void cabecalhosInteiros(QAbstractItemView* grelha, const QStringList& amostras = {});

// The sample of a product code's column: its 15 places.
inline QString amostraProduto() { return QString(15, QLatin1Char('0')); }
// The sample of a name's column: a name as most are written, 20 capitals.
inline QString amostraNome() { return QString(20, QLatin1Char('N')); }

// Gives each column of `grelha` the width of its header and of its sample
// (a column without one, its header's), and keeps the grid wide enough to
// show every column without scrolling sideways.
void ajustaColunas(QTableView* grelha, const QStringList& amostras);

class QWidget;
// The width the window's caption needs on its frame: in bold, as the frame
// shows it, beside the frame's own icon and buttons.
int larguraTitulo(const QWidget* janela);

// Keeps `janela` (a window laid out by its layout) at least as wide as its
// caption needs on the frame, from the moment it is first shown: the caption
// a workshop dialog is given is often wider than its buttons.
void tituloInteiro(QWidget* janela);
