/*
 * Measures texts in the font actually in use and sizes columns, boxes and windows from the result.
 * larguraColuna is the common base: it takes the larger of a column's header and its sample text,
 * and the functions that set up tables and lists build on it. Two event filters carry on after the
 * call that installs them: one refits a column for as long as its grid lives, the other acts once,
 * when its window is polished, and then removes itself.
 */
#include "common/Larguras.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyleOptionGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

int twips(int t, const QFontMetrics& fm)
{
    // With a "0" nine pixels wide the scale is 1.5, so 1500 twips become 100 and then 150 pixels.
    // The division by 15 is a whole one, so what is left over is dropped before scaling.
    const double escala = std::max(1.0, fm.horizontalAdvance(QLatin1Char('0')) / 6.0);
    return int(t / 15 * escala);
}

int larguraAmostra(const QFont& f, const QString& amostra)
{
    const QFontMetricsF fm(f);
    // In a proportional font the digits may differ in width, so the widest is found first and put
    // in place of each digit of the sample.
    QChar larga = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(larga))
            larga = QLatin1Char(d);
    QString t = amostra;
    for (QChar& c : t)
        if (c.isDigit())
            c = larga;
    // Rounded up only after the whole text is summed: 41.2 takes 42 pixels.
    return int(std::ceil(fm.horizontalAdvance(t)));
}

int margemCelula(const QAbstractItemView* grelha)
{
    // A style margin of 2 gives 2 * (2 + 1) + 1 = 7 pixels.
    return 2 * (grelha->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grelha) + 1) + 1;
}

int larguraColuna(const QAbstractItemView* grelha, int coluna, const QString& amostra)
{
    // Stays 0 for a view that is neither table nor tree, which leaves the sample alone to set the
    // width.
    int largura = 0;
    if (auto* t = qobject_cast<const QTableView*>(grelha))
        largura = t->horizontalHeader()->sectionSizeHint(coluna);
    else if (auto* a = qobject_cast<const QTreeView*>(grelha))
        largura = a->header()->sectionSizeHint(coluna);
    if (!amostra.isEmpty())
        largura = std::max(largura, larguraAmostra(grelha->font(), amostra) + margemCelula(grelha));
    return largura;
}

void ajustaColunas(QTableView* grelha, const QStringList& amostras)
{
    QHeaderView* h = grelha->horizontalHeader();
    const int colunas = grelha->model() ? grelha->model()->columnCount() : 0;
    int total = 0;
    for (int c = 0; c < colunas; ++c) {
        // value() gives an empty text past the end of the list, so a short list of samples is
        // allowed.
        const int largura = larguraColuna(grelha, c, amostras.value(c));
        h->resizeSection(c, largura);
        total += largura;
    }
    // Asks whether the row header would show along with the grid; isVisible() would be false while
    // the window is not yet up.
    if (grelha->verticalHeader()->isVisibleTo(grelha))
        total += grelha->verticalHeader()->sizeHint().width();
    // room for the vertical scroll bar, which a long list brings
    total += 2 * grelha->frameWidth() + grelha->verticalScrollBar()->sizeHint().width();
    // The minimum only grows, so a larger one set earlier stands.
    grelha->setMinimumWidth(std::max(grelha->minimumWidth(), total));
}

void colunasLista(QTreeWidget* lista, const QList<ColunaDeLista>& colunas)
{
    QStringList titulos;
    for (const ColunaDeLista& c : colunas)
        titulos << c.titulo;
    lista->setHeaderLabels(titulos);
    lista->header()->setStretchLastSection(false);
    const QFontMetrics fm = lista->fontMetrics();
    for (int i = 0; i < colunas.size(); ++i) {
        const ColunaDeLista& c = colunas.at(i);
        if (c.direita)
            lista->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
        lista->setColumnWidth(i, std::max(twips(c.twips, fm), larguraColuna(lista, i, c.amostra)));
    }
}

// The side is read from the header, so the row must already belong to its tree; a loose row is
// left as it is. The loop covers the columns the row holds so far, so its texts should be set
// before the call.
void alinhaLinha(QTreeWidgetItem* linha)
{
    const QTreeWidgetItem* cabecalho = linha->treeWidget() ? linha->treeWidget()->headerItem() : nullptr;
    if (!cabecalho)
        return;
    for (int c = 0; c < linha->columnCount(); ++c)
        if (cabecalho->textAlignment(c) & Qt::AlignRight)
            linha->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

namespace {
// The header of a table's or a tree's columns.
QHeaderView* cabecalhoColunas(QAbstractItemView* grelha)
{
    if (auto* t = qobject_cast<QTableView*>(grelha))
        return t->horizontalHeader();
    if (auto* a = qobject_cast<QTreeView*>(grelha))
        return a->header();
    return nullptr;
}
}

void cabecalhosInteiros(QAbstractItemView* grelha, const QStringList& amostras)
{
    QHeaderView* h = cabecalhoColunas(grelha);
    if (!h)
        return;
    for (int c = 0; c < h->count(); ++c) {
        const int largura = larguraColuna(grelha, c, amostras.value(c));
        // Only ever widens, so a width chosen larger beforehand survives; hidden columns are
        // passed over.
        if (!h->isSectionHidden(c) && h->sectionSize(c) < largura)
            h->resizeSection(c, largura);
    }
}

namespace {
// Keeps one column of a grid as wide as the room its other columns leave.
class OcupaORestante : public QObject {
public:
    // The column's width at this moment becomes its floor for good, so the other sizing functions
    // must run before this one. Being a child of the grid, the object ends with it.
    OcupaORestante(QAbstractItemView* grelha, QHeaderView* h, int coluna)
        : QObject(grelha), m_grelha(grelha), m_h(h), m_coluna(coluna), m_minimo(h->sectionSize(coluna))
    {
        grelha->viewport()->installEventFilter(this);
        // The column's own resizing is ignored, because ajusta() causes it and would otherwise
        // call itself again through this signal.
        connect(h, &QHeaderView::sectionResized, this, [this](int logica, int, int) {
            if (logica != m_coluna)
                ajusta();
        });
        connect(h, &QHeaderView::sectionCountChanged, this, [this] { ajusta(); });
        ajusta();
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            ajusta();
        return QObject::eventFilter(o, e);
    }

private:
    void ajusta()
    {
        if (m_coluna >= m_h->count() || m_h->isSectionHidden(m_coluna))
            return;
        int outras = 0;
        for (int c = 0; c < m_h->count(); ++c)
            if (c != m_coluna && !m_h->isSectionHidden(c))
                outras += m_h->sectionSize(c);
        // A viewport of 500 with 380 in the other columns leaves 120. With 450 in them only 50
        // would remain, so a floor of 80 holds and the grid scrolls sideways.
        const int largura = std::max(m_minimo, m_grelha->viewport()->width() - outras);
        if (m_h->sectionSize(m_coluna) != largura)
            m_h->resizeSection(m_coluna, largura);
    }
    QAbstractItemView* m_grelha;
    QHeaderView* m_h;
    int m_coluna;
    int m_minimo;
};
}

void colunaOcupaORestante(QAbstractItemView* grelha, int coluna)
{
    QHeaderView* h = cabecalhoColunas(grelha);
    if (!h)
        return;
    // the last column keeps its width: the one that fills the room is this one
    h->setStretchLastSection(false);
    new OcupaORestante(grelha, h, coluna);
}

void caixasSobOTitulo(QGroupBox* moldura, QLayout* dentro)
{
    QStyleOptionGroupBox titulo;
    titulo.initFrom(moldura);
    titulo.text = moldura->title();
    titulo.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    titulo.lineWidth = 1;
    const QStyle* s = moldura->style();
    const QRect rotulo = s->subControlRect(QStyle::CC_GroupBox, &titulo, QStyle::SC_GroupBoxLabel, moldura);
    const QRect borda = s->subControlRect(QStyle::CC_GroupBox, &titulo, QStyle::SC_GroupBoxFrame, moldura);
    // just inside the border where the title starts at it
    QMargins margens = dentro->contentsMargins();
    // The layout's margin counts from inside the frame's own margin, which is therefore taken off:
    // a label at 9, a border at 0 and a frame margin of 3 give max(9, 2) - 3 = 6.
    margens.setLeft(std::max(0, std::max(rotulo.left(), borda.left() + 2) - moldura->contentsMargins().left()));
    dentro->setContentsMargins(margens);
}

void larguraSobOTitulo(QLineEdit* caixa, int letras)
{
    caixa->setFixedWidth(caixa->fontMetrics().horizontalAdvance(QString(letras, QLatin1Char('0'))));
}

QSize cabeNoEcra(const QWidget* janela, QSize tamanho)
{
    const QScreen* ecra = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!ecra)
        return tamanho;
    // the frame: a border at each side, the title bar and a border below
    const int borda = janela->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, janela) + 4;
    const int titulo = janela->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, janela) + 8;
    const QRect sala = ecra->availableGeometry();
    // On a free area of 1024 x 768, with borda 8 and titulo 28, the limit is 1008 x 732. A smaller
    // size passes unchanged, as each side is bounded on its own.
    return tamanho.boundedTo(QSize(sala.width() - 2 * borda, sala.height() - titulo - borda));
}

int larguraTitulo(const QWidget* janela)
{
    QFont negrito = janela->font();
    negrito.setBold(true);
    // Three title bar heights are allowed for the icon and buttons: a caption of 200 pixels with a
    // bar of 20 gives 260.
    return QFontMetrics(negrito).horizontalAdvance(janela->windowTitle())
           + 3 * janela->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, janela);
}

namespace {
// Lays the caption's width into the window's layout as it is first shown,
// once the constructor has built the layout.
class TituloInteiro : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Polish arrives before the window first appears, so the title must be set by then; a
        // later change is not measured. False is returned throughout, so the window still handles
        // its own events.
        if (e->type() != QEvent::Polish)
            return false;
        auto* janela = static_cast<QWidget*>(o);
        QLayout* l = janela->layout();
        const QMargins m = l ? l->contentsMargins() : QMargins();
        // What is added lies between the layout's margins, so these come off for the total to
        // equal the caption's width.
        const int largura = larguraTitulo(janela) - m.left() - m.right();
        auto* caixa = qobject_cast<QBoxLayout*>(l);
        if (caixa && (caixa->direction() == QBoxLayout::TopToBottom || caixa->direction() == QBoxLayout::BottomToTop)) {
            // A strut sets the least width of a vertical box without adding an item or its
            // spacing.
            caixa->addStrut(largura);
        } else if (auto* g = qobject_cast<QGridLayout*>(l)) {
            // An item of no height in a new last row, spanning the columns, so no single column
            // has to carry the width.
            g->addItem(new QSpacerItem(largura, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), g->rowCount(), 0, 1,
                       std::max(1, g->columnCount()));
        } else if (l) {
            l->addItem(new QSpacerItem(largura, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
        } else {
            janela->setMinimumWidth(std::max(janela->minimumWidth(), larguraTitulo(janela)));
        }
        // The work is done once. Deletion waits for the event loop because this object's own
        // method is still running.
        o->removeEventFilter(this);
        deleteLater();
        return false;
    }
};
}

void tituloInteiro(QWidget* janela)
{
    // Owned by the window, so a filter whose window is never shown goes with it.
    janela->installEventFilter(new TituloInteiro(janela));
}
