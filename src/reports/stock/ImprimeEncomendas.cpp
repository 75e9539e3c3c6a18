/*
 * Prints the list of products to order from one supplier and, if the user agreed, clears their
 * marks afterwards. The question about clearing comes before the first page, but its answer is
 * only acted on once the document has been finished. The rows come ready in the list passed in,
 * and the codes printed are gathered on the way to tell limpaMarcas() which marks to clear.
 */
#include "reports/stock/ImprimeEncomendas.h"

#include "common/Alert.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "reports/partners/FolhaParceiros.h"

namespace RelStock {

namespace {
// The header of every page in bold, in the size in force.
class FolhaMapaEnc : public RelParceiros::FolhaParceiros {
public:
    using FolhaParceiros::FolhaParceiros;

protected:
    // Bold is set again for each page, so the header does not depend on what the rows before it
    // left in force.
    void header(int pagina) override
    {
        sessao().LetraNegrito = true;
        cabecalhoPadrao(pagina);
    }
};
}

QString textoQuantidade(Currency quantidade) { return TextoSimples4(quantidade.toDouble()); }

void ImprimeMapaEnc(const QList<LinhaEncomenda>& linhas, const QString& fornecedor, const QString& fornecedorD)
{
    RelParceiros::imprimeListagem([&](int destino) {
        // Only an answer of 1 counts as consent; with another answer the list is printed and the
        // marks stay.
        const bool limpa = Pergunta(QStringLiteral("Eliminar"),
                                    QStringLiteral("Pretende Eliminar a Lista de Produtos a Encomendar das Molduras"),
                                    QStringLiteral("Eliminar")) == 1;
        FolhaMapaEnc f(destino, QStringLiteral("Listagem de Encomendas a Fornecedores"), 18,
                       {{5, QStringLiteral("Codigo")}, {44, QStringLiteral("Descrição")}, {140, QStringLiteral("A Encomendar")}});
        f.selecao = QStringLiteral("Fornecedor:") + fornecedor + QStringLiteral("  ") + fornecedorD;
        f.xSelecao = 5;
        f.setIssued(Relogio::agora());
        if (!f.begin())
            return;
        f.depth = 260;
        sessao().TamanhoLetra = 10;
        sessao().LetraNegrito = true;
        QStringList impressos;
        for (const LinhaEncomenda& l : linhas) {
            // Leaving here skips finish() and the clearing, so a run that stops halfway keeps
            // every mark.
            if (!f.line())
                return;
            // The code and the quantity are in size 10 and the name in 8, so the size is set
            // before each.
            sessao().TamanhoLetra = 10;
            f.text(0, l.codigo);
            sessao().TamanhoLetra = 8;
            f.text(39, l.nome);
            sessao().TamanhoLetra = 10;
            f.text(140, textoQuantidade(l.quantidade));
            f.text(160, QStringLiteral("_______"));
            f.advance(4);
            // Gathered after the row is written, so a code enters only when its line has been
            // printed.
            impressos << l.codigo;
        }
        // the marks go only once the list is on paper (or on the screen) whole
        if (f.finish() && limpa)
            limpaMarcas(impressos);
    });
}

}
