#include "common/ControloEntrada.h"
#include "common/TrataErro.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QSet>
#include <QShortcutEvent>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {
// The platform's style with another password character.
class EstiloEco : public QProxyStyle {
public:
    explicit EstiloEco(QChar eco) : m_eco(eco) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return m_eco.unicode();
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

private:
    QChar m_eco;
};

const char* const TratadoProp = "lumora_enter_tratado";

// Sees the keys of the whole application ahead of the window's walk. It puts
// itself back in front each time one of its boxes gets the focus, since the
// last filter installed on the application is the first one asked.
class VigiaEnter : public QObject {
public:
    QHash<QObject*, std::function<bool()>> caixas;
    // The boxes left for a button pressed by its access key (see saiParaOBotao).
    QSet<QObject*> saidas;

    void poeNaFrente() { qApp->installEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto t = e->type();
        if (t == QEvent::Shortcut)
            return saiParaOBotao(o, static_cast<QShortcutEvent*>(e));
        if (t != QEvent::KeyPress && t != QEvent::FocusIn)
            return false;
        auto it = caixas.constFind(o);
        if (it == caixas.constEnd())
            return false;
        if (t == QEvent::FocusIn) {
            o->setProperty(TratadoProp, false);
            poeNaFrente();
            return false;
        }
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        o->setProperty(TratadoProp, true);
        const std::function<bool()> f = it.value();
        return f();
    }

    // A button pressed by its access key while one of the boxes is being
    // edited: the box is left for the button first, as a click would leave
    // it, so that its text is completed and checked before the button's work
    // reads it. A box that refuses its text keeps the focus, and the button
    // is then not pressed. Nor is it when the clerk was told that the
    // check itself failed (a read that did not answer): the key's action
    // stops there, the box keeps the focus, and the next key starts afresh.
    bool saiParaOBotao(QObject* o, QShortcutEvent* e)
    {
        auto* b = qobject_cast<QAbstractButton*>(o);
        if (!b || !b->isEnabled() || e->isAmbiguous())
            return false;
        QWidget* caixa = QApplication::focusWidget();
        if (!caixa || caixa == b || !saidas.contains(caixa) || caixa->window() != b->window())
            return false;
        QPointer<QWidget> guarda(caixa);
        QPointer<QAbstractButton> botao(b);
        const quint64 avisadas = falhasAvisadas();
        b->setFocus(Qt::ShortcutFocusReason);
        if (botao && guarda && falhasAvisadas() != avisadas) {
            if (!guarda->hasFocus())
                guarda->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return !botao || (guarda && guarda->hasFocus());
    }
};

VigiaEnter* vigia()
{
    static VigiaEnter* v = [] {
        auto* x = new VigiaEnter;
        x->poeNaFrente();
        return x;
    }();
    return v;
}
}

void vigiaEnter(QWidget* editor, std::function<bool()> aoEnter)
{
    VigiaEnter* v = vigia();
    v->caixas.insert(editor, std::move(aoEnter));
    saiAntesDosBotoes(editor);
    QObject::connect(editor, &QObject::destroyed, v, [v](QObject* o) { v->caixas.remove(o); });
    v->poeNaFrente();
}

void saiAntesDosBotoes(QWidget* caixa)
{
    VigiaEnter* v = vigia();
    if (v->saidas.contains(caixa))
        return;
    v->saidas.insert(caixa);
    QObject::connect(caixa, &QObject::destroyed, v, [v](QObject* o) { v->saidas.remove(o); });
}

bool enterJaTratado(QWidget* editor)
{
    const bool t = editor->property(TratadoProp).toBool();
    editor->setProperty(TratadoProp, false);
    return t;
}

bool saidaDoCampo(const QFocusEvent* e)
{
    const auto r = e->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

namespace {
// Takes the mouse presses until the event loop turns again.
class RetemClique : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    }
};
}

void retemClique()
{
    auto* r = new RetemClique;
    qApp->installEventFilter(r);
    QTimer::singleShot(0, r, [r] {
        qApp->removeEventFilter(r);
        r->deleteLater();
    });
}

bool teclaDaLista(QWidget* lista, QObject* filtro, QKeyEvent* k, const std::function<void(int&)>& evento)
{
    if (k->text().isEmpty())
        return false;
    const int original = k->text().at(0).unicode();
    int tecla = original;
    evento(tecla);
    if (tecla == 0)
        return true;
    if (tecla == original)
        return false;
    QKeyEvent outra(QEvent::KeyPress, 0, k->modifiers(), QString(QChar(tecla)));
    lista->removeEventFilter(filtro);
    QCoreApplication::sendEvent(lista, &outra);
    lista->installEventFilter(filtro);
    return true;
}

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UpDown1"));
    setFocusPolicy(Qt::NoFocus);
    auto seta = [this](Qt::ArrowType a, const char* nome) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setArrowType(a);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(16);
        return b;
    };
    Cima = seta(Qt::UpArrow, "Cima");
    Baixo = seta(Qt::DownArrow, "Baixo");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Cima);
    l->addWidget(Baixo);
    setFixedWidth(16);
    connect(Cima, &QToolButton::clicked, this, &UpDown::sobe);
    connect(Baixo, &QToolButton::clicked, this, &UpDown::desce);
}

void ecoaPassword(QLineEdit* campo, QChar eco)
{
    // one style for each character, kept for the whole run
    static QHash<char16_t, QPointer<EstiloEco>> estilos;
    QPointer<EstiloEco>& e = estilos[eco.unicode()];
    if (!e) {
        e = new EstiloEco(eco);
        e->setParent(qApp);
    }
    campo->setEchoMode(QLineEdit::Password);
    campo->setStyle(e);
}

bool trocaControlos(QString& texto)
{
    bool mudou = false;
    for (QChar& c : texto) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = QLatin1Char(' ');
            mudou = true;
        }
    }
    return mudou;
}

namespace {
class UmaLinha : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override
    {
        trocaControlos(texto);
        return Acceptable;
    }
};
}

void soUmaLinha(QLineEdit* caixa) { caixa->setValidator(new UmaLinha(caixa)); }
