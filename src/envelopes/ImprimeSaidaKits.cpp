/*
 * Prints the gathered kit components, one row each, with the need beside the stock in two
 * warehouses. ImpSaidaKits walks the query and the sheet supplies the heading at each page break.
 * The rows rely on the letter size the header leaves behind, so the two must be changed together.
 */
#include "envelopes/ImprimeSaidaKits.h"

#include "common/Codigos.h"
#include "envelopes/SaidaKits.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/ListingFrame.h"
#include "stock/Stock.h"

namespace Envelopes {

namespace {

// A stock as printed: a blank before it when it is not negative.
QString stock(double v) { return (v < 0 ? QString() : QStringLiteral(" ")) + TextoSimples(v); }

class FolhaSaidas : public ListingFrame {
public:
    FolhaSaidas(int destino, const CabecalhoSaidas& c) : ListingFrame(destino), m_c(c)
    {
        // Rows fall at 50, 54 and so on up to 130; the next, at 134, would pass the depth set
        // below.
        firstLine = 50;
        lineStep = 4;
        // 21 lines a page, y 50 to 130, whatever the paper
        depth = 132;
        setIssued(Relogio::agora());
    }

protected:
    void header(int pagina) override
    {
        sessao().LetraNegrito = false;
        // The size stays at 10 for the rows that follow; no later line of the header changes it.
        sessao().TamanhoLetra = 10;
        const QString traco(180, QLatin1Char('-'));
        textAt(0, 90, QStringLiteral("K O R A   7"));
        textAt(10, 48, QStringLiteral("--------->  Listagem de Saidas (Kits)  <--------"));
        textAt(20, 65, QStringLiteral(" De : ") + m_c.data);
        // The moment is set once in the constructor, so the pages of one listing show the same
        // time however long the printing takes.
        textAt(30, 5, QStringLiteral("Data de Emissão :") + FormataData(issued().date()) + QLatin1Char(' ') +
                          issued().time().toString(QStringLiteral("hh:mm")));
        textAt(30, 150, QStringLiteral("Página:"));
        textAt(30, 170, QString::number(pagina));
        textAt(35, 0, traco);
        textAt(40, 5, QStringLiteral("Codigo"));
        textAt(40, 44, QStringLiteral("Descrição"));
        textAt(40, 130, QStringLiteral("Quant"));
        // the store room's name kept to its column, before the shop's
        textAtTo(40, 150, 180, QStringLiteral("Ex.") + m_c.nomeOrigem);
        textAt(40, 180, QStringLiteral("Ex.") + m_c.nomeDestino);
        textAt(45, 0, traco);
    }

private:
    CabecalhoSaidas m_c;
};

}

void ImpSaidaKits(int destino, const CabecalhoSaidas& c)
{
    // Opened before the document begins, so the query comes ahead of any page.
    ListingRows linhas(consultaComponentes());
    FolhaSaidas f(destino, c);
    if (!f.begin())
        return;
    while (linhas.next()) {
        // False means the document has ended, and the run leaves without finish().
        if (!f.line())
            return;
        const QString produto = linhas.text(0);
        f.text(0, produto);
        // Smaller letters for the description alone, cut to 45 characters; the size goes back to
        // 10 before the figures.
        sessao().TamanhoLetra = 8;
        f.text(35, linhas.text(1).left(45));
        sessao().TamanhoLetra = 10;
        f.text(130, TextoSimples(linhas.value(2).toDouble()));
        // Both stocks are asked for while printing, so they are those of this moment and not of
        // when the components were gathered.
        f.text(150, stock(StockProduto(produto, c.origem)));
        f.text(180, stock(StockProduto(produto, c.destino)));
        f.advance();
    }
    f.finish();
}

}
