#include "reports/stock/ImprimeVendas.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "platform/Currency.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "reports/cash/DiarioCaixa.h"
#include "reports/partners/FolhaParceiros.h"
#include "reports/stock/VendasDia.h"

#include <cmath>

namespace RelStock {

using RelParceiros::FolhaParceiros;

namespace {
// The sales listing's page: the top in the size in force (10 on the first
// page, 8 after), the rules in 10, the headings in 8; a full page carries its
// running totals to the next.
class FolhaVendas : public FolhaParceiros {
public:
    FolhaVendas(int destino, const QString& ini, const QString& fim)
        : FolhaParceiros(destino, QStringLiteral("Listagem de Vendas (Diversos)"), 58,
                         {{0, QStringLiteral("Data")}, {11, QStringLiteral("Cli")}, {27, QStringLiteral("Tip")},
                          {34, QStringLiteral("Descrição")}, {91, QStringLiteral("Numero")}, {111, QStringLiteral("AF")},
                          {120, QStringLiteral("Quant")}, {143, QStringLiteral("P.Unit")},
                          {160, QStringLiteral("V.Débitos")}, {183, QStringLiteral("V. Créditos")}})
    {
        selecao = QStringLiteral(" De : ") + ini + QStringLiteral(" a ") + fim;
        xSelecao = 65;
    }
    Currency debitos, creditos;

    // A line from 270 down opens a new page. On a paper shorter than A4
    // nothing goes below its depth: a line, a subtotal and the closing rule
    // stop 8 mm above it, room for the carried line that may follow a
    // discounted line and a subtotal.
    bool comeca()
    {
        sessao().TamanhoLetra = 10;
        if (!FolhaParceiros::comeca(269))
            return false;
        curto = depth < 270;
        if (curto)
            depth = sessao().LimitePagina - 8;
        return true;
    }
    bool curto = false;

    // The totals under a rule: the carried ones and the final ones.
    void totais(int yRegra, int regua, int y, const QString& rotulo) const
    {
        sessao().TamanhoLetra = 8;
        textAt(yRegra, 0, QString(regua, QLatin1Char('-')));
        sessao().TamanhoLetra = 12;
        textAt(y, 70, rotulo);
        sessao().TamanhoLetra = 8;
        amountAt(y, 154, debitos);
        amountAt(y, 178, creditos);
    }

protected:
    void header(int pagina) override
    {
        if (pagina == 1)
            sessao().TamanhoLetra = 10;
        cabecalhoTopoNaLetra(pagina);
    }
    void footer(bool last) override
    {
        if (!last)
            totais(y() + 3, 100, y() + 3, QStringLiteral("Transporte ."));
    }
};

}

void imprimeVendasDiversas(const SelecaoVendas& s, const QString& textoIni, const QString& textoFim)
{
    RelParceiros::imprimeListagem([&](int destino) {
        if (!haMovimentosDesde(s.dataIni)) {
            MsgBox(QStringLiteral("Não existem Movimentos "));
            return;
        }
        const Consulta c = consultaVendas(s);
        ListingRows linhas(c.sql, c.binds);
        FolhaVendas f(destino, textoIni, textoFim);
        if (!f.comeca())
            return;
        const int cData = linhas.column(QStringLiteral("data"));
        const int cTipo = linhas.column(QStringLiteral("tipo"));
        const int cNumero = linhas.column(QStringLiteral("numero"));
        const int cCliente = linhas.column(QStringLiteral("cliente"));
        const int cNomep = linhas.column(QStringLiteral("nomep"));
        const int cQuant = linhas.column(QStringLiteral("quant"));
        const int cPreco = linhas.column(QStringLiteral("preco"));
        const int cDescv = linhas.column(QStringLiteral("descv"));
        const int cAfecta = linhas.column(QStringLiteral("afecta_cli"));
        // the document running: its key, its sums and the mark of its last
        // printed line (none printed: no subtotal)
        QByteArray tipo, numero;
        bool aberto = false;
        Currency subDebito, subCredito;
        QString marcaDoc;
        auto subtotal = [&] {
            if (marcaDoc.isEmpty())
                return true;
            // on a paper shorter than A4 the subtotal too stays above the depth
            if (f.curto && !f.line())
                return false;
            sessao().TamanhoLetra = 8;
            f.text(11, QStringLiteral("******* Sub Total do Documento Anterior........:"));
            if (marcaDoc == QLatin1String("DE") || marcaDoc == QLatin1String("SI"))
                f.amount(154, subDebito);
            if (marcaDoc == QLatin1String("CR") || marcaDoc == QLatin1String("SI"))
                f.amount(178, subCredito);
            f.advance(6);
            return true;
        };
        // the mark of the effect, made again only when the effect changes
        struct {
            bool lido = false;
            QByteArray afecta;
            QString marca;
            QByteArray texto;
            bool debito = false, credito = false;
        } efeito;
        while (linhas.next()) {
            // the key compared as the rows hold it: a text's bytes are its text
            const QByteArrayView t = linhas.bytes(cTipo), n = linhas.bytes(cNumero);
            if (!aberto || t != tipo || n != numero) {
                if (!subtotal())
                    return;
                tipo = t.toByteArray();
                numero = n.toByteArray();
                aberto = true;
                subDebito = subCredito = Currency();
                marcaDoc.clear();
            }
            // the page test comes before the type's check
            if (!f.line())
                return;
            const QByteArrayView afecta = linhas.bytes(cAfecta);
            if (afecta == "NA")
                continue;
            if (!efeito.lido || afecta != efeito.afecta) {
                efeito.lido = true;
                efeito.afecta = afecta.toByteArray();
                efeito.marca = RelCaixa::marcaEfeito(linhas.text(cAfecta));
                efeito.texto = efeito.marca.toLatin1();
                efeito.debito = efeito.marca == QLatin1String("DE") || efeito.marca == QLatin1String("SI");
                efeito.credito = efeito.marca == QLatin1String("CR") || efeito.marca == QLatin1String("SI");
            }
            const bool debito = efeito.debito, credito = efeito.credito;
            const double quant = linhas.number(cQuant);
            const Currency preco = Currency::fromDbDouble(linhas.number(cPreco));
            const Currency v = preco * quant;
            sessao().TamanhoLetra = 8;
            f.date(0, linhas.text(cData), 5);
            f.text(11, linhas, cCliente);
            f.text(27, linhas, cTipo);
            f.text(34, linhas, cNomep, 30);
            f.text(91, linhas, cNumero);
            f.text(113, QLatin1StringView(efeito.texto));
            f.amount(115, Currency::fromDouble(quant), 1, 2, 1);
            if (debito || credito)
                f.amount(130, preco);
            if (debito) {
                f.amount(154, v);
                f.debitos += v;
                subDebito += v;
            }
            if (credito) {
                f.amount(178, v);
                f.creditos += v;
                subCredito += v;
            }
            marcaDoc = efeito.marca;
            f.advance(Currency::fromDbDouble(linhas.number(cDescv)) > Currency() ? 5 : 4);
        }
        if (!subtotal())
            return;
        // on a paper shorter than A4 the rule and the total stay above the depth
        if (f.curto && f.y() + 4 >= f.breakDepth() && !f.newPage())
            return;
        f.totais(f.y(), 130, f.y() + 4, QStringLiteral("Total......."));
        f.finish();
    });
}

}

namespace RelStock {

namespace {
// A stock of the day's listing: made whole, a half to the even neighbour.
double inteiro(double s) { return std::nearbyint(s) + 0.0; }
}

FimListagem imprimeVendasDia(const ListagemVendasDia& l)
{
    FimListagem fim = FimListagem::Feita;
    RelParceiros::imprimeListagem([&](int destino) {
        const QString dataBD = FormataDataBD(l.data);
        if (dataBD.isEmpty()) {
            MsgBox(QStringLiteral("Data Inválida !"));
            fim = FimListagem::DataRecusada;
            return;
        }
        const MovimentosDia m = movimentosDia(dataBD);
        if (m != MovimentosDia::Existem) {
            MsgBox(textoMovimentosDia(m));
            fim = FimListagem::DataRecusada;
            return;
        }
        const Consulta c = consultaVendasDia(dataBD, l.armazemO, l.armazemD);
        ListingRows linhas(c.sql, c.binds);
        FolhaParceiros folha(destino, QStringLiteral("Listagem de Vendas (Quantidade)"), 48,
                             {{5, QStringLiteral("Codigo")},
                              {44, QStringLiteral("Descrição")},
                              {125, QStringLiteral("Quant")},
                              {150, QStringLiteral("Ex.") + l.descricaoO},
                              {180, QStringLiteral("Ex.") + l.descricaoD}});
        folha.selecao = QStringLiteral(" De : ") + l.data;
        folha.xSelecao = 65;
        folha.letraCabecalho = 10;
        sessao().TamanhoLetra = 10;
        if (!folha.comeca())
            return;
        // 21 lines a page (fewer only on a paper too short for them)
        if (folha.depth <= 0 || folha.depth > 132)
            folha.depth = 132;
        const int produto = linhas.column(QStringLiteral("produto"));
        const int nomep = linhas.column(QStringLiteral("nomep"));
        const int quant = linhas.column(QStringLiteral("quant"));
        const int origem = linhas.column(QStringLiteral("origem"));
        const int destinoLoja = linhas.column(QStringLiteral("destino"));
        while (linhas.next()) {
            // the page is decided before the product's quantity is looked at
            if (!folha.line())
                return;
            const double q = linhas.number(quant);
            if (q <= 0)
                continue;
            sessao().TamanhoLetra = 10;
            folha.text(5, linhas, produto);
            sessao().TamanhoLetra = 8;
            folha.textTo(44, 125, linhas, nomep);
            sessao().TamanhoLetra = 10;
            folha.quantity(125, q, FormaNumero::Simples);
            folha.quantity(150, inteiro(linhas.number(origem)), FormaNumero::Stock);
            folha.quantity(180, inteiro(linhas.number(destinoLoja)), FormaNumero::Stock);
            folha.advance();
        }
        folha.finish();
    });
    return fim;
}

}
