/*
 * Prints the two supplier listings of the settlement. One has its own query on `transaf`, its own
 * question and its own handling of failures; the other gives its body to imprimeListagem, which
 * supplies the destination. Both ask line() before a row and advance after it, take 259 as the
 * last usable line, and reach finish() only when the rows have run out.
 */
#include "reports/partners/ImprimeLiquidacao.h"

#include "common/Arredondamento.h"
#include "common/Mensagens.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"
#include "reports/partners/FolhaParceiros.h"
#include "reports/partners/LiquidacaoFornecedores.h"

#include <algorithm>

namespace RelParceiros {

namespace {
// No line at 260 mm or below, nor below a shorter paper's depth.
constexpr int UltimaLinhaLiquidacao = 259;
}

void ImpTransaF()
{
    const int destino = PerguntaDestino();
    if (destino != Destino::Ecran && destino != Destino::Impressora)
        return;
    try {
        // The loop reads these fields by position (0 code, 1 name, 2 cost), so the order of the
        // select list must not change alone.
        ListingRows linhas(QStringLiteral("select fornecedor, nomef, vcusto from %1 order by fornecedor")
                               .arg(Sql::nome(QStringLiteral("transaf"))));
        FolhaParceiros f(destino, QStringLiteral("Listagem de Pagamentos as Fornecedores"), 18,
                          {{5, QStringLiteral("Codigo")},
                           {44, QStringLiteral("Nome do Fornecedor")},
                           {130, QStringLiteral("Valor Custo")}});
        // the header in size 10 on every page
        f.letraCabecalho = 10;
        if (!f.comeca())
            return;
        // The constant is the last line allowed while depth is the first one refused, hence the 1
        // added: the limit becomes 260, but a sheet whose depth is already 200 keeps 200.
        f.depth = std::min(f.depth, UltimaLinhaLiquidacao + 1);
        Currency total;
        while (linhas.next()) {
            if (!f.line())
                return;
            const QString fornecedor = linhas.text(0);
            if (!fornecedor.isEmpty())
                f.text(0, fornecedor);
            const QString nome = linhas.text(1);
            if (!nome.isEmpty()) {
                // The letter size belongs to the session, not to the call: it is lowered for the
                // name alone and put back to 10 before the amount and the next row's code.
                sessao().TamanhoLetra = 8;
                f.text(39, nome);
                sessao().TamanhoLetra = 10;
            }
            // Rounded before it is added, so the total agrees with the printed column: where 1.004
            // prints as 1.00, two such rows total 2.00 and not 2.008.
            const Currency custo = Arredonda(Currency::fromDbDouble(linhas.number(2)), 2, 0);
            f.amount(110, custo, 2, 2, 3);
            total += custo;
            f.advance();
        }
        // Both calls add the 7 to the same y, as the sheet is not advanced between them; label and
        // amount share one line.
        f.textAt(f.y() + 7, 70, QStringLiteral("TOTAL ......."));
        f.amountAt(f.y() + 7, 110, total, 2, 2, 3);
        f.finish();
    } catch (const Erro& e) {
        // the frame, gone with the failure, dropped the unfinished document
        MostraErro(e);
    }
}

void ImpPagForDis()
{
    imprimeListagem([](int destino) {
        // The query and its order come from two functions, joined here by the space that keeps
        // their words apart.
        ListingRows linhas(consultaPagForDis() + QLatin1Char(' ') + ordemPagForDis());
        FolhaParceiros f(destino, QStringLiteral("Listagem de Pagamentos as Fornecedores"), 18,
                          {{0, QStringLiteral("Forne.")},
                           {18, QStringLiteral("Codigo e Descrição do Produto")},
                           {140, QStringLiteral("Quantidade")},
                           {170, QStringLiteral("Valor Custo")}});
        if (!f.comeca(UltimaLinhaLiquidacao))
            return;
        // the body's size stays in force for the headers of the later pages
        sessao().TamanhoLetra = 8;
        const int fornecedor = linhas.column(QStringLiteral("fornecedor"));
        const int produto = linhas.column(QStringLiteral("produto"));
        const int nome = linhas.column(QStringLiteral("nomep"));
        const int quant = linhas.column(QStringLiteral("quant"));
        const int custo = linhas.column(QStringLiteral("vcusto"));
        while (linhas.next()) {
            if (!f.line())
                return;
            f.text(0, linhas.text(fornecedor));
            f.text(18, linhas.text(produto));
            f.text(55, linhas.text(nome));
            f.quantity(140, linhas.number(quant), FormaNumero::Agrupado, 2);
            f.amount(170, Currency::fromDbDouble(linhas.number(custo)));
            f.advance();
        }
        f.finish();
    });
}

}
