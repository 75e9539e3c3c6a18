/*
 * Completes short typed dates and keeps one date in two forms: m_conteudo holds the numeric text,
 * and Text1 shows it with the month abbreviated. CompletaData picks a reading from the trimmed
 * length and the first dash, and compoe and valida turn the pieces into an answer. The control
 * reaches it through completa, on Enter and on leaving the field, while the spinner goes through
 * PassoData. mostra lowers m_emEdicao, so the next FocusIn puts the numeric text back for editing.
 */
#include "common/EDatas.h"

#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/Mensagens.h"
#include "platform/Relogio.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Shared by every EDatas; while it is invalid, as it is at the start, hoje() asks Relogio instead.
QDate g_hoje;

// Day or month as typed: trimmed, filled with "0" to two characters, cut to two.
QString parte(const QString& s) { return PreencheZeros(s.trimmed(), 2, QStringLiteral("0")).left(2); }

Completacao valida(const QDate& d)
{
    if (!d.isValid())
        return {ResultadoData::Recusada, {}, {}};
    return {ResultadoData::Valida, FormataData(d), d};
}

Completacao compoe(const QString& dia, const QString& mes, const QString& ano)
{
    const QString d = parte(dia), m = parte(mes);
    // Tested before the parts are joined, as a dash left inside one of them would shift the fields
    // of the text LeData reads. The year is neither filled nor cut here.
    if (!SoDigitos(d) || !SoDigitos(m) || !SoDigitos(ano))
        return {ResultadoData::Recusada, {}, {}};
    return valida(LeData(d + QLatin1Char('-') + m + QLatin1Char('-') + ano));
}
}

Completacao CompletaData(const QString& texto, const QDate& hoje)
{
    const QString t = texto.trimmed();
    const int n = int(t.size());
    // Nothing typed answers Vazio, not Recusada, so completa empties the control without a
    // message.
    if (n == 0)
        return {};
    const int p = int(t.indexOf(QLatin1Char('-'))); // 0-based; -1 with no dash
    const bool traco = p >= 0;
    const QString anoHoje = QString::number(hoje.year()).rightJustified(4, QLatin1Char('0'));
    const Completacao recusa{ResultadoData::Recusada, {}, {}};
    switch (n) {
    case 1:
    case 2:
        return traco ? recusa : compoe(t, QString::number(hoje.month()), anoHoje);
    case 3:
        // The first two characters are the day: "105" is 10 May, not 1 May.
        return traco ? recusa : compoe(t.left(2), t.mid(2, 1), anoHoje);
    case 4:
        return traco ? compoe(t.left(p), t.mid(p + 1), anoHoje) : compoe(t.left(2), t.mid(2, 2), anoHoje);
    case 5:
        // The length 4 - p stops the month at the fifth character: "12-05" has its dash at 2 and
        // takes two characters, "05".
        return traco ? compoe(t.left(p), t.mid(p + 1, 4 - p), anoHoje) : compoe(t.left(2), t.mid(2, 2), anoHoje);
    case 6:
        if (!traco) {
            // The six-digit form keeps the year as typed, filled to four
            // places with blanks; it is read through the two-digit-year window.
            Completacao c = compoe(t.left(2), t.mid(2, 2), t.mid(4, 2));
            // Only conteudo is rewritten: "010504" gives "01-05-04" and two blanks, ten characters
            // like the other form. c.data keeps the full year, so the box still shows four digits.
            if (c.resultado == ResultadoData::Valida)
                c.conteudo = parte(t.left(2)) + QLatin1Char('-') + parte(t.mid(2, 2)) + QLatin1Char('-') + t.mid(4, 2) +
                             QStringLiteral("  ");
            return c;
        }
        return compoe(t.left(p), p + 1 <= 4 ? t.mid(p + 1, 4 - p) : QString(), anoHoje);
    case 7:
    case 9:
        return recusa;
    case 8:
        if (!traco)
            return compoe(t.left(2), t.mid(2, 2), t.mid(4, 4));
        return valida(LeData(t, hoje));
    // The eleven-character text mostra leaves in the box also comes this way when Enter is pressed
    // on it again.
    default:
        return valida(LeData(t, hoje));
    }
}

QString MostraData(const QDate& d)
{
    if (!d.isValid())
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(MesAbreviado(d.month()))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString DataPorExtenso(const QString& conteudo)
{
    const QDate d = LeData(conteudo);
    if (!d.isValid())
        return {};
    // The day is copied from the text, not from the QDate, so the content must begin with a
    // two-digit day, as the contents kept by EDatas do.
    return conteudo.trimmed().left(2) + QStringLiteral(" de ") + NomeMes(d.month()) + QStringLiteral(" de ") +
           QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
}

QString PassoData(const QString& conteudo, int dias)
{
    const QDate d = LeData(conteudo);
    if (!d.isValid())
        return {};
    // addDays carries over months and years: 31-12-2004 moved by 1 gives 01-01-2005. A six-digit
    // content comes out with its year in four digits.
    return FormataData(d.addDays(dias));
}

void EDatas::fixaHoje(const QDate& d) { g_hoje = d; }

QDate EDatas::hoje() { return g_hoje.isValid() ? g_hoje : Relogio::hoje(); }

EDatas::EDatas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EDatas"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    UpDown1 = new UpDown(this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Text1, 1);
    l->addWidget(UpDown1);
    setMinimumHeight(AlturaMinimaControlo);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the control goes to Text1, whose focus events eventFilter watches.
    setFocusProxy(Text1);
    Text1->installEventFilter(this);
    vigiaEnter(Text1, [this] {
        // The answer is taken before the signal, so nothing a slot does to the box changes it.
        const bool aceite = completa();
        Q_EMIT keyPress(13);
        // a refused date keeps the focus in the box
        return !aceite;
    });
    connect(UpDown1, &UpDown::sobe, this, [this] { passo(1); });
    connect(UpDown1, &UpDown::desce, this, [this] { passo(-1); });
}

void EDatas::setDataSys(bool s)
{
    m_dataSys = s;
    // Switching the flag off leaves the date as it is.
    if (s) {
        const QDate d = hoje();
        m_conteudo = FormataData(d);
        mostra(d);
    }
}

QFont EDatas::Fonte() const { return Text1->font(); }

void EDatas::setFonte(const QFont& f) { Text1->setFont(f); }

QString EDatas::LongData() const { return DataPorExtenso(m_conteudo); }

QDate EDatas::data() const { return LeData(m_conteudo, hoje()); }

void EDatas::setConteudo(const QString& valor)
{
    const QString t = valor.trimmed();
    if (!t.isEmpty()) {
        const QDate d = LeData(t, hoje());
        if (d.isValid()) {
            m_conteudo = FormataData(d);
            mostra(d);
            return;
        }
        MsgBox(QStringLiteral("Data Inválida !"));
    }
    // Reached in silence by an empty value, and after the message by one that is no date. Unlike
    // completa, this leaves the focus where it is.
    m_conteudo.clear();
    Text1->clear();
    m_emEdicao = false;
}

// Changes only what is seen; the caller sets m_conteudo itself.
void EDatas::mostra(const QDate& d)
{
    Text1->setText(MostraData(d));
    m_emEdicao = false;
}

bool EDatas::completa()
{
    const Completacao c = CompletaData(Text1->text(), hoje());
    switch (c.resultado) {
    case ResultadoData::Vazio:
        m_conteudo.clear();
        Text1->clear();
        m_emEdicao = false;
        return true;
    case ResultadoData::Valida:
        m_conteudo = c.conteudo;
        mostra(c.data);
        return true;
    case ResultadoData::Recusada:
        break;
    }
    MsgBox(QStringLiteral("Data Inválida !"));
    // The content is emptied and m_emEdicao lowered before the focus comes back, because FocusIn
    // fills the box from m_conteudo.
    m_conteudo.clear();
    Text1->clear();
    m_emEdicao = false;
    Text1->setFocus();
    return false;
}

void EDatas::passo(int dias)
{
    // Steps from the stored content, not from the text in the box, so only a completed date moves;
    // with none stored the spinner does nothing.
    const QString novo = PassoData(m_conteudo, dias);
    if (novo.isEmpty())
        return;
    m_conteudo = novo;
    mostra(LeData(novo, hoje()));
}

void EDatas::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Today's date comes back when the window is shown, not each time the box
    // is: a tab page brought to the front or a sub-window maximised, minimised
    // or restored shows the box again, and the date the clerk chose stays.
    // The box is shown just before its window, so the window's own show is
    // watched from here on.
    QWidget* janela = window();
    if (janela == this) {
        if (!e->spontaneous() && m_dataSys)
            setConteudo(FormataData(hoje()));
    } else if (janela != m_janela) {
        // A box moved to another window stops following the old one. m_janela is null if that
        // window has been destroyed.
        if (m_janela)
            m_janela->removeEventFilter(this);
        m_janela = janela;
        janela->installEventFilter(this);
    }
}

bool EDatas::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_janela) {
        // shown by the program (a minimised window restored is shown by the window system)
        if (e->type() == QEvent::Show && !e->spontaneous() && m_dataSys)
            setConteudo(FormataData(hoje()));
        return QWidget::eventFilter(o, e);
    }
    if (o != Text1)
        return QWidget::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        // When neither test holds, the clerk is returning to a text half typed, which must not be
        // replaced by the stored content.
        if (saidaDoCampo(static_cast<QFocusEvent*>(e)) || !m_emEdicao) {
            Text1->setText(m_conteudo);
            Text1->selectAll();
            m_emEdicao = true;
        }
        break;
    case QEvent::FocusOut:
        if (saidaDoCampo(static_cast<QFocusEvent*>(e)))
            completa();
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter may already have gone through the vigiaEnter callback; without this test the
            // text would be completed and keyPress emitted twice.
            if (!enterJaTratado(Text1)) {
                completa();
                Q_EMIT keyPress(13);
            }
            return true;
        }
        if (k->key() == Qt::Key_Backspace)
            return false;
        // Swallowed here, before the Ctrl test below would let it through, since pasted text does
        // not pass the character test.
        if (k->matches(QKeySequence::Paste))
            return true;
        // Arrows, Home and the like carry no text, and shortcuts are no typing: both go on to the
        // line edit.
        if (k->text().isEmpty() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QChar c = k->text().at(0);
        if (c.unicode() < 32 || c.unicode() == 127)
            return false; // Tab, Esc, Delete
        // True swallows the key, so of the printable characters only digits and the dash are
        // typed.
        return !((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'));
    }
    default:
        break;
    }
    return QWidget::eventFilter(o, e);
}
