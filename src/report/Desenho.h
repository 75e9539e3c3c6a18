#pragma once
// One drawing operation of a page, in millimetres, and how it is drawn on a
// painter. The printer draws the primitives with it at once and the preview
// replays the records of the preview file with it, so a page previewed is
// the page printed.
#include <QRect>
#include <QString>
#include <QStringList>

class QFont;
class QPainter;
class QPaintDevice;
class RegistoImp;

// The report font at the moment of a text.
struct Letra {
    QString nome = QStringLiteral("courier new");
    double tamanho = 10;
    bool negrito = false;
    bool sublinhado = false;
    bool italico = false;
    bool operator==(const Letra&) const = default;
};

struct OperacaoImp {
    enum Tipo { Texto = 0, Linha = 1, Caixa = 2, Circulo = 3 };
    Tipo tipo = Texto;
    double y = 0, x = 0;                    // text: top-left corner of its cell
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line, box; circle centre x1, y1
    double raio = 0;
    int espessura = 1;  // line width in printer pixels
    int preenche = 0;   // box: 1 or more filled light grey, else outline
    QString texto;
    Letra letra;
};

Q_DECLARE_TYPEINFO(Letra, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(OperacaoImp, Q_RELOCATABLE_TYPE);

// The operation a record of the preview file stands for.
OperacaoImp operacaoDeRegisto(const RegistoImp& r);

// How millimetres become device pixels.
struct EscalaDesenho {
    double pxPorMm = 1;       // device pixels in a millimetre
    double pxPorPontoLetra = 1;  // device pixels in a point of font size
    double pxPorPixelImp = 1; // device pixels in a printer pixel (line widths)
    double divisor = 1;       // zoom of the preview: 1, 4/3, 2, 4
    // The preview cuts each divided coordinate to a whole millimetre and draws
    // lines at least one pixel wide.
    bool ecran = false;
};
// The scale of a printer (or PDF) page: a printer pixel is 1/300 inch.
EscalaDesenho escalaImpressora(const QPaintDevice& dispositivo);
// The scale of the preview page on a screen device at zoom `divisor`.
EscalaDesenho escalaEcran(const QPaintDevice& dispositivo, double divisor);

// The faces the program prints with. The documents ask for "arial",
// "courier new" and "times new roman"; they are drawn with Liberation Sans,
// Liberation Mono and Liberation Serif (Debian's fonts-liberation), whose
// letters are as wide as those faces', so that a page is laid out the same on
// every station whatever other faces it has and whatever its fontconfig would
// put in place of those names. A face fontconfig does not list is loaded from
// the package's files the first time the faces are needed.
//
// The face a font name of a document is drawn with: a typewriter name
// ("courier new", any "courier" or "mono") the program's fixed-pitch face, a
// "times" or serif one its serif face, any other its sans-serif face. Where
// that face is missing, the name itself, and the font is narrowed to the
// width the documents were laid out with (fonteRelatorio).
QString faceImpressao(const QString& nome);
// The program's faces the station lacks, by name; none when it has them all.
QStringList facesEmFalta();
// The package that installs them.
inline constexpr const char* PacoteFaces = "fonts-liberation";
// For tests: the program's faces taken for missing (true), or as they are.
void facesEmFaltaParaTeste(bool emFalta);

// The font of the report font state (blanks around the name removed), in the
// program's face for its name; fixed pitch for the typewriter faces, so that
// columns line up.
QFont fonteRelatorio(const Letra& l, double tamanhoPontos);

void desenhaOperacao(QPainter& p, const OperacaoImp& op, const EscalaDesenho& e);

// The millimetres a text takes on the page in the font `l`, as the printer,
// the PDF and the preview draw it (the blanks at its end counted too).
double larguraTextoMm(const Letra& l, QStringView texto);
// The millimetres of the widest letter of the font `l`: a text of no more
// letters than a width holds of these fits in it, whatever its letters.
double larguraMaximaLetraMm(const Letra& l);

// The device pixels the record may touch when drawn, read from its fields
// without making its operation: a text's from a font's size above it to two
// below and from left of it to the device's right; a line's, box's or
// circle's with its width around. Empty for a record that draws nothing.
QRect areaDeRegisto(const RegistoImp& r, const EscalaDesenho& e);
