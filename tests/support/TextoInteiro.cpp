#include "support/TextoInteiro.h"

#include "common/Larguras.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <cmath>

namespace {

// The text as shown: without the access key's marker (`mnemonica`), one line at a time.
QStringList linhas(QString t, bool mnemonica)
{
    if (!mnemonica)
        return t.split(QLatin1Char('\n'));
    t.replace(QLatin1String("&&"), QChar(0x1));
    t.remove(QLatin1Char('&'));
    t.replace(QChar(0x1), QLatin1Char('&'));
    return t.split(QLatin1Char('\n'));
}

// The widest line; blanks at the end of a line show nothing that could be cut.
int largura(const QFontMetrics& fm, const QString& texto, bool mnemonica = true)
{
    int w = 0;
    for (QString l : linhas(texto, mnemonica)) {
        while (!l.isEmpty() && l.back().isSpace())
            l.chop(1);
        w = std::max(w, fm.horizontalAdvance(l));
    }
    return w;
}

// The width of a one-line text as a grid lays it out: its advances with their
// fractions, in whole pixels up.
int larguraF(const QFontMetricsF& fm, const QString& texto) { return int(std::ceil(fm.horizontalAdvance(texto))); }

QString nome(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Whether the clerk can widen the window that holds `w` (its frame in the work area, or its own).
bool podeAlargar(const QWidget* w)
{
    const QWidget* p = w;
    while (p && !p->isWindow() && !qobject_cast<const QMdiSubWindow*>(p))
        p = p->parentWidget();
    return p && p->minimumWidth() != p->maximumWidth();
}

struct Verificacao {
    QStringList falhas;
    void mede(const QWidget* w, const QString& texto, int precisa, int tem)
    {
        if (precisa > tem)
            falhas << QStringLiteral("%1 '%2' %3 > %4").arg(nome(w), texto).arg(precisa).arg(tem);
    }

    void rotulo(const QLabel* l)
    {
        if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
            return;
        QString texto = l->text();
        if (Qt::mightBeRichText(texto) && l->textFormat() != Qt::PlainText) {
            QTextDocument d;
            d.setHtml(texto);
            texto = d.toPlainText();
        }
        const int margem = 2 * l->margin() + std::max(0, l->indent());
        mede(l, texto, largura(l->fontMetrics(), texto, l->buddy() != nullptr) + margem,
             l->contentsRect().width());
    }

    void botao(const QAbstractButton* b)
    {
        if (b->text().isEmpty())
            return;
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        QStyle::SubElement conteudo = QStyle::SE_PushButtonContents;
        int folga = 0;
        if (qobject_cast<const QCheckBox*>(b)) {
            conteudo = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<const QRadioButton*>(b)) {
            conteudo = QStyle::SE_RadioButtonContents;
        } else if (qobject_cast<const QPushButton*>(b)) {
            // the frame of the focus drawn inside the button's face
            folga = 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, b);
        } else {
            return;
        }
        const int tem = b->style()->subElementRect(conteudo, &o, b).width() - folga;
        mede(b, b->text(), largura(b->fontMetrics(), b->text()), tem);
    }

    void grupo(const QGroupBox* g)
    {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.subControls = QStyle::SC_GroupBoxLabel | (g->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
        o.textAlignment = g->alignment();
        o.lineWidth = 1;
        const QRect r = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        // the title's room ends at the box's right border
        const int tem = std::min(r.width(), g->width() - r.left());
        mede(g, g->title(), largura(g->fontMetrics(), g->title()), tem);
    }

    void separadores(const QTabBar* t)
    {
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i))
                continue;
            QStyleOptionTab o;
            o.initFrom(t);
            o.rect = t->tabRect(i);
            o.text = t->tabText(i);
            o.shape = t->shape();
            const QRect r = t->style()->subElementRect(QStyle::SE_TabBarTabText, &o, t);
            mede(t, t->tabText(i), largura(t->fontMetrics(), t->tabText(i)), r.width());
        }
    }

    // A grid's header and the cells of the rows shown: each text whole, as the
    // grid lays it out (a fraction of a pixel too many elides it), and each
    // figure under its column's caption.
    void grelha(const QAbstractItemView* v)
    {
        const auto* m = v->model();
        if (!m)
            return;
        const QHeaderView* cabecalho = nullptr;
        for (const QHeaderView* hv : v->findChildren<QHeaderView*>()) {
            if (hv->orientation() != Qt::Horizontal || !hv->isVisible() || hv->parentWidget() != v)
                continue;
            cabecalho = hv;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (hv->isSectionHidden(c))
                    continue;
                const QString t = m->headerData(c, Qt::Horizontal).toString();
                mede(hv, t, larguraCabecalho(hv, c) + margemCabecalho(hv), hv->sectionSize(c));
            }
            // a grid in a window that cannot be widened shows every column without scrolling
            if (qobject_cast<const QTableView*>(v) && !podeAlargar(v) && hv->length() > v->viewport()->width())
                falhas << QStringLiteral("%1 columns %2 > %3").arg(nome(v)).arg(hv->length()).arg(v->viewport()->width());
        }
        // the cells of the rows shown, in every column (a column scrolled
        // out of sight is seen once the clerk scrolls to it)
        const int margemTexto = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
        for (int r = 0; r < m->rowCount(); ++r) {
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex i = m->index(r, c);
                const QRect rect = v->visualRect(i);
                if (!rect.isValid() || rect.bottom() < 0 || rect.top() >= v->viewport()->height())
                    continue;
                const QString t = i.data().toString();
                if (t.isEmpty() || i.data(Qt::CheckStateRole).isValid())
                    continue;
                QFont f = v->font();
                if (const QVariant fv = i.data(Qt::FontRole); fv.isValid())
                    f = fv.value<QFont>();
                const int precisa = larguraF(QFontMetricsF(f), t);
                // a cell's icon stands before its text, with a margin each side
                int icone = 0;
                if (i.data(Qt::DecorationRole).isValid())
                    icone = (v->iconSize().isValid() ? v->iconSize().width()
                                                     : v->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, v))
                            + 2 * margemTexto;
                mede(v, t, precisa + 2 * margemTexto + icone, rect.width());
                // a figure (drawn at its cell's right) stands under its caption
                const QVariant a = i.data(Qt::TextAlignmentRole);
                const auto lado = Qt::Alignment(a.isValid() ? a.toInt() : int(Qt::AlignLeft));
                if (!cabecalho || cabecalho->isSectionHidden(c) || !(lado & Qt::AlignRight))
                    continue;
                const QRect celula = rect.adjusted(margemTexto + icone, 0, -margemTexto, 0);
                const QRect texto = QStyle::alignedRect(v->layoutDirection(), lado & Qt::AlignHorizontal_Mask,
                                                        QSize(std::min(precisa, celula.width()), 1), celula);
                const QRect titulo = textoCabecalho(cabecalho, c);
                if (!titulo.isEmpty() && (texto.right() < titulo.left() || texto.left() > titulo.right()))
                    falhas << QStringLiteral("%1 '%2' at %3-%4 away from its caption '%5' at %6-%7")
                                  .arg(nome(v), t)
                                  .arg(texto.left())
                                  .arg(texto.right())
                                  .arg(m->headerData(c, Qt::Horizontal).toString())
                                  .arg(titulo.left())
                                  .arg(titulo.right());
            }
        }
    }

    static int margemCabecalho(const QHeaderView* hv)
    {
        return 2 * hv->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, hv);
    }

    // The width of the caption of column `c`: in bold when the header marks
    // the columns of the row chosen, as a table's does.
    static int larguraCabecalho(const QHeaderView* hv, int c)
    {
        const auto* m = hv->model();
        QFont f = hv->font();
        if (const QVariant fv = m->headerData(c, Qt::Horizontal, Qt::FontRole); fv.isValid())
            f = fv.value<QFont>();
        if (hv->highlightSections())
            f.setBold(true);
        return larguraF(QFontMetricsF(f), m->headerData(c, Qt::Horizontal).toString());
    }

    // Where the caption of column `c` is drawn across the grid's viewport.
    static QRect textoCabecalho(const QHeaderView* hv, int c)
    {
        const auto* m = hv->model();
        const int largura = larguraCabecalho(hv, c);
        const int margem = hv->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, hv);
        const QRect seccao(hv->sectionViewportPosition(c) + margem, 0, hv->sectionSize(c) - 2 * margem, 1);
        const QVariant a = m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        const auto lado = a.isValid() ? Qt::Alignment(a.toInt()) : hv->defaultAlignment();
        return QStyle::alignedRect(hv->layoutDirection(), lado & Qt::AlignHorizontal_Mask,
                                   QSize(std::min(largura, seccao.width()), 1), seccao);
    }

    // The caption on the frame: a child's in the work area, or a window's own
    // (measured as the program's style would draw it).
    void moldura(const QWidget* s)
    {
        const QString t = s->windowTitle();
        if (t.isEmpty())
            return;
        QStyleOptionTitleBar o;
        o.initFrom(s);
        o.text = t;
        o.titleBarFlags = s->windowFlags();
        o.titleBarState = s->windowState();
        o.subControls = QStyle::SC_All;
        const int altura = s->style()->pixelMetric(QStyle::PM_TitleBarHeight, &o, s);
        o.rect = QRect(0, 0, s->width(), altura);
        const QRect r = s->style()->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SC_TitleBarLabel, s);
        QFont f = s->font();
        f.setBold(true);  // the work area draws its frames' captions in bold
        mede(s, t, largura(QFontMetrics(f), t, false), r.width());
        // a window of its own: the desktop's frame puts its icon and buttons
        // beside the caption
        if (s->isWindow())
            mede(s, t, larguraTitulo(s), s->width());
    }

    // A window of fixed border is given its size by the desktop when it is
    // first shown and keeps it: a size that its layout may still grow past
    // afterwards loses a strip at the bottom. Its size is fixed, and holds
    // what its layout needs.
    void tamanhoFixo(const QWidget* janela)
    {
        if (!janela->isWindow() || !janela->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint))
            return;
        if (janela->minimumSize() != janela->maximumSize())
            falhas << QStringLiteral("%1 fixed border, size not fixed (%2x%3 to %4x%5)")
                          .arg(nome(janela))
                          .arg(janela->minimumWidth())
                          .arg(janela->minimumHeight())
                          .arg(janela->maximumWidth())
                          .arg(janela->maximumHeight());
        if (const QLayout* l = janela->layout()) {
            const QSize precisa = l->totalMinimumSize();
            if (precisa.height() > janela->height() || precisa.width() > janela->width())
                falhas << QStringLiteral("%1 %2x%3 > %4x%5")
                              .arg(nome(janela))
                              .arg(precisa.width())
                              .arg(precisa.height())
                              .arg(janela->width())
                              .arg(janela->height());
        }
    }

    // A control that reaches past its parent's edge loses that strip: the
    // bottom of a window drawn for a narrower font, a button half out.
    void dentro(const QWidget* w)
    {
        const QWidget* p = w->parentWidget();
        if (!p || w->isWindow() || qobject_cast<const QMdiSubWindow*>(w) || w->width() <= 0 || w->height() <= 0)
            return;
        // what a scroll area shows is cut by its viewport on purpose
        for (const QWidget* a = p; a; a = a->parentWidget())
            if (auto* sa = qobject_cast<const QAbstractScrollArea*>(a))
                if (sa->viewport() == p || sa->viewport()->isAncestorOf(p))
                    return;
        const QRect g = w->geometry();
        if (g.bottom() >= p->height() || g.right() >= p->width())
            falhas << QStringLiteral("%1 cut at %2x%3 in %4 %5x%6")
                          .arg(nome(w))
                          .arg(g.right() + 1)
                          .arg(g.bottom() + 1)
                          .arg(nome(p))
                          .arg(p->width())
                          .arg(p->height());
    }

    void ve(QWidget* janela)
    {
        QList<QWidget*> todos = janela->findChildren<QWidget*>();
        todos.prepend(janela);
        for (QWidget* w : todos) {
            if (!w->isVisible())
                continue;
            if (w != janela && w->isWindow())
                continue;
            // a control kept outside the window's area is never seen
            if (w != janela && !janela->rect().intersects(QRect(w->mapTo(janela, QPoint(0, 0)), w->size())))
                continue;
            dentro(w);
            if (auto* l = qobject_cast<QLabel*>(w))
                rotulo(l);
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                botao(b);
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                grupo(g);
            else if (auto* t = qobject_cast<QTabBar*>(w))
                separadores(t);
            else if (auto* v = qobject_cast<QAbstractItemView*>(w))
                grelha(v);
        }
        if (auto* s = qobject_cast<QMdiSubWindow*>(janela->parentWidget()))
            moldura(s);
        else if (janela->isWindow())
            moldura(janela);
        tamanhoFixo(janela);
    }
};

}

QStringList textosCortados(QWidget* janela)
{
    Verificacao v;
    v.ve(janela);
    return v.falhas;
}
