#include "report/Desenho.h"

#include "report/FicheiroImp.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

OperacaoImp operacaoDeRegisto(const RegistoImp& r)
{
    OperacaoImp op;
    switch (r.tipoReg()) {
    case RegistoImp::Texto:
        op.tipo = OperacaoImp::Texto;
        op.y = r.y();
        op.x = r.x();
        op.letra.nome = r.fonte().trimmed();
        op.letra.tamanho = r.tamanho();
        op.letra.negrito = r.negrito();
        op.letra.sublinhado = r.sublinhado();
        op.letra.italico = r.italico();
        op.texto = r.texto();
        break;
    case RegistoImp::Linha:
    case RegistoImp::Caixa:
        op.tipo = r.tipoReg() == RegistoImp::Linha ? OperacaoImp::Linha : OperacaoImp::Caixa;
        op.x1 = r.x1();
        op.y1 = r.y1();
        op.x2 = r.x2();
        op.y2 = r.y2();
        op.espessura = r.espessura();
        op.preenche = r.preenche();
        break;
    case RegistoImp::Circulo:
        op.tipo = OperacaoImp::Circulo;
        op.x1 = r.x1();
        op.y1 = r.y1();
        op.raio = r.raio();
        op.espessura = r.espessura();
        break;
    default:
        op.tipo = OperacaoImp::Texto;
        op.texto.clear();
        break;
    }
    return op;
}

EscalaDesenho escalaImpressora(const QPaintDevice& d)
{
    EscalaDesenho e;
    e.pxPorMm = d.logicalDpiX() / 25.4;
    e.pxPorPontoLetra = d.logicalDpiY() / 72.0;
    e.pxPorPixelImp = d.logicalDpiX() / 300.0;
    return e;
}

EscalaDesenho escalaEcran(const QPaintDevice& d, double divisor)
{
    EscalaDesenho e;
    e.pxPorMm = d.logicalDpiX() / 25.4;
    e.pxPorPontoLetra = d.logicalDpiY() / 72.0;
    e.pxPorPixelImp = 1;
    e.divisor = divisor;
    e.ecran = true;
    return e;
}

namespace {
// The width of a digit, in thousandths of the size, of the faces the
// listings were laid out with: where the desktop lacks one and draws another
// in its place, that one is narrowed to it, so a code still ends before the
// column that follows it.
double larguraDigitoOriginal(const QString& nome)
{
    if (nome == QLatin1String("arial"))
        return 556;
    if (nome == QLatin1String("times new roman"))
        return 500;
    if (nome.contains(QLatin1String("courier")))
        return 600;
    return 0;
}

void estreitaComoOriginal(QFont& f, const QString& nome)
{
    const double original = larguraDigitoOriginal(nome);
    if (original <= 0)
        return;
    QFont medida = f;
    medida.setPixelSize(1000);
    medida.setStretch(QFont::Unstretched);
    const double tem = QFontMetricsF(medida).horizontalAdvance(QLatin1Char('0'));
    if (tem > original * 1.01)
        f.setStretch(std::max(50, int(100 * original / tem)));
}
}

namespace {
enum Face { Sans, Mono, Serif, NumFaces };
constexpr const char* FamiliaFace[NumFaces] = {"Liberation Sans", "Liberation Mono", "Liberation Serif"};
// Where fonts-liberation installs them.
constexpr const char* PastaFaces = "/usr/share/fonts/truetype/liberation";

// `n` in lower case, blanks around it removed.
Face faceDoNome(const QString& n)
{
    if (n.contains(QLatin1String("courier")) || n.contains(QLatin1String("mono")))
        return Mono;
    if (n.contains(QLatin1String("times")) || (n.contains(QLatin1String("serif")) && !n.contains(QLatin1String("sans"))))
        return Serif;
    return Sans;
}

// Which of the program's faces the station has, found once. A face is asked
// for by its own name, which Qt finds among the faces fontconfig lists, never
// through fontconfig's substitutions; one fontconfig does not list (its
// folders or rules left it out) is loaded from the package's files.
struct FacesPrograma {
    bool tem[NumFaces] = {};
};

const FacesPrograma& facesPrograma()
{
    static const FacesPrograma faces = [] {
        FacesPrograma f;
        // the families as listed, not as fontconfig would substitute a name
        // (QFontDatabase::hasFamily)
        const QStringList listadas = QFontDatabase::families();
        const QDir pasta(QString::fromLatin1(PastaFaces));
        for (int i = 0; i < NumFaces; ++i) {
            const QString familia = QString::fromLatin1(FamiliaFace[i]);
            f.tem[i] = listadas.contains(familia);
            if (f.tem[i])
                continue;
            for (const char* estilo : {"Regular", "Bold", "Italic", "BoldItalic"}) {
                const QString ficheiro = pasta.filePath(QString(familia).remove(QLatin1Char(' ')) + QLatin1Char('-')
                                                        + QLatin1String(estilo) + QLatin1String(".ttf"));
                if (QFile::exists(ficheiro) && QFontDatabase::addApplicationFont(ficheiro) >= 0)
                    f.tem[i] = true;
            }
        }
        return f;
    }();
    return faces;
}

bool g_facesEmFaltaTeste = false;
// Changed with the faces taken for missing: the fonts made before are made again.
int g_geracaoFaces = 0;
}

QString faceImpressao(const QString& nome)
{
    const QString n = nome.trimmed();
    const Face f = faceDoNome(n.toLower());
    if (!g_facesEmFaltaTeste && facesPrograma().tem[f])
        return QString::fromLatin1(FamiliaFace[f]);
    return n;
}

QStringList facesEmFalta()
{
    QStringList faltam;
    for (int i = 0; i < NumFaces; ++i)
        if (g_facesEmFaltaTeste || !facesPrograma().tem[i])
            faltam << QString::fromLatin1(FamiliaFace[i]);
    return faltam;
}

void facesEmFaltaParaTeste(bool emFalta)
{
    g_facesEmFaltaTeste = emFalta;
    ++g_geracaoFaces;
}

QFont fonteRelatorio(const Letra& l, double tamanhoPontos)
{
    const QString nome = l.nome.trimmed();
    QFont f(faceImpressao(nome));
    const QString n = nome.toLower();
    // where the face is missing, what fontconfig gives for the name keeps to its kind
    constexpr QFont::StyleHint Tipo[NumFaces] = {QFont::SansSerif, QFont::TypeWriter, QFont::Serif};
    f.setStyleHint(Tipo[faceDoNome(n)]);
    f.setPointSizeF(tamanhoPontos > 0 ? tamanhoPontos : 1);
    f.setBold(l.negrito);
    f.setUnderline(l.sublinhado);
    f.setItalic(l.italico);
    // Positions are computed here in millimetres; the font must not nudge
    // glyphs to whole pixels of a low-resolution device.
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: a printed "fi" stays two letters, also for whoever
    // searches the PDF.
    f.setStyleStrategy(QFont::PreferNoShaping);
    estreitaComoOriginal(f, n);
    return f;
}

namespace {
// A coordinate of the page in device pixels.
double px(double mm, const EscalaDesenho& e)
{
    double v = mm / e.divisor;
    if (e.ecran)
        v = std::trunc(v);
    return v * e.pxPorMm;
}

double larguraLinha(int espessura, const EscalaDesenho& e)
{
    if (e.ecran)
        return std::max(1.0, std::trunc(espessura / e.divisor));
    return std::max(1, espessura) * e.pxPorPixelImp;
}

struct ChaveLetra {
    Letra l;
    double tamanho;
    int dpi;  // the metrics depend on the device only through its resolution
    bool operator==(const ChaveLetra& o) const { return l == o.l && tamanho == o.tamanho && dpi == o.dpi; }
};
size_t qHash(const ChaveLetra& k, size_t seed = 0)
{
    return qHashMulti(seed, k.l.nome, k.l.tamanho, k.l.negrito, k.l.sublinhado, k.l.italico, k.tamanho, k.dpi);
}

struct LetraPronta {
    QFont fonte;
    double ascendente;
};

// Fonts and their ascent, built once per font and resolution: a page of a
// listing switches between very few fonts.
const LetraPronta& letraPara(const Letra& l, double tamanho, QPaintDevice* d)
{
    static QHash<ChaveLetra, LetraPronta> cache;
    static int geracao = 0;
    if (geracao != g_geracaoFaces) {
        cache.clear();
        geracao = g_geracaoFaces;
    }
    const ChaveLetra k{l, tamanho, d->logicalDpiY()};
    auto it = cache.find(k);
    if (it == cache.end()) {
        if (cache.size() > 256)
            cache.clear();
        QFont f = fonteRelatorio(l, tamanho);
        const QFontMetricsF fm(f, d);
        it = cache.insert(k, {f, fm.ascent()});
    }
    return it.value();
}
}

QRect areaDeRegisto(const RegistoImp& r, const EscalaDesenho& e)
{
    // whole pixels around, a few more for what rounding and pens add
    const auto area = [](double x1, double y1, double x2, double y2, double margem) {
        const QRectF f = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized().adjusted(-margem, -margem, margem, margem);
        return f.toAlignedRect();
    };
    switch (r.tipoReg()) {
    case RegistoImp::Texto: {
        const double letra = std::max(1.0, std::abs(double(r.tamanho())) / e.divisor * e.pxPorPontoLetra) + 2;
        const double x = px(r.x(), e), y = px(r.y(), e);
        // a text goes on to the right as far as its letters go
        return area(x - letra, y - letra, std::max(x, 1e6), y + 2 * letra, 2);
    }
    case RegistoImp::Linha:
    case RegistoImp::Caixa:
        return area(px(r.x1(), e), px(r.y1(), e), px(r.x2(), e), px(r.y2(), e), larguraLinha(r.espessura(), e) + 2);
    case RegistoImp::Circulo: {
        const double raio = (e.ecran ? std::trunc(r.raio() / e.divisor) : r.raio()) * e.pxPorMm;
        const double x = px(r.x1(), e), y = px(r.y1(), e);
        return area(x - raio, y - raio, x + raio, y + raio, larguraLinha(r.espessura(), e) + 2);
    }
    default:
        return {};
    }
}

void desenhaOperacao(QPainter& p, const OperacaoImp& op, const EscalaDesenho& e)
{
    switch (op.tipo) {
    case OperacaoImp::Texto: {
        // The blanks that fill a text field draw nothing (unless underlined).
        QStringView t(op.texto);
        if (!op.letra.sublinhado)
            while (!t.isEmpty() && t.back() == QLatin1Char(' '))
                t.chop(1);
        if (t.isEmpty())
            return;
        const LetraPronta& lp = letraPara(op.letra, op.letra.tamanho / e.divisor, p.device());
        p.setFont(lp.fonte);
        p.setPen(QPen(Qt::black));
        const QString texto = t.toString();
        const QPointF origem(px(op.x, e), px(op.y, e) + lp.ascendente);
        // The screen's small sizes put each letter at whole pixels, wider or
        // narrower than the page has it: the preview's text is drawn as wide
        // as on paper, so that it ends where the column it was kept to does.
        if (e.ecran) {
            const double quer = larguraTextoMm(op.letra, t) / e.divisor * e.pxPorMm;
            const double tem = QFontMetricsF(lp.fonte, p.device()).horizontalAdvance(texto);
            if (tem > 0 && std::abs(tem - quer) > 0.5) {
                p.save();
                p.translate(origem);
                p.scale(quer / tem, 1);
                p.drawText(QPointF(0, 0), texto);
                p.restore();
                break;
            }
        }
        p.drawText(origem, texto);
        break;
    }
    case OperacaoImp::Linha: {
        QPen pen(Qt::black);
        pen.setWidthF(larguraLinha(op.espessura, e));
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.drawLine(QPointF(px(op.x1, e), px(op.y1, e)), QPointF(px(op.x2, e), px(op.y2, e)));
        break;
    }
    case OperacaoImp::Caixa: {
        const QRectF r = QRectF(QPointF(px(op.x1, e), px(op.y1, e)), QPointF(px(op.x2, e), px(op.y2, e))).normalized();
        if (op.preenche >= 1) {
            // Solid light grey, edge included.
            p.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
        } else {
            QPen pen(Qt::black);
            pen.setWidthF(larguraLinha(op.espessura, e));
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
        break;
    }
    case OperacaoImp::Circulo: {
        QPen pen(Qt::black);
        pen.setWidthF(larguraLinha(op.espessura, e));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const double r = (e.ecran ? std::trunc(op.raio / e.divisor) : op.raio) * e.pxPorMm;
        p.drawEllipse(QPointF(px(op.x1, e), px(op.y1, e)), r, r);
        break;
    }
    }
}

namespace {
// A font measured at a size of 1000 pixels to the em, where the fractions of
// its letters' advances are kept: the page scales it to the text's size in
// millimetres. Unhinted (fonteRelatorio), its advances grow with its size on
// every device alike.
struct MedidaLetra {
    QFontMetricsF fm{QFont()};
    double mmPorPixel = 0;  // millimetres of a pixel of the font at 1000 pixels the em
    double maxima = 0;      // the widest letter, in millimetres
};

const MedidaLetra& medidaPara(const Letra& l)
{
    static QHash<ChaveLetra, MedidaLetra> cache;
    static int geracao = 0;
    if (geracao != g_geracaoFaces) {
        cache.clear();
        geracao = g_geracaoFaces;
    }
    const ChaveLetra k{l, l.tamanho, 0};
    auto it = cache.find(k);
    if (it == cache.end()) {
        if (cache.size() > 256)
            cache.clear();
        MedidaLetra m;
        QFont fonte = fonteRelatorio(l, l.tamanho);
        fonte.setPixelSize(1000);
        m.fm = QFontMetricsF(fonte);
        const QFontMetricsF& fm = m.fm;
        // an em is the font's size in points: 1/72 of an inch each
        m.mmPorPixel = std::abs(l.tamanho) * 25.4 / 72.0 / 1000.0;
        double maxima = fm.maxWidth();
        for (QChar c : QStringLiteral("WMmw@%&0"))
            maxima = std::max(maxima, fm.horizontalAdvance(c));
        m.maxima = maxima * m.mmPorPixel;
        it = cache.insert(k, m);
    }
    return it.value();
}
}

double larguraTextoMm(const Letra& l, QStringView texto)
{
    if (texto.isEmpty())
        return 0;
    const MedidaLetra& m = medidaPara(l);
    return m.fm.horizontalAdvance(texto.toString()) * m.mmPorPixel;
}

double larguraMaximaLetraMm(const Letra& l) { return medidaPara(l).maxima; }
