#pragma once
// Widths taken from the font a window is shown with: the layouts were drawn
// in twips for a narrow 8-point dialog font, and the fonts of a desktop here
// are wider. Every text of a grid, a box or a window reads whole with them.
#include "common/Formatos.h"

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QFont;
class QFontMetrics;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// A length drawn in twips for the 8-point dialog font (a "0" six pixels wide),
// in pixels of `fm`'s font; never less than 15 twips a pixel.
int twips(int t, const QFontMetrics& fm);

// The pixels `amostra` takes when drawn in `f`, counted as a grid lays it out:
// with the fractions of its characters' advances, a text a fraction of a
// pixel wider than its cell showing "..." at its end. Each digit of the
// sample stands for any digit: it is counted as the font's widest.
int larguraAmostra(const QFont& f, const QString& amostra);

// The room a cell of `grelha` takes beside its text: the focus frame's margin
// and a pixel on each side, and the grid's line.
int margemCelula(const QAbstractItemView* grelha);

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
// The sample of an amount FormataValor writes in its field of 14 characters.
inline QString amostraFormataValor() { return amostraFormato(QStringLiteral("##,###,##0.00"), true); }
// The sample of an amount of the format "#,###,##0.00", with its sign.
inline QString amostraMontante() { return amostraFormato(QStringLiteral("#,###,##0.00"), true); }

// Gives each column of `grelha` the width of its header and of its sample
// (a column without one, its header's), and keeps the grid wide enough to
// show every column without scrolling sideways.
void ajustaColunas(QTableView* grelha, const QStringList& amostras);

// Gives the column `coluna` of `grelha` (a table or a tree; a name, a
// description) the room the grid has beyond its other columns, whenever the
// grid or they change size: its texts read whole where the grid has the room,
// and no room is left empty at the grid's right while they are cut. It never
// gets narrower than it is when this is called.
void colunaOcupaORestante(QAbstractItemView* grelha, int coluna);

// A column of a list in report form as its window draws it: its caption, the
// width drawn for it (in twips of the 8-point dialog font; 0 none), its
// widest value, and whether its values stand at its right (figures), where
// its caption then stands too, over them.
struct ColunaDeLista {
    QString titulo;
    int twips = 0;
    QString amostra = {};
    bool direita = false;
};

// Gives `lista` its columns: their captions, each column as wide as drawn,
// or as its caption or its widest value needs where that is wider, the
// captions of figures at their right. The last column keeps its width, so
// that its figures stand under their caption and not at the list's far edge.
// A row's cells take their column's side with alinhaLinha().
void colunasLista(QTreeWidget* lista, const QList<ColunaDeLista>& colunas);
// Puts each cell of `linha` at the side of its column's caption.
void alinhaLinha(QTreeWidgetItem* linha);

class QWidget;
class QGroupBox;
class QLayout;
class QLineEdit;
// A frame whose title is a line of captions over the boxes inside it ("Nome
// ... Fam. Sit."): what `dentro` lays (the frame's layout) starts where the
// title's first letter does, and each box, side by side without spacing, is
// as wide as its caption's part of the title up to the next caption
// (`letras`, in the title's fixed-pitch font): each caption stands over its box.
void caixasSobOTitulo(QGroupBox* moldura, QLayout* dentro);
void larguraSobOTitulo(QLineEdit* caixa, int letras);

// `tamanho` held to the room the screen gives `janela` with its frame
// around it: a window drawn in twips for a narrow font never passes the
// edges of a screen of 1024 x 768 with the wider fonts of a desktop.
QSize cabeNoEcra(const QWidget* janela, QSize tamanho);

// The width the window's caption needs on its frame: in bold, as the frame
// shows it, beside the frame's own icon and buttons.
int larguraTitulo(const QWidget* janela);

// Keeps `janela` (a window laid out by its layout) at least as wide as its
// caption needs on the frame, from the moment it is first shown: the caption
// a workshop dialog is given is often wider than its buttons.
void tituloInteiro(QWidget* janela);
