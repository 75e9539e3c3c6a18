/*
 * Shows a finished document on screen and prints it, both from the records in the preview file.
 * MostraEcran() puts up one reusable window and hands it the document's page table through abre().
 * Paging and zooming end in MostraPagina(), which reads one page's records and gives the page box
 * a callback that draws parts of them as they come into view. Printing reads the records again,
 * page by page, and draws them at the printer's scale. The page box takes its size from the shared
 * printer's page, so orientation and paper must be set before that size is computed.
 */
#include "report/WEcran.h"

#include "common/Ampulheta.h"
#include "common/TrataErro.h"
#include "platform/Erro.h"
#include "report/Desenho.h"
#include "report/FicheiroImp.h"
#include "report/Impressao.h"
#include "report/Papel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <cmath>

namespace {
struct Zoom {
    const char* texto;
    int percentagem;
};
// IndiceZoom indexes this table, so a higher index means a smaller page: zooming out adds one and
// zooming in takes one away.
constexpr Zoom zooms[4] = {{"100%", 100}, {"75%", 75}, {"50%", 50}, {"25%", 25}};

// The listings' preview window: made for the first, then kept hidden between
// them (its widgets laid out, its page image) and put up afresh for each.
QPointer<WEcran>& janelaListagens()
{
    // A QPointer turns null when the window is destroyed, so MostraEcran() then makes a new one
    // instead of using a dead pointer.
    static QPointer<WEcran> w;
    return w;
}

WEcran::DialogoImpressao& dialogoTeste()
{
    // While this function is empty, imprime() shows the real print dialog.
    static WEcran::DialogoImpressao d;
    return d;
}

// A size in twips (1440 to the inch) in pixels of the screen.
int twips(const QWidget* w, int t) { return int(std::lround(t * w->logicalDpiX() / 1440.0)); }

// The toolbar pictures.
QIcon desenhaIcone(int n)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::black);
    // Draws a filled triangle 5 wide and 10 high whose left edge is at x; its tip points left or
    // right.
    auto seta = [&p](bool esquerda, double x) {
        QPainterPath t;
        if (esquerda) {
            t.moveTo(x + 5, 3);
            t.lineTo(x, 8);
            t.lineTo(x + 5, 13);
        } else {
            t.moveTo(x, 3);
            t.lineTo(x + 5, 8);
            t.lineTo(x, 13);
        }
        t.closeSubpath();
        p.drawPath(t);
    };
    switch (n) {
    case 1:  // printer
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        p.setBrush(Qt::gray);
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 10.5, 8, 4));
        break;
    case 2:  // minus
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case 3:  // plus
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        break;
    case 5:
        p.drawLine(QPointF(3, 3), QPointF(3, 13));
        seta(true, 6);
        break;
    case 6: seta(true, 5); break;
    case 7: seta(false, 6); break;
    case 8:
        seta(false, 5);
        p.drawLine(QPointF(13, 3), QPointF(13, 13));
        break;
    }
    return QIcon(pm);
}

// The same, drawn once for every preview window (kept to the program's end).
QIcon icone(int n)
{
    // Built at the first call, because pixmaps need the application object. The array has nine
    // places so that a button number is its own index; place 0 stays a null icon, and it is not
    // deleted, so no pixmap is destroyed after the application has gone.
    static const QIcon* const feitos = [] {
        auto* v = new QIcon[9];
        for (int i = 1; i <= 8; ++i)
            v[i] = desenhaIcone(i);
        return v;
    }();
    return feitos[n];
}
}

PaginaEcran::PaginaEcran(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pagina"));
    // The page holds the keyboard focus. Keys it does not handle pass up through its parents to
    // WEcran::keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
}

void PaginaEcran::novaPagina(const QSize& tamanho, int pontosPorMetroX, int pontosPorMetroY, Desenho desenha)
{
    // the image of the page before, when nothing else holds it, is drawn over
    if (m_img.size() != tamanho || !m_img.isDetached())
        m_img = QImage(tamanho, QImage::Format_RGB32);
    // The image measures like the screen, so that points and millimetres
    // come out at their size on it.
    m_img.setDotsPerMeterX(pontosPorMetroX);
    m_img.setDotsPerMeterY(pontosPorMetroY);
    // A reused image still holds the old page's pixels. Emptying the region marks them all as not
    // drawn, so each part is painted over before it is shown.
    m_feito = QRegion();
    m_desenha = std::move(desenha);
    update();
}

// Const because painting and imagem() call it; the image and the region of finished parts are
// mutable for that reason.
void PaginaEcran::desenhaParte(const QRect& r) const
{
    // Only what is inside the image and not yet drawn is left. After a scroll this is usually a
    // narrow strip, so the rest of the page is not drawn again.
    const QRegion falta = QRegion(r.intersected(m_img.rect())).subtracted(m_feito);
    if (falta.isEmpty() || !m_desenha)
        return;
    for (const QRect& parte : falta)
        m_desenha(m_img, parte);
    // Marked as done even if the callback stopped early on a bad record, so a failing page is not
    // tried again at every repaint.
    m_feito += falta;
}

const QImage& PaginaEcran::imagem() const
{
    desenhaParte(m_img.rect());
    return m_img;
}

void PaginaEcran::paintEvent(QPaintEvent* e)
{
    // Missing parts are drawn into the image first, because the copy to the screen below takes its
    // pixels from there.
    desenhaParte(e->rect());
    QPainter p(this);
    // The widget can be larger than the image, as between a resize and the next novaPagina(); that
    // border is filled with white.
    const QRegion branco = QRegion(e->rect()).subtracted(m_img.rect());
    for (const QRect& r : branco)
        p.fillRect(r, Qt::white);
    const QRect daImagem = e->rect().intersected(m_img.rect());
    if (!daImagem.isEmpty())
        p.drawImage(daImagem.topLeft(), m_img, daImagem);
}

WEcran::WEcran(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WEcran"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // It covers the program until it is closed.
    setWindowModality(Qt::ApplicationModal);

    Toolbar1 = new QWidget(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    auto* tb = new QHBoxLayout(Toolbar1);
    tb->setContentsMargins(0, 0, 0, 0);
    tb->setSpacing(2);
    // Number 4 is the separator, so Botoes[4] stays null, as does Botoes[0]. The numbers are the
    // ones botao() switches on.
    for (int n = 1; n <= 8; ++n) {
        if (n == 4) {
            auto* sep = new QFrame(Toolbar1);
            sep->setFrameShape(QFrame::VLine);
            sep->setFrameShadow(QFrame::Sunken);
            tb->addWidget(sep);
            continue;
        }
        auto* b = new QToolButton(Toolbar1);
        b->setObjectName(QStringLiteral("Botao%1").arg(n));
        b->setIcon(icone(n));
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, n] { botao(n); });
        Botoes[n] = b;
        tb->addWidget(b);
    }

    horiz = new QScrollBar(Qt::Horizontal, this);
    horiz->setObjectName(QStringLiteral("horiz"));
    vert = new QScrollBar(Qt::Vertical, this);
    vert->setObjectName(QStringLiteral("vert"));
    for (QScrollBar* s : {horiz, vert}) {
        s->setMinimum(0);
        // At 96 dpi a single step is 500 * 96 / 1440 = 33 pixels and a page step is 67.
        s->setSingleStep(twips(this, 500));
        s->setPageStep(twips(this, 1000));
        s->setFocusPolicy(Qt::NoFocus);
        connect(s, &QScrollBar::valueChanged, this, [this] { posicionaPagina(); });
    }

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    QPalette pal = Picture1->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    Picture1->setPalette(pal);
    // The scroll limits depend on the size of Picture1, which the layout changes; the filter lets
    // this window see those resizes.
    Picture1->installEventFilter(this);
    // A child of Picture1, so it is clipped to the view, and scrolling is just moving it.
    pagina = new PaginaEcran(Picture1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const char* iniciais[3] = {"Total de Páginas:", "Página Actual:", "Zoom:100%"};
    for (int i = 0; i < 3; ++i) {
        Paineis[i] = new QLabel(QString::fromUtf8(iniciais[i]), StatusBar1);
        Paineis[i]->setObjectName(QStringLiteral("Painel%1").arg(i + 1));
        Paineis[i]->setFrameShape(QFrame::Panel);
        Paineis[i]->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(Paineis[i], 1);
    }

    Fechar = new QPushButton(QStringLiteral("&Fechar e Voltar ao Menu Anterior"), this);
    Fechar->setObjectName(QStringLiteral("Fechar"));
    QFont bold = Fechar->font();
    bold.setBold(true);
    Fechar->setFont(bold);
    Fechar->setAutoDefault(false);
    connect(Fechar, &QPushButton::clicked, this, &QWidget::close);

    // Scroll bar above the view beside the toolbar, the other on its left.
    auto* g = new QGridLayout(this);
    g->setContentsMargins(4, 4, 4, 4);
    g->setSpacing(4);
    g->addWidget(horiz, 0, 1);
    g->addWidget(Toolbar1, 0, 2);
    g->addWidget(vert, 1, 0);
    g->addWidget(Picture1, 1, 1, 1, 2);
    g->addWidget(StatusBar1, 2, 1);
    g->addWidget(Fechar, 2, 2);
    g->setRowStretch(1, 1);
    g->setColumnStretch(1, 1);

    resize(twips(this, 9700), twips(this, 7300));
}

// The file object has no Qt parent, so it is deleted here; the widgets go with their parent.
WEcran::~WEcran() { delete m_ficheiro; }

WEcran* WEcran::aberta()
{
    WEcran* w = janelaListagens();
    return w && w->m_aberta ? w : nullptr;
}

void WEcran::setDialogoImpressao(DialogoImpressao d) { dialogoTeste() = std::move(d); }

// The factor by which the page shrinks: 1 at 100 %, 2 at 50 %, 4 at 25 %. The index is clamped to
// the table.
double WEcran::divisor() const { return 100.0 / zooms[qBound(0, IndiceZoom, 3)].percentagem; }

// The order matters: the printer's orientation decides the page size, the page size decides the
// scroll limits, and MostraPagina() makes an image of the size the page box has by then. If the
// file cannot be opened, the pages are shown blank.
void WEcran::abre(const Documento& doc)
{
    m_doc = doc;
    PagActual = 1;
    IndiceZoom = 0;
    // No page has number 0, so MostraPagina() below has to draw, even if page 1 of the former
    // document is up at the same zoom and size.
    m_paginaDesenhada = 0;
    // the top left of the page, also in a window that showed another before
    horiz->setValue(0);
    vert->setValue(0);
    // Deleting the old object also closes its file.
    delete m_ficheiro;
    m_ficheiro = new QFile(doc.caminho);
    // Only the records of the page drawn are read, when it is drawn.
    if (!m_ficheiro->open(QIODevice::ReadOnly))
        qWarning("WEcran: %s", qPrintable(m_ficheiro->errorString()));
    impressora().setPageOrientation(doc.orientacao == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    escrevePainelZoom();
    pagina->resize(tamanhoPagina(1));
    limitesScroll();
    MostraPagina(1, 1);
    pagina->setFocus();
}

// Goes from points to inches to screen pixels, then divides by the zoom and cuts off the fraction.
// A page of 595 by 842 points at 96 dpi and divisor 2 gives 396 by 561 pixels.
QSize WEcran::tamanhoPagina(double d) const
{
    const QSizeF pts = tamanhoPaginaPontos();
    const double dpi = logicalDpiX();
    return QSize(int(pts.width() / 72.0 * dpi / d), int(pts.height() / 72.0 * dpi / d));
}

// The margin lets the view scroll a little past the page's edge. At 96 dpi it is 17 pixels, so a
// page 793 wide in a view of 600 scrolls up to 793 + 17 - 600 = 210. A page that fits has its bar
// disabled, even when the margin leaves a maximum above 0.
void WEcran::limitesScroll()
{
    const int margem = twips(this, 250);
    const QSize view = Picture1->size();
    const QSize pag = pagina->size();
    horiz->setMaximum(std::max(0, pag.width() + margem - view.width()));
    vert->setMaximum(std::max(0, pag.height() + margem - view.height()));
    horiz->setEnabled(pag.width() > view.width());
    vert->setEnabled(pag.height() > view.height());
    // Needed after the bars are enabled or disabled: setMaximum() may already have moved the page
    // through valueChanged, using the old states.
    posicionaPagina();
}

void WEcran::posicionaPagina()
{
    const int livre = Picture1->width() - pagina->width();
    // A disabled bar means the page fits, so its value is ignored and the page is centred: 396
    // pixels in a view of 600 start at 102. Vertically, a page that fits stays at the top.
    const int x = horiz->isEnabled() ? -horiz->value() : std::max(0, livre / 2);
    const int y = vert->isEnabled() ? -vert->value() : 0;
    pagina->move(x, y);
}

// Pages count from 1 and index the tables directly, so place 0 is not used. Only the length of
// inicio is tested, so fim must be at least as long. A page out of range or a closed file gives an
// empty list, which is drawn as a blank page.
QList<RegistoImp> WEcran::registosDaPagina(int p)
{
    if (!m_ficheiro || !m_ficheiro->isOpen() || p < 1 || p > m_doc.totalPaginas || p >= m_doc.inicio.size())
        return {};
    // A file cut short gives the records before the cut: the page is drawn
    // up to there and the rest left blank.
    QList<RegistoImp> regs;
    if (!leRegistos(*m_ficheiro, m_doc.inicio[p], m_doc.fim[p], regs))
        qWarning("WEcran: preview file %s ends inside page %d", qPrintable(m_doc.caminho), p);
    return regs;
}

// Callers resize the page box first, since the new image takes its size from it. The two texts are
// written before the early return, so they are right even when nothing is redrawn.
void WEcran::MostraPagina(int p, double d)
{
    Paineis[0]->setText(QStringLiteral("Total de Páginas:%1").arg(m_doc.totalPaginas));
    Paineis[1]->setText(QStringLiteral("Pagina Actual:%1").arg(p));
    // the page already up, at this zoom and size (the window active again)
    if (p == m_paginaDesenhada && d == m_divisorDesenhado && pagina->tamanhoDesenho() == pagina->size())
        return;
    Ampulheta ampulheta;
    // The records are kept in a member because the callback needs them later, when a scroll or a
    // resize uncovers more of the page.
    m_registos = registosDaPagina(p);
    m_paginaDesenhada = p;
    // Set before any drawing, because desenhaParte() takes its scale from this member and not from
    // the current zoom index.
    m_divisorDesenhado = d;
    // Dots per inch become dots per metre: 96 / 0.0254 gives 3780. The part drawn at once is the
    // view in the page's own coordinates: a page moved to y = -200 is drawn from 200 down.
    pagina->novaPagina(pagina->size(), int(std::lround(logicalDpiX() / 0.0254)),
                       int(std::lround(logicalDpiY() / 0.0254)),
                       [this](QImage& img, const QRect& parte) { desenhaParte(img, parte); });
    // What shows of the page is drawn now, the rest as it comes into view.
    pagina->desenhaParte(QRect(-pagina->pos(), Picture1->size()));
}

void WEcran::desenhaParte(QImage& img, const QRect& parte) const
{
    QPainter painter(&img);
    // A record that crosses the border of the part is drawn only inside it; its remainder comes
    // with the neighbouring part, which runs through the same records.
    painter.setClipRect(parte);
    painter.fillRect(parte, Qt::white);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const EscalaDesenho e = escalaEcran(img, m_divisorDesenhado);
    // One try covers the whole loop, so the first bad record ends this part. The exception must
    // not go further, because this also runs inside a paint event.
    try {
        for (const RegistoImp& r : m_registos)
            if (areaDeRegisto(r, e).intersects(parte))
                desenhaOperacao(painter, operacaoDeRegisto(r), e);
    } catch (const Erro& err) {
        // What was drawn stays; the rest of the page is left blank.
        qWarning("WEcran: %s", qPrintable(err.descricao()));
    }
}

void WEcran::escrevePainelZoom() { Paineis[2]->setText(QStringLiteral("Zoom:") + QLatin1String(zooms[IndiceZoom].texto)); }

// The index is set first because divisor() reads it, and the page is resized before the limits and
// the drawing that depend on its size. The zoom text is left to the caller.
void WEcran::mudaZoom(int indice)
{
    IndiceZoom = qBound(0, indice, 3);
    const double d = divisor();
    pagina->resize(tamanhoPagina(d));
    limitesScroll();
    MostraPagina(PagActual, d);
}

// Toolbar buttons and keys both come here. Requests past the first or last page or zoom step do
// nothing, and so do numbers without a case, such as 4.
void WEcran::botao(int n)
{
    switch (n) {
    case 1: imprime(); break;
    case 2:
        if (IndiceZoom < 3) {
            mudaZoom(IndiceZoom + 1);
            escrevePainelZoom();
        }
        break;
    case 3:
        if (IndiceZoom > 0) {
            mudaZoom(IndiceZoom - 1);
            escrevePainelZoom();
        }
        break;
    case 5:
        PagActual = 1;
        MostraPagina(PagActual, divisor());
        break;
    case 6:
        if (PagActual >= 2) {
            --PagActual;
            MostraPagina(PagActual, divisor());
        }
        break;
    case 7:
        if (PagActual < m_doc.totalPaginas) {
            ++PagActual;
            MostraPagina(PagActual, divisor());
        }
        break;
    case 8:
        // A document without pages stays on page 1 rather than going to 0.
        PagActual = std::max(1, m_doc.totalPaginas);
        MostraPagina(PagActual, divisor());
        break;
    default: break;
    }
}

void WEcran::imprime()
{
    QPrinter& pr = impressora();
    // Comes before the orientation is set, because it may switch the output and put a layout back.
    PreparaImpressora();
    pr.setPageOrientation(m_doc.orientacao == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    pr.setCopyCount(1);
    const int total = std::max(1, m_doc.totalPaginas);
    PedidoImpressao pedido;
    pedido.de = PagActual;
    pedido.ate = PagActual;
    if (dialogoTeste()) {
        if (!dialogoTeste()(pr, pedido))
            return;
    } else {
        QPrintDialog dlg(&pr, this);
        dlg.setMinMax(1, total);
        dlg.setFromTo(PagActual, PagActual);
        dlg.setPrintRange(QAbstractPrintDialog::AllPages);
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // Printing to a PDF file is how a file copy is made here.
        dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
        if (dlg.exec() != QDialog::Accepted)
            return;
        // The dialog leaves its answers in the printer; they are copied so that the code below is
        // the same for the dialog and its replacement. The page numbers count only when a range
        // was chosen.
        pedido.intervalo = pr.printRange() == QPrinter::PageRange;
        pedido.de = pr.fromPage();
        pedido.ate = pr.toPage();
        pedido.copias = pr.copyCount();
    }
    // Reached only once the dialog is accepted; a cancel leaves the notice flag as
    // PreparaImpressora() set it.
    impressoraEscolhida();
    // The copies are printed here, one after the other, whatever the driver offers.
    pr.setCopyCount(1);
    // The page box follows the paper the dialog left.
    pagina->hide();
    // The same zoom index, but the size is computed again from the printer's page. If it comes out
    // unchanged, MostraPagina() keeps the drawing it has.
    mudaZoom(IndiceZoom);
    pagina->show();

    int de = 1, ate = total;
    if (pedido.intervalo) {
        // The end is clamped from the start upwards, so a reversed range prints one page: from 4
        // to 2 of 5 gives page 4 alone.
        de = qBound(1, pedido.de, total);
        ate = qBound(de, pedido.ate, total);
    }
    const int copias = std::max(1, pedido.copias);

    Ampulheta ampulheta;
    QPainter painter;
    if (!painter.begin(&pr)) {
        TrataErro(ErrNo::ErroImpressora, pr.outputFormat() == QPrinter::PdfFormat
                                             ? QStringLiteral("Não foi possível criar o ficheiro %1").arg(pr.outputFileName())
                                             : QStringLiteral("A impressora %1 não está disponível").arg(pr.printerName()));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const EscalaDesenho e = escalaImpressora(pr);
    // The painter already begins on a first page, so newPage() goes only between pages. Two copies
    // of two pages call it three times; a call before the first would put out a blank sheet.
    bool primeira = true;
    for (int c = 0; c < copias; ++c) {
        // The whole range is repeated for each copy, so the sheets come out in order: 1, 2, 1, 2.
        for (int p = de; p <= ate; ++p) {
            if (!primeira)
                pr.newPage();
            primeira = false;
            // Read from the file for each page, since m_registos holds only the page on screen.
            for (const RegistoImp& r : registosDaPagina(p))
                desenhaOperacao(painter, operacaoDeRegisto(r), e);
        }
    }
    painter.end();
}

void WEcran::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    switch (k) {
    case Qt::Key_PageDown: botao(7); break;
    case Qt::Key_PageUp: botao(6); break;
    case Qt::Key_Home: botao(5); break;
    case Qt::Key_End: botao(8); break;
    case Qt::Key_Minus: botao(2); break;
    case Qt::Key_Plus:
    // Lets the key that carries "=" and "+" on many keyboards zoom in without Shift.
    case Qt::Key_Equal: botao(3); break;
    case Qt::Key_Down: vert->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Up: vert->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: horiz->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Left: horiz->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    // Returns before accept(), so that a key not used here is left to Qt's usual handling.
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

void WEcran::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange)
        return;
    // m_activa holds the state before this event, so only a change from inactive to active resets
    // the zoom. The page count test skips a window that has had no document yet.
    const bool activa = isActiveWindow();
    // Coming back (from the print dialog, another program) starts again at
    // 100 %, on the page that was shown.
    if (activa && !m_activa && m_doc.totalPaginas > 0) {
        IndiceZoom = 0;
        escrevePainelZoom();
        mudaZoom(0);
    }
    m_activa = activa;
}

bool WEcran::eventFilter(QObject* o, QEvent* e)
{
    // The event is only watched: the base class result is returned, so Picture1 still handles its
    // own resize.
    if (o == Picture1 && e->type() == QEvent::Resize)
        limitesScroll();
    return QWidget::eventFilter(o, e);
}

void WEcran::closeEvent(QCloseEvent* e)
{
    // Closed before the removal below, because Windows does not delete a file that is open. The
    // object stays, and registosDaPagina() finds it closed.
    if (m_ficheiro)
        m_ficheiro->close();
    // a window kept hidden has let its document go already: the file may
    // hold the next listing's by now
    if (m_apagaAoFechar && (m_aberta || this != janelaListagens())) {
        // A preview that is not the listings' window passes the test without m_aberta, which only
        // MostraEcran() sets. The engine's own hold on the file is ended before it is removed.
        FechaFicheiroImp();
        QFile::remove(m_doc.caminho);
    }
    m_aberta = false;
    m_activa = false;
    m_registos.clear();
    // Accepting only hides the window, as it is not set to delete itself on closing, so
    // MostraEcran() can use it again.
    e->accept();
}

void MostraEcran()
{
    QPointer<WEcran>& w = janelaListagens();
    // A preview still open is let go without its file, which now holds the
    // new document.
    if (w && w->m_aberta) {
        // Must come before close(), which runs closeEvent() at once and would otherwise delete the
        // new document's file.
        w->m_apagaAoFechar = false;
        w->close();
    }
    if (!w)
        w = new WEcran;
    // Set again for each document, since the step above may have cleared it in this same window.
    w->m_apagaAoFechar = true;
    w->m_aberta = true;
    w->showMaximized();
    w->activateWindow();
    w->abre(WEcran::documentoEscrito());
}

// Takes a copy of the engine's page table, so the window keeps its own values when the engine's
// state changes with the next document.
WEcran::Documento WEcran::documentoEscrito()
{
    const EstadoImpressao& est = estadoImpressao();
    Documento doc;
    doc.caminho = caminhoFicheiroImp();
    doc.totalPaginas = est.TotalPaginas;
    doc.orientacao = est.Orientacao;
    doc.inicio = est.InicioPagina;
    doc.fim = est.FimPagina;
    return doc;
}
