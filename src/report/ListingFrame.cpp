/*
 * Steps a listing down its pages: the row reader gives out the fields of one current row, and the
 * frame prints them at a y it keeps itself. begin() opens the document and prints the first
 * header, line() comes before each body line and goes to newPage() once the depth is reached, and
 * finish() closes what begin() opened. The printing calls leave y alone, so a listing advances it
 * after each row. Fields, amounts and dates go out as plain bytes where possible, with a QString
 * made as the fallback.
 */
#include "report/ListingFrame.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"
#include "report/Papel.h"

#include <QCursor>
#include <QSqlField>
#include <algorithm>
#include <cstring>
#include <QGuiApplication>

namespace {
// One hook shared by all frames of the process, built at the first call so that it exists whenever
// it is first set.
std::function<void(int)>& pageHook()
{
    static std::function<void(int)> h;
    return h;
}
}

ListingRows::ListingRows(const QString& select, const QVariantList& binds, Plano plano)
    : ListingRows(db(), select, binds, plano)
{
}

ListingRows::ListingRows(Db& d, const QString& select, const QVariantList& binds, Plano plano)
    : m_rows(d, select, binds, plano)
{
    // Appended in the order of the query's columns, so the index column() finds in m_record is
    // also the column number m_rows expects. The fields carry names only, never values.
    for (const QString& nome : m_rows.nomes())
        m_record.append(QSqlField(nome));
}

ListingRows::~ListingRows() = default;

bool ListingRows::next()
{
    // With three rows the fourth call returns false and leaves m_position at 3; m_current then
    // makes has() refuse every column, so the getters answer null, empty or zero.
    m_current = m_rows.next();
    if (m_current)
        ++m_position;
    return m_current;
}

// has() comes first because column() gives -1 for an unknown field, which must not reach m_rows.
QVariant ListingRows::value(int column) const { return has(column) ? m_rows.valor(column) : QVariant(); }

QString ListingRows::text(int column) const { return has(column) ? m_rows.texto(column) : QString(); }

QByteArrayView ListingRows::bytes(int column) const { return has(column) ? m_rows.utf8(column) : QByteArrayView(); }

bool ListingRows::isNull(int column) const { return !has(column) || m_rows.nulo(column); }

// A column the query lacks reads as 0, just like a stored zero; isNull() tells the two apart.
qint64 ListingRows::integer(int column) const { return has(column) ? m_rows.inteiro(column) : 0; }

double ListingRows::number(int column) const { return has(column) ? m_rows.real(column) : 0; }

void ListingFrame::setPageHook(std::function<void(int)> hook) { pageHook() = std::move(hook); }

ListingFrame::ListingFrame(int destino) : m_destino(destino) {}

ListingFrame::~ListingFrame()
{
    restoreCursor();
    // Left without finish() (an error in the listing): the document is
    // dropped rather than half printed.
    if (m_started && !m_finished)
        CancelaImpressao(m_destino);
}

void ListingFrame::restoreCursor()
{
    // Qt stacks override cursors, and begin(), finish() and the destructor can all come here: the
    // flag makes sure the one pushed is popped once, and no cursor set by other code is.
    if (m_cursor) {
        QGuiApplication::restoreOverrideCursor();
        m_cursor = false;
    }
}

int ListingFrame::breakDepth() const
{
    if (depth > 0)
        return depth;
    // A paper kind without a depth of its own (kind 5, or a kind unknown to
    // this program) as the first document of the run leaves no depth at all:
    // the rows would then run off the bottom of the paper. A4's depth serves.
    if (sessao().LimitePagina > firstLine)
        return sessao().LimitePagina;
    // Without an entry for A4 the result is a LimitePagina at or above firstLine, which line()
    // takes as no break by depth.
    const PapelInfo* a4 = papelInfo(3);
    return a4 ? a4->limitePagina : sessao().LimitePagina;
}

bool ListingFrame::begin()
{
    // A program running on a plain QCoreApplication has no pointer to change, hence the cast.
    if (busyCursor && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !m_cursor) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    InicioImpressao(m_destino, landscape);
    // Set before anything can fail in the header, so that the destructor drops the document. When
    // the start itself fails, m_finished is set as well and neither finish() nor the destructor
    // touches it.
    m_started = true;
    if (!DocumentoActivo(m_destino)) {
        restoreCursor();
        m_finished = true;
        return false;
    }
    m_page = 1;
    // Set before header(), which may move the start of the body with setY().
    m_y = firstLine;
    header(m_page);
    return DocumentoActivo(m_destino);
}

bool ListingFrame::line()
{
    if (!DocumentoActivo(m_destino))
        return false;
    // A depth at or above the first line would give a page a line: no break
    // by depth then.
    const int d = breakDepth();
    // With firstLine 35, lineStep 4 and a depth of 270, rows print at 35, 39 and so on to 267; the
    // next y, 271, opens a page, giving 59 rows.
    if (d > firstLine && m_y >= d)
        return newPage();
    return true;
}

bool ListingFrame::newPage()
{
    // The footer belongs to the page being left, so it must print before NovaPagina. Page number
    // and y change only once the new page exists.
    footer(false);
    if (!NovaPagina(m_destino))
        return false;
    ++m_page;
    m_y = firstLine;
    header(m_page);
    if (pageHook())
        pageHook()(m_page);
    return DocumentoActivo(m_destino);
}

void ListingFrame::text(int x, const QString& t) const { ImpTexto(m_destino, m_y, x, t); }

void ListingFrame::text(int x, QLatin1StringView t) const { ImpTexto(m_destino, m_y, x, t); }

void ListingFrame::text(int x, QUtf8StringView t) const { ImpTexto(m_destino, m_y, x, t); }

bool ListingFrame::text(int x, const ListingRows& rows, int column, int largura, bool vazio) const
{
    // a text of no more bytes than the width has no more characters either
    if (const QByteArrayView b = rows.bytes(column); !b.isNull() && (largura < 0 || b.size() <= largura)) {
        if (b.isEmpty() && !vazio)
            return false;
        ImpTexto(m_destino, m_y, x, QUtf8StringView(b.data(), b.size()));
        return true;
    }
    // "Évora" is 5 characters but 6 bytes: at a width of 5 it comes through here and still prints
    // whole. Missing values come here too, as an empty text.
    const QString t = largura < 0 ? rows.text(column) : rows.text(column).left(largura);
    if (t.isEmpty() && !vazio)
        return false;
    ImpTexto(m_destino, m_y, x, t);
    return true;
}

void ListingFrame::textTo(int x, int ateX, const QString& t) const { ImpTextoColuna(m_destino, m_y, x, ateX, t); }

void ListingFrame::textAtTo(int y, int x, int ateX, const QString& t) const
{
    ImpTextoColuna(m_destino, y, x, ateX, t);
}

bool ListingFrame::textTo(int x, int ateX, const ListingRows& rows, int column, bool vazio) const
{
    // a text of no more bytes than the column holds of its widest letters fits
    if (const QByteArrayView b = rows.bytes(column); !b.isNull() && b.size() <= LetrasNaColuna(x, ateX)) {
        if (b.isEmpty() && !vazio)
            return false;
        ImpTexto(m_destino, m_y, x, QUtf8StringView(b.data(), b.size()));
        return true;
    }
    // A text too long in bytes may still fit, so the cut is left to the other textTo(), which
    // works on the column's real limits.
    const QString t = rows.text(column);
    if (t.isEmpty() && !vazio)
        return false;
    textTo(x, ateX, t);
    return true;
}

void ListingFrame::amount(int x, Currency v, int decimais, int alinhamento, int codigoLargura) const
{
    const Sessao& s = sessao();
    amountIn(m_y, x, v, decimais, alinhamento, codigoLargura, s.SepMilhar, s.SepDecimal);
}

void ListingFrame::amount(int x, Currency v, int decimais, int alinhamento, int codigoLargura,
                          const QString& sepMilhar, const QString& sepDecimal) const
{
    amountIn(m_y, x, v, decimais, alinhamento, codigoLargura, sepMilhar, sepDecimal);
}

void ListingFrame::amountAt(int y, int x, Currency v, int decimais, int alinhamento, int codigoLargura) const
{
    const Sessao& s = sessao();
    amountIn(y, x, v, decimais, alinhamento, codigoLargura, s.SepMilhar, s.SepDecimal);
}

void ListingFrame::amountIn(int y, int x, Currency v, int decimais, int alinhamento, int codigoLargura,
                            const QString& sepMilhar, const QString& sepDecimal) const
{
    char t[FormataValorMaximo];
    // The count returned is the length of the text in the buffer; a negative one sends the same
    // arguments to the QString form.
    const int n = FormataValorLatin1(t, v, decimais, alinhamento, codigoLargura, sepMilhar, sepDecimal);
    if (n >= 0)
        ImpTexto(m_destino, y, x, QLatin1StringView(t, n));
    else
        ImpTexto(m_destino, y, x, FormataValor(v, decimais, alinhamento, codigoLargura, sepMilhar, sepDecimal));
}

void ListingFrame::quantity(int x, double v, FormaNumero forma, int decimais) const
{
    char t[TextoNumeroMaximo];
    const int n = TextoNumeroLatin1(t, v, forma, decimais);
    if (n >= 0) {
        ImpTexto(m_destino, m_y, x, QLatin1StringView(t, n));
        return;
    }
    ImpTexto(m_destino, m_y, x, TextoNumero(v, forma, decimais));
}

bool ListingFrame::date(int x, const QString& data, int largura) const
{
    char t[10];
    if (DataGuardadaLatin1(t, data)) {
        // The buffer holds ten characters, so the clamp keeps the view inside it: a width of 12
        // prints 10.
        ImpTexto(m_destino, m_y, x, QLatin1StringView(t, std::clamp(largura, 0, 10)));
        return true;
    }
    const QString d = FormataData(data);
    if (d.isEmpty())
        return false;
    ImpTexto(m_destino, m_y, x, d.left(largura));
    return true;
}

void ListingFrame::textAt(int y, int x, const QString& t) const { ImpTexto(m_destino, y, x, t); }

void ListingFrame::rule(int x1, int x2, int width) const { ImpLinha(m_destino, m_y, x1, m_y, x2, width); }

void ListingFrame::advance(int mm) { m_y += mm; }

void ListingFrame::footer(bool last)
{
    // With carryY at -1 the line goes where the next row would have gone, 271 in a listing that
    // breaks at 270.
    if (!last && !carryText.isEmpty())
        ImpTexto(m_destino, carryY >= 0 ? carryY : m_y, carryX, carryText);
    // Fixed by the depth, not by where the rows stopped: a depth of 270 puts the credit at 275 on
    // a short last page too.
    if (creditFooter)
        ImpCredito(m_destino, breakDepth() + 5, creditX);
}

bool ListingFrame::finish()
{
    // A second call, or one after a failed begin(), answers false without touching the document.
    if (m_finished || !m_started)
        return false;
    m_finished = true;
    if (DocumentoActivo(m_destino))
        footer(true);
    restoreCursor();
    return FimImpressao(m_destino);
}

QString ListingFrame::fit(const QString& value, int width, bool rightAligned)
{
    // The cut keeps the left end even when right-aligned: "ABCDE" in 3 gives "ABC", while "7"
    // gives "7  " or, right-aligned, "  7".
    if (value.size() >= width)
        return value.left(width);
    return rightAligned ? value.rightJustified(width, QLatin1Char(' ')) : value.leftJustified(width, QLatin1Char(' '));
}

QString issueDateText(const QDateTime& d)
{
    const QString sep = sessao().SepHora.isEmpty() ? QStringLiteral(":") : sessao().SepHora;
    // every page's header prints the listing's one issue date: made once
    struct Feito {
        QDate data;
        QTime hora;
        QString sep, texto;
    };
    // One copy per thread, so no lock is needed. The separator is part of the comparison, so a
    // changed setting makes the text anew.
    thread_local Feito feito;
    const QDate data = d.date();
    const QTime hora = d.time();
    if (feito.texto.isNull() || data != feito.data || hora != feito.hora || sep != feito.sep)
        feito = {data, hora, sep,
                 FormataData(data) + QStringLiteral("  ") + hora.toString(QStringLiteral("hh%1mm%1ss").arg(sep))};
    return feito.texto;
}

void printStandardHeader(int destino, const StandardHeader& h, int page, const QDateTime& issued)
{
    // At a page break the rows may have left another font set, so the header chooses its own
    // first.
    letraOmissao();
    ImpTexto(destino, 8, h.textX, h.company);
    ImpTexto(destino, 15, h.textX, h.title);
    ImpTexto(destino, 22, h.textX, h.issueLabel);
    ImpTexto(destino, 22, h.issueX, issueDateText(issued));
    ImpTexto(destino, 22, h.pageLabelX, h.pageLabel);
    ImpTexto(destino, 22, h.pageNumberX, QLatin1Char(' ') + QString::number(page));
    // By default the rules fall at 27 and 33 with the headings at 28, just above the first row at
    // 35; a lower bottom rule needs a larger firstLine.
    ImpLinha(destino, h.ruleTopY, 0, h.ruleTopY, h.ruleX2, 1);
    for (const StandardHeader::Heading& c : h.headings)
        ImpTexto(destino, h.headingsY, c.x, c.text);
    ImpLinha(destino, h.ruleBottomY, 0, h.ruleBottomY, h.ruleX2, 1);
}

int PerguntaDestino(const QString& titulo, const QString& messa, const QString& opcao1, const QString& opcao2)
{
    const int r = Pergunta(titulo, messa, opcao1, opcao2);
    // Any answer but 1 or 2 becomes 0, so callers have a single value to test for cancel.
    return r == 1 || r == 2 ? r : 0;
}
