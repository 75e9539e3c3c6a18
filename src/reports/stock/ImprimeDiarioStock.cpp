/*
 * Prints the stock movements journal for one selection. The lines come from a single query already
 * in printing order; the product group rule is applied here, line by line, as they are read. Each
 * line printed adds to a running total of either value or quantity, which the page object writes
 * at the foot of each full page and the run writes once more after the last line.
 */
#include "reports/stock/ImprimeDiarioStock.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "platform/Currency.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "reports/partners/FolhaParceiros.h"

namespace RelStock {

using RelParceiros::FolhaParceiros;

namespace {

// The journal's page: the header in size 10, the body in 8; a full page
// ends with the running total carried, which the next page does not repeat.
class FolhaDiario : public FolhaParceiros {
public:
    FolhaDiario(int destino, const SelecaoDiarioStock& s)
        : FolhaParceiros(destino, QStringLiteral("Diário de Movimentos de Stocks"), 43, cabecalhos(s)),
          m_valores(s.valores)
    {
        letraCabecalho = 10;
        letraCorpo = 8;
    }
    // Only one of the two grows in a run, chosen by the selection's `valores`; the other stays
    // unused.
    Currency totalValor, totalQuant;

    // The total at `yTotal`, after its label.
    void total(int yTotal, const QString& rotulo) const
    {
        // Serves both the carried total and the final one. The places 145 and 160 are those of the
        // amount and the quantity in the rows, so the total falls under its column.
        textAt(yTotal, 80, rotulo);
        if (m_valores)
            amountAt(yTotal, 145, totalValor);
        else
            textAt(yTotal, 160, TextoSimples(totalQuant.toDouble()));
    }

protected:
    void footer(bool last) override
    {
        // On the last page the run prints the final total itself, so a carried one here would
        // repeat it.
        if (!last)
            total(y() + 4, QStringLiteral("a Transportar.:"));
    }

private:
    // Static because it is called to build an argument of the base constructor, before any member
    // of this class exists. Its heading for the value or quantity column must follow the same
    // choice as consultaDiarioStock().
    static QList<Cabecalho> cabecalhos(const SelecaoDiarioStock& s)
    {
        QList<Cabecalho> c{{0, QStringLiteral("Data")},
                           {20, QStringLiteral("Ti")},
                           {27, QStringLiteral("Número")},
                           {47, QStringLiteral("Codigo")},
                           {80, QStringLiteral("Descrição")}};
        if (s.valores)
            c.append({160, s.precoCusto ? QStringLiteral("Custo") : QStringLiteral("Venda")});
        else
            c.append({155, QStringLiteral("Quant")});
        c.append({175, QStringLiteral("Armazem")});
        return c;
    }
    bool m_valores;
};

}

void imprimeDiarioStock(const SelecaoDiarioStock& s)
{
    RelParceiros::imprimeListagem([&](int destino) {
        // With the type box clear and every type field blank, the query would hold an empty "in
        // ()", so the run stops before building it.
        if (!s.todosTipos && tiposEscolhidos(s).isEmpty()) {
            MsgBox(QStringLiteral("Tem que Seleccionar um tipo de Movimento!"), {}, Icone::Erro);
            return;
        }
        const Consulta c = consultaDiarioStock(s);
        ListingRows linhas(c.sql, c.binds);
        if (linhas.isEmpty()) {
            MsgBox(QStringLiteral("Não existem movimentos neste intervalo de Datas "));
            return;
        }
        // the continuous paper, left so for the documents that follow
        sessao().TipoPapel = 1;
        // Created only after the lines are known to exist, so an empty range ends with the message
        // alone.
        FolhaDiario folha(destino, s);
        if (!folha.comeca())
            return;
        // a line from 265 down goes to the next page, 54 lines a page
        folha.depth = 265;
        // Column positions are looked up once, ahead of the loop. The query returns either quant
        // or valor, so only the one that matches `valores` may be read below.
        const int data = linhas.column(QStringLiteral("data"));
        const int tipo = linhas.column(QStringLiteral("tipo"));
        const int numero = linhas.column(QStringLiteral("numero"));
        const int produto = linhas.column(QStringLiteral("produto"));
        const int nomep = linhas.column(QStringLiteral("nomep"));
        const int quant = linhas.column(QStringLiteral("quant"));
        const int cValor = linhas.column(QStringLiteral("valor"));
        const int armazem = linhas.column(QStringLiteral("armazem"));
        // every product taken: no code made into a text to be asked about
        const bool todos = s.regraGrupo == SelecaoDiarioStock::Grupo::Todos;
        while (linhas.next()) {
            // A line the group rule refuses is passed over before line(), so it takes no room and
            // adds nothing to the total.
            if (!todos && !tomaLinha(s, linhas.text(produto)))
                continue;
            // Asked before the line is added to the total, so the amount carried at a page break
            // covers only lines already printed.
            if (!folha.line())
                return;
            sessao().TamanhoLetra = 8;
            // a line without a date has its field all the same, blank
            if (!folha.date(0, linhas.text(data)))
                folha.text(0, QString());
            folha.text(20, linhas, tipo);
            folha.text(27, linhas, numero);
            folha.text(47, linhas, produto);
            folha.text(80, linhas, nomep, 30);
            if (s.valores) {
                // The same Currency is printed and summed, so the total is exactly the sum of the
                // amounts handed to the rows.
                const Currency v = Currency::fromDbDouble(linhas.number(cValor));
                folha.amount(145, v);
                folha.totalValor += v;
            } else {
                // The quantity is printed as read but summed as Currency, which keeps binary
                // fractions from piling up over a long journal.
                const double q = linhas.number(quant);
                folha.quantity(160, q, FormaNumero::Simples);
                folha.totalQuant += Currency::fromDouble(q);
            }
            folha.text(175, linhas, armazem);
            folha.advance();
        }
        // Must precede finish(), and is printed even when the group rule refused every line, then
        // with a total of zero.
        folha.total(folha.y() + 4, QStringLiteral("TOTAL.........:"));
        folha.finish();
    });
}

}
