/*
 * Prints three card listings on one shared page layout. Each entry point passes a lambda to
 * RelParceiros::imprimeListagem, which supplies the output destination; inside it a ListingRows
 * query feeds the lines, FolhaCartao places them, and a running total closes the document. Two of
 * the listings group raw movpro lines by customer and look up the card holder, while the history
 * prints stored movcartao rows as they are. The calls have a fixed order: comeca() first, line()
 * before each linha(), total() last. A false from comeca() or line() ends the run without a total.
 */
#include "reports/cash/ListasCartao.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "reports/cash/ComprasClientes.h"
#include "reports/cash/MovCartao.h"
#include "reports/partners/FolhaParceiros.h"

#include <QSqlQuery>
#include <functional>
#include <optional>

namespace ListasCartao {

namespace {
const QString SemRegistos = QStringLiteral("Não há registos nestas condições !");
const QString Regra = QString(180, QLatin1Char('-'));

// The page of the card listings: the header at size 10, the body at size 8
// from y 50, a line every 5 mm and 43 lines a page.
class FolhaCartao : public ListingFrame {
public:
    FolhaCartao(int destino, const QString& titulo, bool comContagem)
        : ListingFrame(destino), m_titulo(titulo), m_contagem(comContagem)
    {
        // Lines fall at y 50, 55, 60 and so on, and (265 - 50) / 5 gives the 43 lines, so a change
        // to one of these values changes what fits on a page.
        firstLine = 50;
        lineStep = 5;
        depth = 265;
        // The moment is taken once here and header() reads it back, so every page carries the same
        // issue date even when a run passes midnight.
        setIssued(Relogio::agora());
    }

    // Continuous paper for this run and the ones after it.
    bool comeca()
    {
        sessao().TipoPapel = 1;
        return begin();
    }

    // The count column is left out only for a null `contagem`; an empty string that is not null
    // still reaches text(). advance() comes last, so the next line() starts from a fresh position.
    void linha(const QString& cartao, const QString& cliente, const QString& nome, Currency valor,
               const QString& contagem = {})
    {
        text(0, cartao);
        text(20, cliente);
        text(40, nome);
        if (!contagem.isNull())
            text(145, contagem);
        amount(165, valor);
        advance();
    }

    // The total in bold on the current line, with no break of its own.
    void total(Currency valor, const QString& contagem = {})
    {
        sessao().LetraNegrito = true;
        text(40, QStringLiteral("Total Geral...."));
        if (!contagem.isNull())
            text(145, contagem);
        amount(165, valor);
        finish();
    }

protected:
    // The letter size is session state, not an argument: the heading sets 10 and must put back 8
    // at the end, or the body lines after it would come out in the heading's size. ImpTexto takes
    // the vertical position before the horizontal one, so the second rule at 45 sits one step
    // above the first body line at 50.
    void header(int pagina) override
    {
        const int d = destino();
        sessao().TamanhoLetra = 10;
        ImpTexto(d, 0, 90, QStringLiteral("K O R A   7"));
        ImpTexto(d, 10, 43, QStringLiteral("--------->  %1  <--------").arg(m_titulo));
        ImpTexto(d, 30, 5, QStringLiteral("Data de Emissão :") + issueDateText(issued()));
        ImpTexto(d, 30, 150, QStringLiteral("Página:"));
        ImpTexto(d, 30, 170, QString::number(pagina));
        ImpTexto(d, 35, 0, Regra);
        ImpTexto(d, 40, 0, QStringLiteral("Cartão / Cliente"));
        if (m_contagem)
            ImpTexto(d, 40, 130, QStringLiteral("Nr Trans."));
        ImpTexto(d, 40, 165, QStringLiteral("Valor  Trans."));
        ImpTexto(d, 45, 0, Regra);
        sessao().TamanhoLetra = 8;
    }

private:
    QString m_titulo;
    bool m_contagem;
};

// The customer lines of `rows` (fields cliente, punit, quant), grouped.
AgrupaClientes grupos(ListingRows& rows)
{
    const int cliente = rows.column(QStringLiteral("cliente"));
    const int punit = rows.column(QStringLiteral("punit"));
    const int quant = rows.column(QStringLiteral("quant"));
    // The lambda keeps a reference to `rows` and pulls one row per call, returning false at the
    // end of the data. The rows must therefore outlive the returned grouping, as they do in both
    // callers.
    return AgrupaClientes([&rows, cliente, punit, quant](LinhaVenda& l) {
        if (!rows.next())
            return false;
        l = LinhaVenda{rows.value(cliente), rows.value(punit), rows.value(quant)};
        return true;
    });
}

struct TitularCartao {
    QString cartao, nome;
};
// The card holder of a code: none without a customer or with a blank card.
std::optional<TitularCartao> titular(const QString& codigo)
{
    QSqlQuery c = db().exec(QStringLiteral("select nome, cartao from clientes where codigo = ?"), {codigo});
    if (!db().next(c))
        return std::nullopt;
    // A null card reads as an empty text and a card of spaces trims to one, so both count as
    // having no card.
    const QString cartao = c.value(1).toString().trimmed();
    if (cartao.isEmpty())
        return std::nullopt;
    return TitularCartao{cartao, c.value(0).toString().trimmed()};
}
}

void imprimeListagem(const QString& dataIni, const QString& dataFim, Currency deduzir)
{
    RelParceiros::imprimeListagem([&](int destino) {
        // The converted end date serves twice: as the limit of the query and as the "yyyy-mm-dd"
        // date that saldoAnterior() compares with.
        const QString inicio = FormataDataBD(dataIni), fim = FormataDataBD(dataFim);
        ListingRows rows(QStringLiteral("select cliente, punit, quant from movpro "
                                        "where tipo in (?, ?) and data >= ? and data <= ? order by ")
                             + ordemCliente(),
                         {QStringLiteral("FR"), QStringLiteral("VB"), inicio, fim});
        // Tested before comeca(), so an empty range gives the notice without starting a page. A
        // range whose customers are all skipped below still goes on to total().
        if (rows.isEmpty()) {
            MsgBox(SemRegistos);
            return;
        }
        FolhaCartao f(destino, QStringLiteral("Listagem de Mov. de Cartão"), false);
        if (!f.comeca())
            return;
        Currency total;
        AgrupaClientes g = grupos(rows);
        ComprasCliente c;
        while (g.proximo(c)) {
            const auto t = titular(c.codigo);
            // below the amount: nothing printed, the line not used
            if (!t || c.total < deduzir)
                continue;
            // The deduction is tested on the period's purchases alone, then taken off after the
            // carried balance is added. With 40 to deduct, purchases of 50 and 30 carried print
            // 40, while purchases of 35 are skipped even though 35 + 30 passes 40.
            const Currency saldo = c.total + MovCartao::saldoAnterior(c.codigo, fim) - deduzir;
            if (!f.line())
                return;
            f.linha(t->cartao, c.codigo, t->nome, saldo);
            total += saldo;
        }
        f.total(total);
    });
}

// Both dates must equal the stored ones, so a period stored as 1 to 31 is not found by asking for
// 1 to 30. Holders below the deduction appear here too, since the processing stores them with
// nothing taken off.
void imprimeHistorico(const QString& dataIni, const QString& dataFim)
{
    RelParceiros::imprimeListagem([&](int destino) {
        ListingRows rows(QStringLiteral("select cartao, cliente, nome, saldo from wcartao.movcartao "
                                        "where datai = ? and dataf = ? order by saldo desc"),
                         {FormataDataBD(dataIni), FormataDataBD(dataFim)});
        FolhaCartao f(destino, QStringLiteral("Listagem de Mov. de Cartão"), false);
        if (!f.comeca())
            return;
        Currency total;
        while (rows.next()) {
            if (!f.line())
                return;
            const Currency saldo = Currency::fromDb(rows.value(3));
            f.linha(rows.text(0), rows.text(1), rows.text(2), saldo);
            total += saldo;
        }
        f.total(total);
    });
}

void imprimeDiario(const QString& dataIni, const QString& dataFim, bool todos, const QString& cliente)
{
    RelParceiros::imprimeListagem([&](int destino) {
        // There is no filter on tipo here, unlike imprimeListagem(), which reads only FR and VB
        // lines.
        QString sql = QStringLiteral("select cliente, punit, quant from movpro where data >= ? and data <= ?");
        QVariantList binds = {FormataDataBD(dataIni), FormataDataBD(dataFim)};
        if (!todos) {
            // The filter compares the same expression that sorts the rows. The customer code stays
            // a bind and must be appended third, after the two dates, to match the order of the
            // placeholders.
            sql += QStringLiteral(" and %1 = ?").arg(ordemCliente());
            binds << cliente;
        }
        ListingRows rows(sql + QStringLiteral(" order by ") + ordemCliente(), binds);
        if (rows.isEmpty()) {
            MsgBox(SemRegistos);
            return;
        }
        FolhaCartao f(destino, QStringLiteral("Diário de Movimentos de Cartão"), true);
        if (!f.comeca())
            return;
        Currency total;
        qint64 linhas = 0;
        AgrupaClientes g = grupos(rows);
        ComprasCliente c;
        while (g.proximo(c)) {
            const auto t = titular(c.codigo);
            // Customers without a card are dropped before the sums, so neither the total nor the
            // line count includes their movements.
            if (!t)
                continue;
            if (!f.line())
                return;
            f.linha(t->cartao, c.codigo, t->nome, c.total, QString::number(c.linhas));
            total += c.total;
            linhas += c.linhas;
        }
        f.total(total, QString::number(linhas));
    });
}

}
