/*
 * Prints the stored order proposal with a variable set of figure columns. The table `Colunas` ties
 * each column's field, title and positions to the index used in ListagemProposta::colunas, so the
 * header and the rows leave out the same columns. The rows are read before the destination is
 * asked for, and then go through the begin, line, advance and finish cycle of ListingFrame. Font
 * name, size and bold are session state that the header and the rows each set for themselves.
 */
#include "reports/frames/ImprimeProposta.h"

#include "common/TrataErro.h"
#include "platform/Currency.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "reports/frames/Encomendas.h"

#include <algorithm>

namespace RelMolduras {

namespace {
struct ColunaProposta {
    const char* campo;
    const char* cabecalho;
    int xCabecalho;
    int xFigura;
};
// The order must match that of ListagemProposta::colunas, since the loops use one index for both.
const ColunaProposta Colunas[5] = {
    {"EncStockMinimo", "Stock Min.", 70, 71}, {"EncQuantidade", "Quant.", 100, 95},
    {"EncEncAnterior", "Enc.Ant.", 120, 118}, {"EncExistencia", "Exist.", 145, 139},
    {"EncEncomenda", "Encomenda", 170, 172},
};

void letra(const char* nome, double tamanho)
{
    sessao().NomeLetra = QString::fromLatin1(nome);
    sessao().TamanhoLetra = tamanho;
}

class FolhaProposta : public ListingFrame {
public:
    FolhaProposta(int destino, const ListagemProposta& l) : ListingFrame(destino), m_l(l)
    {
        firstLine = 43;
        lineStep = 6;
        // The rows stand at 43, 49 and so on up to 127, the fifteenth; the next would fall at 133,
        // which opens a new page.
        depth = 133;  // 15 products a page, whatever the paper
    }

protected:
    // CabEncProdutos
    void header(int pagina) override
    {
        // Blank boxes are dropped first, so that joining them leaves no stray commas: two filled
        // boxes out of six give two names and one comma.
        QStringList nomes;
        for (const QString& d : m_l.descricoes)
            if (!d.trimmed().isEmpty())
                nomes << d;
        letra("Arial", 14);
        sessao().LetraNegrito = true;
        textAt(5, 10, QStringLiteral("K O R A   7"));
        sessao().TamanhoLetra = 12;
        textAt(15, 5, QStringLiteral("Encomenda de Produtos"));
        sessao().TamanhoLetra = 10;
        textAt(20, 5, nomes.join(QStringLiteral(", ")));
        textAt(26, 5, QStringLiteral("Data de Emissão :") + issued().date().toString(QStringLiteral("dd-MM-yyyy")));
        textAt(26, 174, QStringLiteral("Página: ") + QString::number(pagina));
        ImpLinha(destino(), 33, 5, 33, 190, 1);
        textAt(35, 5, QStringLiteral("N/COD"));
        textAt(35, 40, QStringLiteral("PRODUTO"));
        for (int c = 0; c < 5; ++c)
            if (m_l.colunas[c])
                textAt(35, Colunas[c].xCabecalho, QString::fromUtf8(Colunas[c].cabecalho));
        sessao().TamanhoLetra = 10;
        sessao().LetraNegrito = false;
        ImpLinha(destino(), 41, 5, 41, 190, 1);
    }

private:
    // A reference, not a copy: the listing must outlive the sheet. It does in imprimeProposta(),
    // where the sheet is a local and the listing a parameter.
    const ListagemProposta& m_l;
};
}

void imprimeProposta(const ListagemProposta& l)
{
    tenta([&] {
        const ConsultaProdutos c = consultaListagemProposta(l.familias, l.soPositivos);
        ListingRows linhas(c.completa(), c.binds);
        const int destino = PerguntaDestino();
        if (destino == 0)
            return;
        // narrow columns of figures cut the name; it ends where the first
        // figure printed begins
        const bool estreito = l.colunas[0] || l.colunas[1];
        // 190 is also the right end of the ruled lines, and stays when no column is chosen. With
        // all five columns the name ends at 71; with only "Enc.Ant." and "Encomenda" it ends at
        // 118.
        int fimNome = 190;
        for (int k = 0; k < 5; ++k)
            if (l.colunas[k])
                fimNome = std::min(fimNome, Colunas[k].xFigura);
        const int codigo = linhas.column(QStringLiteral("Codigo"));
        const int nome = linhas.column(QStringLiteral("NOME"));
        int campo[5];
        for (int k = 0; k < 5; ++k)
            campo[k] = linhas.column(QLatin1String(Colunas[k].campo));

        FolhaProposta f(destino, l);
        f.setIssued(Relogio::agora());
        letra("Arial", 10);
        if (!f.begin())
            return;
        while (linhas.next()) {
            if (!f.line())
                return;
            // The letter is set anew on each row, after line(): the previous row ended in Courier
            // New, and a header just printed leaves Arial 10 without bold.
            sessao().LetraNegrito = true;
            sessao().NomeLetra = QStringLiteral("Arial");
            if (estreito) {
                sessao().TamanhoLetra = 8;
                f.textTo(5, 40, linhas.text(codigo));
                f.textTo(40, fimNome, linhas.text(nome).left(20));
            } else {
                sessao().TamanhoLetra = 10;
                f.textTo(5, 40, linhas.text(codigo));
                sessao().TamanhoLetra = 11;
                f.textTo(40, fimNome, linhas.text(nome));
            }
            letra("Courier New", estreito ? 10 : 11);
            for (int k = 0; k < 5; ++k) {
                const Currency v = Currency::fromDbDouble(linhas.number(campo[k]));
                // A figure of zero is left blank even when its column is chosen.
                if (l.colunas[k] && v != Currency())
                    f.amount(Colunas[k].xFigura, v, 2, 2, 1);
            }
            f.advance();
            // y() already points at the next row, so the rule falls 1 above it: at 48 after a
            // first row at 43.
            ImpLinha(destino, f.y() - 1, 5, f.y() - 1, 190, 1);
        }
        // The rows leave bold on in the session, where it would carry over to whatever is printed
        // next.
        sessao().LetraNegrito = false;
        f.finish();
    });
}

}
