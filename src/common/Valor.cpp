#include "common/Valor.h"

#include "common/ControloEntrada.h"
#include "common/Formatos.h"
#include "common/Mensagens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <memory>

namespace {
QChar umCaracter(const QString& s) { return s.isEmpty() ? QLatin1Char(' ') : s.at(0); }

// Groups of three digits separated by ",".
QString agrupa(const QString& digitos)
{
    QString out;
    const int n = int(digitos.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digitos.at(i);
    }
    return out;
}
}

QString FormataCampo(Currency valor, int alinhamento, int decimais, const QString& separador,
                     const QString& sepMilhares)
{
    const int d = std::max(decimais, 0);
    const int64_t raw = valor.raw();
    // rounded half away from zero on the magnitude (no overflow at the ends of the range)
    uint64_t unidade = 1;
    for (int i = std::min(d, 4); i < 4; ++i)
        unidade *= 10;
    const uint64_t bruto = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    const uint64_t a = (bruto / unidade + ((bruto % unidade) * 2 >= unidade ? 1 : 0)) * unidade;
    const bool negativo = raw < 0 && a != 0;
    const uint64_t inteiro = a / uint64_t(Currency::Scale);
    const uint64_t fraccao = a % uint64_t(Currency::Scale);

    QString decimaisTexto = QString::number(fraccao).rightJustified(4, QLatin1Char('0')).left(std::min(d, 4));
    if (d > 4)
        decimaisTexto += QString(d - 4, QLatin1Char('0'));
    const QString neutro = (negativo ? QStringLiteral("-") : QString()) + agrupa(QString::number(inteiro)) +
                           QLatin1Char('.') + decimaisTexto;

    const QChar milhares = umCaracter(sepMilhares);
    const QChar decimal = umCaracter(separador);
    QString texto;
    texto.reserve(neutro.size());
    for (const QChar c : neutro) {
        if (c == QLatin1Char(','))
            texto += milhares;
        else if (c == QLatin1Char('.'))
            texto += decimal;
        else
            texto += c;
    }
    texto.truncate(30);
    return alinhamento == 2 ? texto.rightJustified(30, QLatin1Char(' ')) : texto.leftJustified(30, QLatin1Char(' '));
}

QString TextoEdicao(const QString& formatado, const QString& separador, const QString& sepMilhares)
{
    // an empty thousands character is written as a blank between the groups
    const QChar milhares = sepMilhares.size() == 1 ? sepMilhares.at(0) : QLatin1Char(' ');
    const QChar decimal = separadorDecimal();
    QString out;
    for (const QChar c : formatado) {
        if (separador.size() == 1 && c == separador.at(0))
            out += decimal;
        else if (sepMilhares.size() <= 1 && c == milhares)
            continue;
        else
            out += c;
    }
    // a box of no decimals ("15%") shows its bare number
    if (out.endsWith(decimal))
        out.chop(1);
    return out;
}

bool AceitaTeclaValor(const QString& texto, int keyAscii)
{
    if (keyAscii == 13 || keyAscii == 8 || keyAscii == '.')
        return true;
    return texto.contains(QLatin1Char('.')) || texto.contains(QLatin1Char(',')) || texto.size() <= 10;
}

QString mensagemValorInvalido() { return QStringLiteral("Valor Inválido !"); }

Valor::Valor(QWidget* parent)
    : QWidget(parent), m_separador(separadorDecimal()), m_sepMilhares(separadorMilhares())
{
    setObjectName(QStringLiteral("Valor"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Text1);
    setMinimumHeight(AlturaMinimaControlo);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(Text1);
    // Text reaches the box only through its keys, which take the number's
    // characters alone: no dropped text either.
    Text1->setAcceptDrops(false);
    Text1->installEventFilter(this);
    vigiaEnter(Text1, [this] {
        // a refused text keeps the focus in the box
        if (!confere())
            return true;
        trataEnter();
        return false;
    });
    connect(Text1, &QLineEdit::textEdited, this, [this] { leTexto(); });
    formata();
}

void Valor::setDecimais(int n)
{
    m_decimais = n;
    formata();
}

void Valor::setValor(Currency v)
{
    m_valor = v;
    formata();
}

void Valor::setSeparador(const QString& s)
{
    m_separador = s;
    formata();
}

QColor Valor::ForeCor() const { return Text1->palette().color(QPalette::Text); }

void Valor::setForeCor(const QColor& c)
{
    QPalette p = Text1->palette();
    p.setColor(QPalette::Text, c);
    Text1->setPalette(p);
}

QColor Valor::BackCor() const { return Text1->palette().color(QPalette::Base); }

void Valor::setBackCor(const QColor& c)
{
    QPalette p = Text1->palette();
    p.setColor(QPalette::Base, c);
    Text1->setPalette(p);
}

QFont Valor::Fonte() const { return Text1->font(); }

void Valor::setFonte(const QFont& f) { Text1->setFont(f); }

bool Valor::Locked() const { return Text1->isReadOnly(); }

void Valor::setLocked(bool l) { Text1->setReadOnly(l); }

RegraNumero Valor::regra() const
{
    return {.inteiro = m_decimais <= 0, .naoNegativo = m_naoNegativo, .casas = m_decimais};
}

NumeroLido Valor::leitura() const
{
    // a sign or a point alone is nothing typed yet: 0, as an empty box
    const QString t = Text1->text().trimmed();
    static const QStringList vazios = {QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("."),
                                       QStringLiteral("-."), QStringLiteral("+.")};
    if (vazios.contains(t))
        return {};
    return LeNumeroEscrito(t, regra());
}

bool Valor::tomaTexto(Leitura* recusada)
{
    if (!m_editado || Text1->isReadOnly())
        return true;
    const NumeroLido l = leitura();
    if (l.lido() || l.leitura == Leitura::Vazia) {
        m_valor = l.valor;
        return true;
    }
    // nothing of the text is taken
    m_valor = m_valorFormatado;
    *recusada = l.leitura;
    return false;
}

bool Valor::confere()
{
    Leitura l = Leitura::Numero;
    if (tomaTexto(&l))
        return true;
    MsgBox(avisoNumero(m_mensagem, l));
    if (isVisible() && isEnabled()) {
        Text1->setFocus(Qt::OtherFocusReason);
        Text1->selectAll();
    }
    return false;
}

bool Valor::confereSaida()
{
    Leitura l = Leitura::Numero;
    if (tomaTexto(&l))
        return true;
    // the box shows what it held before the text was typed
    formata();
    // a box that goes with its window (closed, hidden) says nothing
    if (!isVisible() || !isEnabled())
        return false;
    MsgBox(avisoNumero(m_mensagem, l));
    if (isVisible() && isEnabled())
        Text1->setFocus(Qt::OtherFocusReason);
    return false;
}

void Valor::formata()
{
    m_texto = FormataCampo(m_valor, 1, m_decimais, m_separador, m_sepMilhares).trimmed();
    // With no decimals a decimal point or comma would stand alone after the
    // number ("5."): the box shows the bare integer. Any other character
    // there is a sign of the box's own ("15%") and stays.
    if (m_decimais <= 0 && (m_texto.endsWith(QLatin1Char('.')) || m_texto.endsWith(QLatin1Char(','))) &&
        m_separador.startsWith(m_texto.back()))
        m_texto.chop(1);
    Text1->setText(m_texto);
    m_emEdicao = false;
    m_editado = false;
    m_valorFormatado = m_valor;
}

void Valor::entra()
{
    // Only the formatted text is turned into the edit text: doing it again on
    // an edit text would drop a decimal point equal to the thousands character.
    if (!m_emEdicao) {
        Text1->setText(TextoEdicao(Text1->text(), m_separador, m_sepMilhares));
        m_emEdicao = true;
    }
    Text1->selectAll();
}

void Valor::trataEnter()
{
    formata();
    Q_EMIT enter();
    Q_EMIT keyPress(13);
}

void Valor::leTexto()
{
    if (!m_emEdicao)
        return;
    m_editado = true;
    // the value follows the text while it is a number; while it is not one,
    // the box holds what it held before the edit (never the leading digits
    // of the text), which is refused when Enter is pressed or the box is left
    const NumeroLido l = leitura();
    m_valor = l.lido() || l.leitura == Leitura::Vazia ? l.valor : m_valorFormatado;
}

bool Valor::eventFilter(QObject* o, QEvent* e)
{
    if (o != Text1)
        return QWidget::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        if (saidaDoCampo(static_cast<QFocusEvent*>(e)) || !m_emEdicao)
            entra();
        break;
    case QEvent::FocusOut: {
        auto* f = static_cast<QFocusEvent*>(e);
        if (!saidaDoCampo(f))
            break;
        if (confereSaida()) {
            formata();
            Q_EMIT saiu();
            break;
        }
        if (f->reason() == Qt::MouseFocusReason)
            retemClique();
        // refused, the box has the focus back: the text it shows stays selected
        return Text1->hasFocus();
    }
    case QEvent::ContextMenu: {
        // The box's own menu, without Paste (refused from the keyboard as well).
        std::unique_ptr<QMenu> menu(Text1->createStandardContextMenu());
        const QString colar = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("edit-paste") ||
                (!colar.isEmpty() && a->text().endsWith(QLatin1Char('\t') + colar)))
                a->setEnabled(false);
        menu->exec(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton)
            return true;  // the selection's paste of X11
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton)
            return true;
        if (Text1->hasFocus() && !Text1->hasSelectedText()) {
            Text1->event(e);
            entra();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (!enterJaTratado(Text1) && confere())
                trataEnter();
            return true;
        }
        if (k->matches(QKeySequence::Paste)) {
            QApplication::beep();
            return true;
        }
        int ascii = 0;
        if (k->key() == Qt::Key_Backspace)
            ascii = 8;
        else if (!k->text().isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            ascii = k->text().at(0).unicode();
        // A typed "," and the keypad's decimal key (which types "," on a
        // Portuguese keyboard) both enter the program's decimal separator:
        // the box takes no thousands character, so nothing else is meant by
        // them. Any other character goes in as typed, to be read with the
        // whole text.
        const bool virgula = ascii == ',' || (ascii == '.' && (k->modifiers() & Qt::KeypadModifier));
        if (virgula)
            ascii = '.';
        if (ascii == 0 || (ascii < 32 && ascii != 8) || ascii == 127)
            return false; // Tab, Esc, Delete, caret and selection keys work as usual
        if (Text1->isReadOnly())
            return false;
        // After Enter the box shows the formatted text: editing goes on from the bare number.
        if (!m_emEdicao) {
            Text1->setText(TextoEdicao(Text1->text(), m_separador, m_sepMilhares));
            m_emEdicao = true;
        }
        const QString t = Text1->text();
        const int livres = m_comprimento - int(t.size()) + int(Text1->selectedText().size());
        if (!AceitaTeclaValor(t, ascii)) {
            Text1->deselect();
            Text1->end(false);
            QApplication::beep();
            return true;
        }
        if (ascii != 8 && m_comprimento > 0 && livres <= 0) {
            QApplication::beep();
            return true; // the box is full
        }
        if (virgula && k->text() != QString(separadorDecimal())) {
            Text1->insert(QString(separadorDecimal()));
            leTexto();
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            leTexto();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(o, e);
}
