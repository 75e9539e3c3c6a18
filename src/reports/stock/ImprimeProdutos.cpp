/*
 * Prints the product list from one query, inside the callback that imprimeListagem runs with the
 * chosen destination. After the empty check, each row goes through a page test, up to three
 * columns and an advance. The price heading comes from the same s.tipoPreco that the query
 * receives within s.
 */
#include "reports/stock/ImprimeProdutos.h"

#include "common/Mensagens.h"
#include "platform/Currency.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "reports/partners/FolhaParceiros.h"

namespace RelStock {

void imprimeProdutos(const SelecaoProdutos& s)
{
    RelParceiros::imprimeListagem([&s](int destino) {
        const Consulta c = consultaProdutos(s);
        ListingRows linhas(c.sql, c.binds, ListingRows::Plano::PelaOrdem);
        // the product file asked whether it is empty only when the selection
        // gave nothing: a selection of none prints its empty list
        if (linhas.isEmpty() && semProdutos()) {
            MsgBox(QStringLiteral("Não existem Produtos "));
            return;
        }
        RelParceiros::FolhaParceiros f(destino, QStringLiteral("Listagem de Produtos"), 48,
                                       {{5, QStringLiteral("Codigo")},
                                        {44, QStringLiteral("Descrição")},
                                        {150, tipoPreco(s.tipoPreco).titulo}});
        if (!f.comeca())
            return;
        sessao().TamanhoLetra = 10;
        const int codigo = linhas.column(QStringLiteral("codigo"));
        const int nome = linhas.column(QStringLiteral("nome"));
        const int preco = linhas.column(QStringLiteral("preco"));
        while (linhas.next()) {
            // Tested before printing, so a new page opens only when there is a product to put on
            // it.
            if (!f.line())
                break;
            // a missing name or price prints nothing in its column
            sessao().TamanhoLetra = 10;
            f.text(0, linhas, codigo);
            sessao().TamanhoLetra = 8;
            if (!linhas.isNull(nome))
                f.text(39, linhas, nome);
            // Kept outside both null tests: the size is session state, and without this the price
            // would print in the name's 8.
            sessao().TamanhoLetra = 10;
            if (!linhas.isNull(preco))
                f.amount(140, Currency::fromDbDouble(linhas.number(preco)));
            f.advance();
        }
        f.finish();
    });
}

}
