/*
 * Prints up to three listings from one gathered collection, walking it once for each and letting
 * pertence pick the rows. imprimeMovEnvelopes asks for the destination, gathers the lines and
 * passes them to imprimeLinhasMovEnvelopes, which drives the sheet. The running totals live in the
 * sheet itself, because its header and footer print them when a page breaks in the middle of a
 * listing. The flag transporta tells header and footer whether such a listing is under way, so it
 * must be set and cleared at the right moments around each page change.
 */
#include "envelopes/ImprimeMovEnvelopes.h"

#include <QCursor>

#include "common/Ampulheta.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/ListingFrame.h"

namespace Envelopes {

namespace {

// The pages of the three listings in one document: the header with the
// column headings the options keep, the totals carried at each page break.
class FolhaMovEnvelopes : public ListingFrame {
public:
    FolhaMovEnvelopes(int destino, const OpcoesMovEnvelopes& o) : ListingFrame(destino), m_o(o)
    {
        firstLine = 50;
        lineStep = 4;
        busyCursor = false;  // the run holds the hourglass from the collection on
    }

    QString titulo;
    bool transporta = false;  // a listing is printing: a break carries its totals
    Currency quant, venda, custo;

    // Serves the page carry and the closing total alike, at the same columns as the rows. It
    // leaves bold switched off.
    void totais(const QString& rotulo)
    {
        sessao().LetraNegrito = true;
        text(35, rotulo);
        amount(110, quant);
        if (m_o.verVenda)
            amount(140, venda);
        if (m_o.verCusto)
            amount(170, custo);
        sessao().LetraNegrito = false;
    }

protected:
    void header(int pagina) override
    {
        Sessao& s = sessao();
        s.LetraNegrito = true;
        s.TamanhoLetra = 12;
        textAt(0, 5, QStringLiteral("K O R A   7"));
        s.TamanhoLetra = 10;
        textAt(10, 5, titulo);
        s.LetraNegrito = false;
        textAt(20, 5, QStringLiteral("De : ") + m_o.textoDataIni + QStringLiteral(" a ") + m_o.textoDataFim);
        textAt(30, 5, QStringLiteral("Data de Emissão :") + Relogio::hoje().toString(QStringLiteral("dd-MM-yyyy")));
        textAt(30, 150, QStringLiteral("Página:"));
        textAt(30, 170, QString::number(pagina));
        const QString regra(180, QLatin1Char('-'));
        textAt(35, 0, regra);
        textAt(40, 0, QStringLiteral("Codigo"));
        textAt(40, 35, QStringLiteral("Descrição"));
        textAt(40, 125, QStringLiteral("Quant"));
        if (m_o.verVenda)
            textAt(40, 146, QStringLiteral("V. Tabela"));
        if (m_o.verCusto)
            textAt(40, 180, QStringLiteral("V. Custo"));
        textAt(45, 0, regra);
        s.TamanhoLetra = 8;
        setY(50);
        // True only when the page continues a listing; the carried totals then take the first line
        // and the rows start below it.
        if (transporta) {
            totais(QStringLiteral("Transporte ........"));
            advance(6);
        }
    }
    void footer(bool last) override
    {
        // The last page and the change from one listing to the next carry nothing.
        if (last || !transporta)
            return;
        advance(2);
        totais(QStringLiteral("A Transportar..............."));
    }

private:
    // A reference, so the options must outlive the sheet; imprimeLinhasMovEnvelopes keeps both
    // within one call.
    const OpcoesMovEnvelopes& m_o;
};

enum class Parte { Produtos, Componentes, Kits };

// The key's first letter matters only when Kit is 1: "K12" is then a kit and "12" a component.
// With Kit 0 the line is a product even if its code begins with K, and any other value of Kit
// falls in no listing.
bool pertence(const CEnvelope& l, Parte p)
{
    const bool chaveKit = l.Produto.startsWith(QLatin1Char('K'));
    switch (p) {
    case Parte::Produtos: return l.Kit == 0;
    case Parte::Componentes: return l.Kit == 1 && !chaveKit;
    case Parte::Kits: return l.Kit == 1 && chaveKit;
    }
    return false;
}

// One listing from the top of a page; false when the document has ended.
bool imprimeParte(FolhaMovEnvelopes& f, const CCEnvelopes& linhas, Parte p, const OpcoesMovEnvelopes& o)
{
    f.quant = f.venda = f.custo = Currency();
    // Set after the listing's first page has begun; earlier, that page's header would print a
    // carry of zero.
    f.transporta = true;
    for (const auto& l : linhas) {
        if (!pertence(*l, p))
            continue;
        // May break the page, which prints the carry and changes letter size and bold, so both are
        // set again for the row.
        if (!f.line())
            return false;
        sessao().TamanhoLetra = 8;
        sessao().LetraNegrito = false;
        // a kit prints its own code, without the mark of the key
        f.text(0, p == Parte::Kits ? l->Produto.mid(1) : l->Produto);
        f.text(35, l->Descricao.left(45));
        f.amount(110, l->Quant);
        if (o.verVenda)
            f.amount(140, l->PUnit);
        if (o.verCusto)
            f.amount(170, l->PMC);
        // Added after line(), so a carry covers just the rows already printed. With 5 and 3
        // printed and the break at the third row, the carry says 8 and the third is added on the
        // new page. Sale and cost are added up even when their columns are hidden.
        f.quant += l->Quant;
        f.venda += l->PUnit;
        f.custo += l->PMC;
        f.advance();
    }
    // Cleared before the next newPage(), so the page that ends a listing gets no carry under its
    // total.
    f.transporta = false;
    f.advance(2);
    f.totais(QStringLiteral("TOTAIS..............."));
    return true;
}

}

void imprimeLinhasMovEnvelopes(int destino, const CCEnvelopes& linhas, const OpcoesMovEnvelopes& o)
{
    FolhaMovEnvelopes f(destino, o);
    f.setIssued(Relogio::agora());
    f.titulo = QStringLiteral("Listagem de Produtos em Envelopes");
    if (!f.begin())
        return;
    f.depth = sessao().LimitePagina - 13;
    if (!imprimeParte(f, linhas, Parte::Produtos, o))
        return;
    if (o.criterios.incluirKits) {
        // The title changes before newPage() because the header prints it as the page begins.
        f.titulo = QStringLiteral("Listagem de Produtos em envelopes (composição dos Kits)");
        if (!f.newPage() || !imprimeParte(f, linhas, Parte::Componentes, o))
            return;
        f.titulo = QStringLiteral("Produtos em envelopes (Kits)");
        if (!f.newPage() || !imprimeParte(f, linhas, Parte::Kits, o))
            return;
    }
    f.finish();
}

void imprimeMovEnvelopes(const OpcoesMovEnvelopes& o, const std::function<void(const QString&)>& progresso)
{
    const int destino = PerguntaDestino(QStringLiteral("Imprimir"), QStringLiteral("Tipo de Listagem Pretendida"));
    // No destination chosen: the run ends before anything is read.
    if (destino == 0)
        return;
    tenta([&] {
        Ampulheta ampulheta;
        int lidas = 0;
        const CCEnvelopes linhas = LinhasMovEnvelopes(o.criterios, progresso, &lidas);
        // The empty text wipes the last progress shown. The function may be empty, hence the test.
        if (progresso)
            progresso(QString());
        // The test is on the count of what was read, not on the collection: if something was read
        // but no line resulted, the listing still prints with zero totals.
        if (lidas == 0) {
            MsgBox(QStringLiteral("Não existem Registos !"), {}, Icone::Erro);
            return;
        }
        imprimeLinhasMovEnvelopes(destino, linhas, o);
    });
}

}
