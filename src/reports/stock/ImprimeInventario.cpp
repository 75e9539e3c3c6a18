/*
 * Prints two stock documents, an inventory map with optional values and a list with two stock
 * figures a product, each inside the callback that imprimeListagem runs with the chosen
 * destination. Both follow one path: run the query, build the sheet with its headings, start it,
 * test the page before each row, print at fixed columns, advance, and finish at the end. The
 * letter size is session state shared by headers and body, so each sheet class settles the size
 * that the lines after its header find. The map also sums its values and closes with stock lines
 * and totals.
 */
#include "reports/stock/ImprimeInventario.h"

#include "common/Arredondamento.h"
#include "common/Mensagens.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "reports/partners/FolhaParceiros.h"

namespace RelStock {

using RelParceiros::FolhaParceiros;

namespace {

// The map's header: the standard one in size 10, the body then in size 8.
class FolhaInventario : public FolhaParceiros {
public:
    using FolhaParceiros::FolhaParceiros;

protected:
    void header(int pagina) override
    {
        sessao().TamanhoLetra = 10;
        cabecalhoPadrao(pagina);
        // The map's totals line sets no size of its own, so when it opens a page it prints in the
        // size left here.
        sessao().TamanhoLetra = 8;
    }
};

// The list's header: the top in size 8, the rules in size 10, the headings in 8.
class FolhaZero : public FolhaParceiros {
public:
    using FolhaParceiros::FolhaParceiros;

protected:
    void header(int pagina) override
    {
        sessao().TamanhoLetra = 8;
        // imprimeZero sets no size for its product lines; they print in the one this call leaves
        // in force.
        cabecalhoTopoNaLetra(pagina);
    }
};

// A quantity of the map: whole, four decimals, in 18 characters.
void quantidade(const ListingFrame& f, double q) { f.amount(100, Arredonda(Currency::fromDouble(q), 0), 4, 2, 3); }
}

void imprimeInventario(const SelecaoInventario& s, const OpcoesInventario& o)
{
    RelParceiros::imprimeListagem([&](int destino) {
        const Currency f = factorAgravamento();
        // Only the starting product is passed, so a selection that keeps no product for another
        // reason goes on and prints a map without product lines.
        if (!haProdutosDesde(s.proIni)) {
            MsgBox(QStringLiteral("Não existem Produtos "));
            return;
        }
        const Consulta c = consultaInventario(s);
        ListingRows linhas(c.sql, c.binds);
        const bool valores = !o.semValores;
        QString legenda1, legenda2;
        if (o.legendas == OpcoesInventario::Legendas::Normal) {
            legenda1 = QStringLiteral("V. P.M.C");
            legenda2 = QStringLiteral("V. P.Tabela");
        } else if (o.legendas == OpcoesInventario::Legendas::Valor) {
            // Vazio meets neither test: both headings stay blank while their figures still print.
            legenda1 = legenda2 = QStringLiteral("Valor");
        }
        // The conditions on the value columns are repeated at the product lines, the stock lines
        // and the totals; a change to one must be made in all, or figures and headings no longer
        // match.
        QList<FolhaParceiros::Cabecalho> cab{{5, QStringLiteral("Codigo")}, {44, QStringLiteral("Descrição")}};
        if (o.quantidade)
            cab.append({120, QStringLiteral("Exist.")});
        if (valores && o.custo)
            cab.append({150, legenda1});
        if (valores && o.tabela)
            cab.append({180, legenda2});
        FolhaInventario folha(destino, QStringLiteral("Mapa de Inventário"), 48, cab);
        if (!folha.comeca())
            return;
        Currency totalCusto, totalTabela;
        // the name ends where the next figure printed can begin: a quantity's
        // field from 100 holds up to seven whole places and four decimals at
        // its right, the amounts' fields begin at 140 and 170
        const int fimNome = o.quantidade ? 106 : valores && o.custo ? 140 : valores && o.tabela ? 170 : 200;
        const int codigo = linhas.column(QStringLiteral("codigo"));
        const int nome = linhas.column(QStringLiteral("nome"));
        const int stock = linhas.column(QStringLiteral("stock"));
        const int precMedio = linhas.column(QStringLiteral("prec_medio"));
        const int ptab = linhas.column(QStringLiteral("ptab"));
        while (linhas.next()) {
            if (!folha.line())
                return;
            const double st = linhas.number(stock);
            sessao().TamanhoLetra = 8;
            folha.text(0, linhas, codigo);
            // the surcharge multiplies the quantity when the table values are asked for
            if (o.quantidade)
                quantidade(folha, o.tabela ? st * f.toDouble() : st);
            if (!linhas.isNull(nome))
                folha.textTo(39, fimNome, linhas, nome);
            // The cost takes the bare stock and only the table value takes the factor. With a
            // stock of 10, an average price of 2, a table price of 3 and a factor of 1.5, custo is
            // 20 and tabela is 45, while the quantity prints as 15 if o.tabela is set.
            const Currency custo = Currency::fromDbDouble(linhas.number(precMedio)) * st;
            const Currency tabela = (Currency::fromDbDouble(linhas.number(ptab)) * st) * f.toDouble();
            if (valores && o.custo)
                folha.amount(140, custo);
            if (valores && o.tabela)
                folha.amount(170, tabela);
            // Summed even when the columns are off; the options are applied again where the totals
            // print.
            totalCusto += custo;
            totalTabela += tabela;
            folha.advance();
        }
        // The lines after the products stay on the product lines' page, unless
        // the paper is too short for them.
        const bool curto = folha.breakDepth() < 265;
        // On paper long enough this answers true without calling line(), so no page can open
        // before the totals. A breakDepth() of 264 takes the page test, 265 does not.
        auto cabe = [&] { return !curto || folha.line(); };
        // Prints one stock line and adds it to both totals, but does not advance: the caller must
        // already stand on a free line and have called cabe. No factor is applied here to the
        // figures received.
        auto linhaExistencia = [&](const Existencia& e, const QString& texto) {
            sessao().TamanhoLetra = 8;
            if (o.quantidade)
                quantidade(folha, e.quantidade);
            folha.text(39, texto);
            if (valores && o.custo)
                folha.amount(140, e.custo);
            if (valores && o.tabela)
                folha.amount(170, e.venda);
            totalCusto += e.custo;
            totalTabela += e.venda;
        };
        if (o.molduras) {
            const Existencia e = moldurasEmStock(o.dataBD);
            if (!cabe())
                return;
            linhaExistencia(e, QStringLiteral("Molduras em Stock "));
        }
        if (o.envelopes) {
            const Existencia e = envelopesEmStock(o.dataBD);
            // Moves off the molduras line; when that one is not asked for, this leaves a blank
            // line after the products.
            folha.advance();
            if (!cabe())
                return;
            linhaExistencia(e, QStringLiteral("Envelopes em Stock "));
        }
        // linhaExistencia leaves the position on its own line, so this step both clears it and
        // sets the totals apart.
        folha.advance(6);
        if (valores) {
            if (!cabe())
                return;
            folha.text(80, QStringLiteral("TOTAIS......."));
            if (o.custo)
                folha.amount(140, totalCusto);
            if (o.tabela)
                folha.amount(170, totalTabela);
        }
        folha.finish();
    });
}

void imprimeZero(const SelecaoZero& s)
{
    RelParceiros::imprimeListagem([&](int destino) {
        const Consulta c = consultaZero(s);
        ListingRows linhas(c.sql, c.binds);
        FolhaZero folha(destino, QStringLiteral("Listagem de Prod em Falta na Loja"), 58,
                        {{0, QStringLiteral("Produto")},
                         {30, QStringLiteral("Descrição do Produto")},
                         {120, QStringLiteral("Exis.Arm")},
                         {150, QStringLiteral("Exis.Loja")}});
        folha.busyCursor = false;
        if (!folha.comeca())
            return;
        const int codigo = linhas.column(QStringLiteral("codigo"));
        const int nome = linhas.column(QStringLiteral("nome"));
        const int origem = linhas.column(QStringLiteral("origem"));
        const int destinoLoja = linhas.column(QStringLiteral("destino"));
        const int imprime = linhas.column(QStringLiteral("imprime"));
        while (linhas.next()) {
            // the page test comes before every product read, printed or not
            // (the query leaves out those that could not change it)
            if (!folha.line())
                return;
            // A row skipped here does not advance, so the next one takes the same line, but a page
            // opened by its test stays open.
            if (linhas.number(imprime) == 0)
                continue;
            const double o = linhas.number(origem);
            const double d = linhas.number(destinoLoja);
            folha.text(0, linhas, codigo);
            folha.text(30, linhas, nome, 40);
            folha.quantity(120, o, FormaNumero::Simples4);
            folha.quantity(150, d, FormaNumero::Simples4);
            folha.advance();
        }
        folha.finish();
    });
}

}
