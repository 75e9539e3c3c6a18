#include "common/Navegacao.h"

#include "common/Codigos.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace {
const char* const TagProp = "tag";
const char* const NavProp = "lumora_navega";
const char* const ZerosProp = "lumora_zeros";

struct Registo {
    QPointer<QWidget> janela;
    NavegaAntes antes;
};

class Filtro : public QObject {
public:
    QList<Registo> janelas;

    const Registo* dono(QWidget* w) const
    {
        for (QWidget* p = w; p; p = p->parentWidget())
            for (const Registo& r : janelas)
                if (r.janela == p)
                    return &r;
        return nullptr;
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::FocusIn && t != QEvent::FocusOut)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWidgetType())
            return false;
        if (t == QEvent::FocusOut) {
            if (auto* le = qobject_cast<QLineEdit*>(w)) {
                const QVariant z = le->property(ZerosProp);
                const auto reason = static_cast<QFocusEvent*>(e)->reason();
                if (z.isValid() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    le->setText(PreencheZeros(le->text(), z.toInt()));
            }
            return false;
        }
        const Registo* r = dono(w);
        if (!r)
            return false;
        if (t == QEvent::FocusIn) {
            if (auto* le = qobject_cast<QLineEdit*>(w)) {
                QPointer<QLineEdit> p(le);
                // after the focus change has settled (a mouse click would undo it)
                QTimer::singleShot(0, le, [p] {
                    if (p && p->hasFocus() && !p->text().trimmed().isEmpty())
                        p->selectAll();
                });
            }
            return false;
        }
        auto* k = static_cast<QKeyEvent*>(e);
        int key = k->key();
        if (key == Qt::Key_Enter)
            key = Qt::Key_Return;
        if (key != Qt::Key_Return && key != Qt::Key_Escape)
            return false;
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        QWidget* focado = QApplication::focusWidget();
        if (!focado)
            focado = w;
        // a popup list open in a combo box keeps its own keys
        if (auto* cb = qobject_cast<QComboBox*>(focado); cb && cb->view() && cb->view()->isVisible())
            return false;
        QPointer<QWidget> janela = r->janela;
        if (r->antes && r->antes(focado, key))
            return true;
        if (!janela)
            return true;
        if (key == Qt::Key_Return) {
            if (auto* b = qobject_cast<QAbstractButton*>(focado)) {
                b->click();
                return true;
            }
        }
        navega(janela, focado, key);
        return true;
    }
};

Filtro* filtro()
{
    static Filtro* f = [] {
        auto* x = new Filtro;
        qApp->installEventFilter(x);
        return x;
    }();
    return f;
}

// The controls of the window in tab order, starting after (or before) `de`.
QList<QWidget*> cadeia(QWidget* janela)
{
    QList<QWidget*> out;
    QWidget* w = janela;
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == janela)
            break;
        if (w->focusPolicy() & Qt::TabFocus && janela->isAncestorOf(w) && !out.contains(w))
            out.append(w);
    }
    return out;
}

// The control that takes the focus for `w` (a spin box's line edit belongs to the spin box).
QWidget* controlo(QWidget* w, QWidget* janela)
{
    for (QWidget* p = w; p && p != janela; p = p->parentWidget())
        if (p->property(TagProp).isValid())
            return p;
    return w;
}
}

void setTag(QWidget* w, const QString& t) { w->setProperty(TagProp, t); }

QString tag(const QWidget* w) { return w->property(TagProp).toString(); }

void NavegaCampos(QWidget* janela, NavegaAntes antes)
{
    Filtro* f = filtro();
    for (int i = int(f->janelas.size()) - 1; i >= 0; --i)
        if (!f->janelas[i].janela || f->janelas[i].janela == janela)
            f->janelas.removeAt(i);
    f->janelas.append({janela, std::move(antes)});
    janela->setProperty(NavProp, true);
}

QWidget* navega(QWidget* janela, QWidget* focado, int tecla)
{
    const QList<QWidget*> c = cadeia(janela);
    if (c.isEmpty())
        return nullptr;
    focado = controlo(focado, janela);
    int i = int(c.indexOf(focado));
    if (i < 0) {
        for (int j = 0; j < c.size(); ++j)
            if (controlo(c[j], janela) == focado) {
                i = j;
                break;
            }
    }
    const bool frente = tecla == Qt::Key_Return;
    if (i < 0)
        i = frente ? -1 : int(c.size());
    int passo = frente ? 1 : -1;
    int j = i;
    for (int n = 0; n < c.size(); ++n) {
        j += passo;
        if (frente && j >= c.size())
            j = 0; // from the last control the walk starts again at the first
        if (!frente && j < 0)
            return nullptr;
        QWidget* alvo = controlo(c[j], janela);
        if (alvo == focado)
            continue;
        const QString t = tag(alvo);
        if (t == QLatin1String("0"))
            return nullptr;
        if (t == QLatin1String("1") && alvo->isEnabled() && alvo->isVisibleTo(janela)) {
            alvo->setFocus(frente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            QCoreApplication::processEvents();
            return alvo;
        }
    }
    return nullptr;
}

void setPreencheZeros(QLineEdit* campo, int largura)
{
    campo->setProperty(ZerosProp, largura);
    campo->installEventFilter(filtro());
}

void SeleccionaTexto()
{
    if (auto* le = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        if (!le->text().trimmed().isEmpty())
            le->selectAll();
}

void SeleccionaCaixa(QLineEdit* caixa)
{
    if (!caixa->text().trimmed().isEmpty())
        caixa->selectAll();
}

void CentraForm(QWidget* janela, QWidget* pai)
{
    QRect p;
    if (pai)
        p = pai->frameGeometry();
    else if (QScreen* s = janela->screen())
        p = s->availableGeometry();
    const QRect g = janela->frameGeometry();
    const int top = g.height() > p.height() ? p.top() : p.top() + p.height() / 2 - g.height() / 2;
    const int left = g.width() > p.width() ? p.left() : p.left() + p.width() / 2 - g.width() / 2;
    janela->move(left, top);
}

void ActivaContentor(QWidget* contentor, bool activo, bool recursivo)
{
    for (QObject* o : contentor->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || tag(w) == QLatin1String("0"))
            continue;
        const bool eContentor = qobject_cast<QGroupBox*>(w) || qobject_cast<QTabWidget*>(w) ||
                                (qobject_cast<QFrame*>(w) && w->metaObject() == &QFrame::staticMetaObject) ||
                                w->metaObject() == &QWidget::staticMetaObject;
        if (eContentor) {
            if (recursivo)
                ActivaContentor(w, activo, true);
            continue;
        }
        const QString nome = w->objectName().toUpper();
        if (nome == QLatin1String("CMDFECHAR") || nome == QLatin1String("CMDCANCELAR"))
            continue;
        w->setEnabled(activo);
    }
}

int FiltraTecla(int keyAscii)
{
    if (keyAscii == 39)
        return 96;
    switch (keyAscii) {
    case 126:
    case 180:
    case 96:
    case 94:
    case 168:
        return 0;
    default:
        return keyAscii;
    }
}
