#include "common/WAlert.h"

#include "common/Larguras.h"

#include <QApplication>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBoundaryFinder>

namespace {
// The original layout's twips in pixels of `w`'s font, which is wider on a
// desktop than the narrow dialog font the layout was drawn for.
QRect tw(const QWidget* w, int l, int t, int larg, int alt)
{
    const QFontMetrics fm = w->fontMetrics();
    return QRect(twips(l, fm), twips(t, fm), twips(larg, fm), twips(alt, fm));
}
}

WAlert::WAlert(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WAlert"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twips(5070, fontMetrics()), twips(1575, fontMetrics()));
    auto botao = [this](const char* nome, QRect r) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setGeometry(r);
        return b;
    };
    Command1 = botao("Command1", tw(this, 240, 960, 1455, 495));
    Command2 = botao("Command2", tw(this, 1800, 960, 1455, 495));
    // The text in a frameless scroll area that shows it whole; the box
    // grows to hold it (ajusta) and scrolls only past the screen.
    Rolagem = new QScrollArea(this);
    Rolagem->setObjectName(QStringLiteral("Rolagem"));
    Rolagem->setFrameShape(QFrame::NoFrame);
    Rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Rolagem->setFocusPolicy(Qt::NoFocus);
    Rolagem->setGeometry(tw(this, 120, 120, 4815, 735));
    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    QFont letra(QStringLiteral("MS Sans Serif"));
    letra.setPointSizeF(8.25);
    letra.setBold(true);
    Label1->setFont(letra);
    Label1->setStyleSheet(QStringLiteral("color: #ff0000;"));
    Rolagem->setWidget(Label1);
    Rolagem->setWidgetResizable(true);
    Rolagem->viewport()->setAutoFillBackground(false);
    Label1->setAutoFillBackground(false);
    Command4 = botao("Command4", tw(this, 3360, 960, 1455, 495));
    Command4->setText(QStringLiteral("&Cancelar"));
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command4);
    auto responde = [this](int r) {
        QCoreApplication::processEvents();
        retorno = r;
        hide();
        done(r);
    };
    connect(Command1, &QPushButton::clicked, this, [responde] { responde(1); });
    connect(Command2, &QPushButton::clicked, this, [responde] { responde(2); });
    connect(Command4, &QPushButton::clicked, this, [responde] { responde(0); });
}

void WAlert::ajusta()
{
    const QFontMetrics fm = fontMetrics();
    // each button as wide as its text needs, where it was drawn unless the one
    // before it grew into its place
    const int espaco = twips(105, fm);
    int x = 0;
    for (QPushButton* b : {Command1, Command2, Command4}) {
        if (!b->isVisibleTo(this) && b != Command4)
            continue;
        b->resize(std::max(b->width(), b->sizeHint().width()), b->height());
        b->move(std::max(b->x(), x), b->y());
        x = b->geometry().right() + 1 + espaco;
    }
    // the window as wide as its buttons and its caption on the frame
    const int margem = Rolagem->x();
    int largura = std::max({twips(5070, fm), x - espaco + Command1->x(), larguraTitulo(this)});
    int larguraTexto = largura - 2 * margem;
    const int alturaDesenhada = twips(735, fm);
    // A text longer than the room drawn for it widens the box up to two
    // thirds of the screen (each line, where it fits, on one), then makes it
    // taller; past the screen's height the text scrolls, the buttons below it.
    const QRect area = areaDoEcra(this);
    if (Label1->heightForWidth(larguraTexto) > alturaDesenhada) {
        int maisLonga = 0;
        for (const QString& linha : Label1->text().split(QLatin1Char('\n')))
            maisLonga = std::max(maisLonga, Label1->fontMetrics().horizontalAdvance(linha));
        const int maxima = std::max(larguraTexto, area.width() * 2 / 3 - 2 * margem);
        larguraTexto = std::clamp(maisLonga + 2 * Label1->margin() + 2, larguraTexto, maxima);
        largura = larguraTexto + 2 * margem;
    }
    const int alturaTexto = std::max(alturaDesenhada, Label1->heightForWidth(larguraTexto));
    // below the text: the gap, the buttons and the margin as drawn
    const int abaixo = twips(960 - 855, fm) + Command1->height() + twips(120, fm);
    const int alturaMaxima = area.height() - margem - abaixo;
    int altura = alturaTexto;
    if (alturaTexto > alturaMaxima) {
        altura = std::max(alturaDesenhada, alturaMaxima);
        Rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        const int barra = Rolagem->verticalScrollBar()->sizeHint().width();
        largura += barra;
    } else {
        Rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    Rolagem->setGeometry(margem, Rolagem->y(), largura - 2 * margem, altura);
    const int topoBotoes = Rolagem->geometry().bottom() + 1 + twips(960 - 855, fm);
    for (QPushButton* b : {Command1, Command2, Command4})
        b->move(b->x(), topoBotoes);
    setFixedSize(largura, topoBotoes + Command1->height() + twips(120, fm));
}

QRect areaDoEcra(const QWidget* w)
{
    // The screen the box shows on, less the room of a window's frame and
    // caption, which the window system adds around it.
    const QScreen* ecra = w->screen();
    const QRect disponivel = ecra ? ecra->availableGeometry() : QRect(0, 0, 1024, 768);
    const int titulo =
        w->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return disponivel.adjusted(0, 0, -16, -(titulo + 16));
}

namespace {
// The most letters between two places a line may break at: narrower than any box.
constexpr int LetrasSemQuebra = 24;
constexpr char16_t EspacoSemLargura = u'\u200b';

// `pedaco`, a run between two places a line may break at, with places of its own.
void quebraPedaco(QStringView pedaco, QString& out)
{
    if (pedaco.size() <= LetrasSemQuebra) {
        out += pedaco;
        return;
    }
    static const QString separadores = QStringLiteral("_.\\,;:=");
    int seguidas = 0;
    for (qsizetype i = 0; i < pedaco.size(); ++i) {
        const QChar c = pedaco[i];
        out += c;
        ++seguidas;
        const bool fim = i + 1 == pedaco.size() || pedaco[i + 1].isSpace();
        if (fim || c.isSpace())
            continue;
        if (separadores.contains(c) || seguidas >= LetrasSemQuebra) {
            out += QChar(EspacoSemLargura);
            seguidas = 0;
        }
    }
}

constexpr char16_t JuntaPalavra = u'\u2060';

// A path (a word with a "/" or "\\") breaks at its separators where a line
// is too short for it, never inside a folder's name (nor at a hyphen in it).
QString caminhosQuebraveis(const QString& texto)
{
    QString t;
    t.reserve(texto.size() + 32);
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype fim = inicio;
        while (fim < texto.size() && !texto[fim].isSpace())
            ++fim;
        const QStringView palavra = QStringView(texto).sliced(inicio, fim - inicio);
        const bool caminho = palavra.contains(QLatin1Char('/')) || palavra.contains(QLatin1Char('\\'));
        for (qsizetype i = 0; i < palavra.size(); ++i) {
            const QChar c = palavra[i];
            t += c;
            if (!caminho || i + 1 == palavra.size())
                continue;
            if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
                t += QChar(EspacoSemLargura);  // a break allowed, nothing shown
            else if (c == QLatin1Char('-'))
                t += QChar(JuntaPalavra);  // no break after the hyphen
        }
        while (fim < texto.size() && texto[fim].isSpace())
            t += texto[fim++];
        inicio = fim;
    }
    return t;
}
}

QString textoQuebravel(const QString& original)
{
    const QString texto = caminhosQuebraveis(original);
    QString out;
    out.reserve(texto.size() + texto.size() / LetrasSemQuebra);
    QTextBoundaryFinder quebras(QTextBoundaryFinder::Line, texto);
    qsizetype inicio = 0;
    // the last place is the text's end
    for (qsizetype fim = quebras.toNextBoundary(); fim != -1; fim = quebras.toNextBoundary()) {
        quebraPedaco(QStringView(texto).mid(inicio, fim - inicio), out);
        inicio = fim;
    }
    return out;
}

QString semQuebras(QString texto) { return texto.remove(QChar(EspacoSemLargura)).remove(QChar(JuntaPalavra)); }

void WAlert::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        return; // Esc does nothing here
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            b->click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void WAlert::reject()
{
    // Closed by the window system: a cancel.
    retorno = 0;
    QDialog::done(0);
}

int mostraWAlert(const Alert& a)
{
    WAlert w(QApplication::activeWindow());
    w.Label1->setText(textoQuebravel(a.Messa));
    w.Command1->setVisible(!a.Opcao1.trimmed().isEmpty());
    w.Command2->setVisible(!a.Opcao2.trimmed().isEmpty());
    w.Command1->setText(a.Opcao1);
    w.Command2->setText(a.Opcao2);
    // "&Cancelar" keeps Alt+C when an option is marked with the same letter
    // ("&Confirma"): two buttons on one key would only pass the focus between
    // them, and the key would press neither.
    const QKeySequence cancela = QKeySequence::mnemonic(w.Command4->text());
    for (QPushButton* b : {w.Command1, w.Command2})
        if (QKeySequence::mnemonic(b->text()) == cancela)
            b->setShortcut(QKeySequence());
    w.setWindowTitle(a.Titulo);
    w.ajusta();
    QPushButton* first = w.Command1->isVisibleTo(&w) ? w.Command1
                         : w.Command2->isVisibleTo(&w) ? w.Command2 : w.Command4;
    first->setFocus();
    w.exec();
    QCoreApplication::processEvents();
    return w.retorno;
}
