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
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace {
const char* const TagProp = "tag";
const char* const NavProp = "lumora_navega";
const char* const ZerosProp = "lumora_zeros";
const char* const SemSeleccaoProp = "lumora_sem_seleccao";

struct Registo {
    QPointer<QWidget> janela;
    NavegaAntes antes;
    bool filtra = false;  // FiltraTecla instead of the Enter/Esc walk
};

bool eNumero(const QString& t)
{
    bool ok = false;
    t.trimmed().toDouble(&ok);
    return ok;
}

class Filtro : public QObject {
public:
    QList<Registo> janelas;
    bool aReenviar = false;

    // The window registered for `w`: the nearest registered ancestor within
    // the same top-level window. A dialog opened over a registered window is
    // a window of its own and keeps its keys.
    const Registo* dono(QWidget* w) const
    {
        for (QWidget* p = w; p; p = p->parentWidget()) {
            for (const Registo& r : janelas)
                if (r.janela == p)
                    return &r;
            if (p->isWindow())
                break;
        }
        return nullptr;
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::FocusIn && t != QEvent::FocusOut)
            return false;
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (t == QEvent::FocusOut) {
            if (auto* le = qobject_cast<QLineEdit*>(w)) {
                const QVariant z = le->property(ZerosProp);
                const auto reason = static_cast<QFocusEvent*>(e)->reason();
                if (z.isValid() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    le->setText(PreencheZeros(le->text(), z.toInt()));
            }
            return false;
        }
        if (t == QEvent::KeyPress && letraComAlt(static_cast<QKeyEvent*>(e)))
            return true;
        const Registo* r = dono(w);
        if (!r) {
            // a window without the walk: Enter on a push button presses it there too
            if (t == QEvent::KeyPress && premeBotaoFocado(w, static_cast<QKeyEvent*>(e)))
                return true;
            return false;
        }
        if (t == QEvent::FocusIn) {
            seleccionaAoEntrar(w);
            return false;
        }
        if (aReenviar)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        int key = k->key();
        if (key == Qt::Key_Enter)
            key = Qt::Key_Return;
        QWidget* focado = QApplication::focusWidget();
        if (!focado)
            focado = w;
        if (r->filtra && key != Qt::Key_Return && key != Qt::Key_Escape)
            return filtraCaracter(w, k);
        if (key != Qt::Key_Return && key != Qt::Key_Escape)
            return false;
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // a popup list open in a combo box keeps its own keys
        if (auto* cb = qobject_cast<QComboBox*>(focado); cb && cb->view() && cb->view()->isVisible())
            return false;
        QPointer<QWidget> janela = r->janela;
        if (r->antes && r->antes(focado, key))
            return true;
        if (!janela)
            return true;
        // Enter on a push button presses it; on a check box or an option it moves on
        if (key == Qt::Key_Return) {
            if (auto* b = qobject_cast<QAbstractButton*>(focado); b && !b->isCheckable()) {
                b->click();
                return true;
            }
        }
        if (r->filtra) {
            if (!eNumero(tag(controlo(focado, janela))))
                return false;  // reaches the control unchanged
            if (key == Qt::Key_Return)
                EnviaTab();
            else
                EnviaShiftTab();
            return true;
        }
        navega(janela, focado, key);
        return true;
    }

    // Alt with a letter is an access key. One that reaches a control found no
    // enabled button or label for it (Novo while a record is being changed):
    // it is not typed into the field over its selected text, nor does it pick
    // an entry of a list. Alt with Ctrl is AltGr on some keyboards (@, €) and passes.
    static bool letraComAlt(const QKeyEvent* k)
    {
#ifdef Q_OS_MACOS
        return false;  // Option types the keyboard's own characters there
#else
        const Qt::KeyboardModifiers m = k->modifiers();
        if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        const QString texto = k->text();
        return !texto.isEmpty() && texto.at(0).isPrint();
#endif
    }

    // Enter (without Ctrl or Alt) on an enabled push button that has the focus
    // presses that button, as the window system the clerks know does: a button
    // walked to with Tab is pressed with Enter in every window, not only the
    // window's default button.
    static bool premeBotaoFocado(QWidget* w, const QKeyEvent* k)
    {
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
            return false;
        auto* b = qobject_cast<QPushButton*>(w);
        if (!b || b->isCheckable() || !b->isEnabled() || !b->isVisible() || !b->hasFocus())
            return false;
        b->click();
        return true;
    }

    static void seleccionaAoEntrar(QWidget* w)
    {
        if (w->property(SemSeleccaoProp).toBool())
            return;
        QPointer<QWidget> p(w);
        // after the focus change has settled (a mouse click would undo it)
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            QTimer::singleShot(0, w, [p, le] {
                if (p && le->hasFocus() && !le->text().trimmed().isEmpty())
                    le->selectAll();
            });
        } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) {
            QTimer::singleShot(0, w, [p, sb] {
                if (p && sb->hasFocus() && !sb->text().trimmed().isEmpty())
                    sb->selectAll();
            });
        }
    }

    // A typed character through FiltraTecla: refused, replaced, or passed on.
    bool filtraCaracter(QWidget* w, QKeyEvent* k)
    {
        const QString texto = k->text();
        if (texto.size() != 1)
            return false;
        const int codigo = texto.at(0).unicode();
        const int novo = FiltraTecla(codigo);
        if (novo == codigo)
            return false;
        if (novo != 0) {
            QKeyEvent troca(QEvent::KeyPress, novo == 96 ? Qt::Key_QuoteLeft : 0, k->modifiers(),
                            QString(QChar(novo)));
            aReenviar = true;
            QCoreApplication::sendEvent(w, &troca);
            aReenviar = false;
        }
        return true;
    }

    // The control that takes the focus for `w` (a spin box's line edit belongs to the spin box).
    static QWidget* controlo(QWidget* w, QWidget* janela)
    {
        for (QWidget* p = w; p && p != janela; p = p->parentWidget())
            if (p->property(TagProp).isValid())
                return p;
        return w;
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

// The controls of the window in tab order.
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

QWidget* controlo(QWidget* w, QWidget* janela) { return Filtro::controlo(w, janela); }
}

void setTag(QWidget* w, const QString& t) { w->setProperty(TagProp, t); }

QString tag(const QWidget* w) { return w->property(TagProp).toString(); }

namespace {
void instala(QWidget* janela, NavegaAntes antes, bool filtra)
{
    Filtro* f = filtro();
    for (int i = int(f->janelas.size()) - 1; i >= 0; --i)
        if (!f->janelas[i].janela || f->janelas[i].janela == janela)
            f->janelas.removeAt(i);
    f->janelas.append({janela, std::move(antes), filtra});
    janela->setProperty(NavProp, true);
}
}

void NavegaCampos(QWidget* janela, NavegaAntes antes) { instala(janela, std::move(antes), false); }

void RecusaLetrasComAlt() { filtro(); }

void FiltraTeclas(QWidget* janela, NavegaAntes antes) { instala(janela, std::move(antes), true); }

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
    // Only Enter on the last control of the tab order starts again at the first.
    bool volta = frente && i >= 0;
    for (int j = i + 1; volta && j < c.size(); ++j)
        if (controlo(c[j], janela) != focado)
            volta = false;
    const int passo = frente ? 1 : -1;
    int j = i;
    for (int n = 0; n < c.size(); ++n) {
        j += passo;
        if (frente && j >= c.size()) {
            if (!volta)
                return nullptr;
            j = 0;
            volta = false;
        }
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

void setSemSeleccao(QLineEdit* campo) { campo->setProperty(SemSeleccaoProp, true); }

void setPreencheZeros(QLineEdit* campo, int largura)
{
    campo->setProperty(ZerosProp, largura);
    campo->installEventFilter(filtro());
}

void SeleccionaTexto()
{
    QWidget* f = QApplication::focusWidget();
    if (auto* le = qobject_cast<QLineEdit*>(f)) {
        if (!le->text().trimmed().isEmpty())
            le->selectAll();
    } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(f)) {
        if (!sb->text().trimmed().isEmpty())
            sb->selectAll();
    }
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
    // centred at the size it will show with: a window not yet sized takes its
    // layout's size when shown, and would else be centred as a tiny one and
    // pass the screen's edges
    if (!janela->isVisible() && !janela->testAttribute(Qt::WA_Resized))
        janela->adjustSize();
    const QRect g = janela->frameGeometry();
    const int top = g.height() > p.height() ? p.top() : p.top() + p.height() / 2 - g.height() / 2;
    const int left = g.width() > p.width() ? p.left() : p.left() + p.width() / 2 - g.width() / 2;
    janela->move(left, top);
}

namespace {
// The controls whose container is `contentor`: its child widgets, or for a
// tab widget the child widgets of every page.
QList<QWidget*> conteudo(QWidget* contentor)
{
    QList<QWidget*> out;
    if (auto* tw = qobject_cast<QTabWidget*>(contentor)) {
        for (int i = 0; i < tw->count(); ++i)
            out += conteudo(tw->widget(i));
        return out;
    }
    for (QObject* o : contentor->children())
        if (o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow())
            out.append(static_cast<QWidget*>(o));
    return out;
}
}

void ActivaContentor(QWidget* contentor, bool activo, bool recursivo)
{
    for (QWidget* w : conteudo(contentor)) {
        if (tag(w) == QLatin1String("0"))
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

int FiltraTecla(int keyAscii, const QString& tagFocado)
{
    const int k = FiltraTecla(keyAscii);
    if ((k == 13 || k == 27) && eNumero(tagFocado)) {
        if (k == 13)
            EnviaTab();
        else
            EnviaShiftTab();
        return 0;
    }
    return k;
}

namespace {
void enviaTecla(int tecla, Qt::KeyboardModifiers mods)
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return;
    QPointer<QWidget> alvo(f);
    QKeyEvent prime(QEvent::KeyPress, tecla, mods);
    QCoreApplication::sendEvent(f, &prime);
    if (!alvo)
        return;
    QKeyEvent solta(QEvent::KeyRelease, tecla, mods);
    QCoreApplication::sendEvent(alvo, &solta);
}
}

void EnviaTab() { enviaTecla(Qt::Key_Tab, Qt::NoModifier); }

void EnviaShiftTab() { enviaTecla(Qt::Key_Backtab, Qt::ShiftModifier); }

void LinhaInteira(QAbstractItemView* lista) { lista->setSelectionBehavior(QAbstractItemView::SelectRows); }
