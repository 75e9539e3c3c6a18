#pragma once
// The frame of a listing: the document, the page header on every page, the
// lines stepped down the page in millimetres, the page break at a fixed
// depth with its carried-forward line or credit footer, and the end of the
// document. A listing gives its header (and, if it carries totals, its
// footer) by deriving, and its rows through line()/text()/advance():
//
//   class ListaX : public ListingFrame {
//       using ListingFrame::ListingFrame;
//       void header(int page) override { printStandardHeader(destino(), cab, page, issued()); }
//   };
//   ListingRows rows(sql, binds);      // the query, read once (throws Erro)
//   if (rows.isEmpty()) { MsgBox(...); return; }
//   ListaX f(destino);
//   f.creditFooter = true;
//   if (!f.begin()) return;
//   const int codigo = rows.column("codigo");
//   while (rows.next()) {              // throws Erro: f's destructor drops the document
//       if (!f.line()) break;          // breaks the page when y reached the depth
//       f.text(7, ListingFrame::fit(rows.text(codigo), 3));
//       f.advance();                   // y + lineStep
//   }
//   f.finish();                        // closing footer, FimImpressao
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/LinhasGuardadas.h"
#include "report/FormataValor.h"

#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

// The rows a listing prints. The listing's query runs once, and that one
// statement is the whole read of the shop's data, stepped to its end as fast
// as the engine gives it, past its first rows on a thread of its own while
// the first lines print: another station's posting commits while a long
// listing is still printing (on the files an open read would hold every
// commit until the listing ended), and the listing shows the shop as it stood
// when it began. The rows are kept as the engine handed them over
// (LinhasGuardadas: in memory up to a few MiB, the rest in a temporary file),
// and a value is converted only when the listing asks for it. No listing
// holds more than that much of its rows in memory, whatever the table.
class ListingRows {
public:
    // Runs `select` (a whole SELECT with its ORDER BY, "?" bound to `binds`)
    // on `d` and keeps its rows. Throws Erro.
    // `plano`: how the server is to plan it (LinhasGuardadas::Plano; a
    // listing of a whole table in an index's order asks PelaOrdem).
    using Plano = LinhasGuardadas::Plano;
    explicit ListingRows(const QString& select, const QVariantList& binds = {}, Plano plano = Plano::Livre);
    ListingRows(Db& d, const QString& select, const QVariantList& binds = {}, Plano plano = Plano::Livre);
    ~ListingRows();
    ListingRows(const ListingRows&) = delete;
    ListingRows& operator=(const ListingRows&) = delete;

    // The rows of the listing (the read waited for to its end; throws Erro).
    int count() const { return int(m_rows.linhas()); }
    bool isEmpty() const { return m_rows.vazia(); }
    // Moves to the next row, the first at the first call; false after the
    // last. Throws Erro (the read failing past the rows given, rows that
    // cannot be read back).
    bool next();
    // Rows passed so far (the current row's number, from 1).
    int position() const { return m_position; }

    // The position of a field of the query (without regard to letter case),
    // or -1 when it has none.
    int column(const QString& field) const { return m_record.indexOf(field); }
    // A field of the current row; a missing value (or column, or no current
    // row) is null.
    QVariant value(int column) const;
    QVariant value(const QString& field) const { return value(column(field)); }
    // The field as text, empty for a missing value.
    QString text(int column) const;
    // The same without a QString made: the text in UTF-8 (a text's or a
    // whole number's own bytes as the engine gave them), a null view for a
    // missing value; valid until next().
    QByteArrayView bytes(int column) const;
    bool isNull(int column) const;
    // value().toLongLong() and value().toDouble(), without a QVariant where
    // the engine gave a number.
    qint64 integer(int column) const;
    double number(int column) const;

private:
    bool has(int column) const { return m_current && column >= 0 && column < m_rows.colunas(); }

    LinhasGuardadas m_rows;
    int m_position = 0;         // rows passed; the current one is m_position
    bool m_current = false;     // a row is current (not before the first, nor past the last)
    QSqlRecord m_record;
};

class ListingFrame {
public:
    explicit ListingFrame(int destino);
    virtual ~ListingFrame();
    ListingFrame(const ListingFrame&) = delete;
    ListingFrame& operator=(const ListingFrame&) = delete;

    // Layout, set before begin().
    int firstLine = 35;       // y of the first body line of every page
    int lineStep = 4;         // advance() without an argument
    int depth = 0;            // a line at this y or deeper opens a new page; 0: LimitePagina
    bool landscape = false;
    bool busyCursor = true;   // the hourglass while the listing prints (some leave the pointer alone)
    bool creditFooter = false;  // ImpCredito at depth + 5 on every page
    int creditX = 7;
    // Printed at a page break before the new page (not after the last line),
    // in the current font: e.g. " A TRANSPORTAR PARA A PÁGINA SEGUINTE ".
    QString carryText;
    int carryY = -1;  // -1: at the current y
    int carryX = 0;

    // Starts the document (InicioImpressao) and prints the header of page 1.
    // False when the document could not start (already reported).
    bool begin();
    // Before each body line: opens a new page when y has reached the depth.
    // False when the document has ended (a failure already reported): stop.
    bool line();
    // Opens a new page now: footer, NovaPagina, header, y back to firstLine.
    bool newPage();
    void text(int x, const QString& t) const;
    // Bytes of the first 256 code points (a number or date the listing wrote
    // as bytes), straight into the document.
    void text(int x, QLatin1StringView t) const;
    // A text in UTF-8, straight into the document.
    void text(int x, QUtf8StringView t) const;
    // The text of the field `column` of the current row of `rows`, cut to its
    // first `largura` characters when given: its bytes straight into the
    // document where the rows hold them (ListingRows::utf8). An empty text
    // prints nothing unless `vazio`; true when it printed.
    bool text(int x, const ListingRows& rows, int column, int largura = -1, bool vazio = true) const;
    // A text in its column, which ends where the next column begins, at
    // `ateX`: cut there (TextoNaColuna, Impressao.h), never over the next one.
    void textTo(int x, int ateX, const QString& t) const;
    void textAtTo(int y, int x, int ateX, const QString& t) const;
    // The text of the field `column` of the current row so: its bytes straight
    // into the document where they surely fit. An empty text prints nothing
    // unless `vazio`; true when it printed.
    bool textTo(int x, int ateX, const ListingRows& rows, int column, bool vazio = true) const;
    // An amount in its column: FormataValor's text (the program's separators),
    // put into the document without a text made of it.
    void amount(int x, Currency v, int decimais = 2, int alinhamento = 2, int codigoLargura = 2) const;
    // The same with the separators given (FormataValor's).
    void amount(int x, Currency v, int decimais, int alinhamento, int codigoLargura, const QString& sepMilhar,
                const QString& sepDecimal) const;
    // A quantity or figure in one of the plain forms (TextoSimples, TextoStock
    // ...: FormataValor.h), put into the document without a text made of it.
    void quantity(int x, double v, FormaNumero forma, int decimais = 0) const;
    // An amount at `y` (a total under the rows, a line at the page's foot).
    void amountAt(int y, int x, Currency v, int decimais = 2, int alinhamento = 2, int codigoLargura = 2) const;
    // A date of the rows ("yyyy-mm-dd" as stored, or any form LeData reads)
    // as FormataData prints it, its first `largura` characters, the stored
    // form put into the document without a text made of it. False, with
    // nothing printed, when it is no date.
    bool date(int x, const QString& data, int largura = 10) const;
    void textAt(int y, int x, const QString& t) const;
    // A rule at the current y.
    void rule(int x1, int x2, int width = 1) const;
    void advance(int mm);
    void advance() { advance(lineStep); }
    // The closing footer on the last page, then FimImpressao. True when the
    // document reached its end whole (FimImpressao's answer); false also when
    // it had already ended or never began.
    bool finish();

    int destino() const { return m_destino; }
    int page() const { return m_page; }
    int y() const { return m_y; }
    void setY(int y) { m_y = y; }
    int breakDepth() const;
    // The date and time the listing shows as its issue date (set before
    // begin() to fix it).
    QDateTime issued() const { return m_issued; }
    void setIssued(const QDateTime& d) { m_issued = d; }

    // A value in a field of fixed width: cut to it, or filled with blanks on
    // the right (on the left when right-aligned).
    static QString fit(const QString& value, int width, bool rightAligned = false);

    // For tests: called with the number of each page a listing opens after
    // its first, once the page's header is printed (between pages, while the
    // listing is printing). An empty function removes it.
    static void setPageHook(std::function<void(int page)> hook);

protected:
    // The header of `page`; it leaves y where the body begins (firstLine
    // unless it sets another).
    virtual void header(int page) = 0;
    // The end of a page: at a break (`last` false) the carried-forward line,
    // and on every page the credit footer when asked for.
    virtual void footer(bool last);

private:
    void amountIn(int y, int x, Currency v, int decimais, int alinhamento, int codigoLargura,
                  const QString& sepMilhar, const QString& sepDecimal) const;
    int m_destino;
    int m_page = 0;
    int m_y = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_cursor = false;
    QDateTime m_issued = QDateTime::currentDateTime();
    void restoreCursor();
};

// The header of the table listings: company line, title, issue date and
// time, page number, two rules around the column headings.
struct StandardHeader {
    QString company = QStringLiteral("Nome da Firma");
    QString title;
    int textX = 7;  // company line, title and issue label
    QString issueLabel = QStringLiteral("Data de Emissão.:");
    int issueX = 45;
    QString pageLabel = QStringLiteral("Página.:   ");
    int pageLabelX = 165;
    int pageNumberX = 185;
    struct Heading {
        int x;
        QString text;
    };
    QList<Heading> headings;
    int ruleTopY = 27;
    int headingsY = 28;
    int ruleBottomY = 33;
    int ruleX2 = 200;
};
// Prints it in "courier new" 10 plain (the report font is left so).
void printStandardHeader(int destino, const StandardHeader& h, int page, const QDateTime& issued);
// The issue date as printed: the date and the time joined by two blanks.
QString issueDateText(const QDateTime& d);

// The usual question before a listing prints: 1 screen, 2 printer, 0 cancel.
int PerguntaDestino(const QString& titulo = QStringLiteral("Imprimir"),
                    const QString& messa = QStringLiteral("Tipo de Impressão Pretendida ?"),
                    const QString& opcao1 = QStringLiteral("Ecran"),
                    const QString& opcao2 = QStringLiteral("Impressora"));
