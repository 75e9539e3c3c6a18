#include "reports/stock/ImprimeVendasPeriodo.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Currency.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "reports/partners/FolhaParceiros.h"

#include <QVector>

namespace RelStock {

using RelParceiros::FolhaParceiros;

// ---------------------------------------------------------- sales journal

void imprimeVendasMes(const SelecaoVendasMes& s, const QString& textoIni, const QString& textoFim)
{
    RelParceiros::imprimeListagem([&](int destino) {
        if (!haVendasDoTipo(s.servicos))
            return;
        const Consulta c = consultaVendasMes(s);
        ListingRows linhas(c.sql, c.binds);
        FolhaParceiros f(destino, QStringLiteral("Diário de Vendas ( ") + palavraVendasMes(s.servicos) +
                                      QStringLiteral(" )"),
                         58,
                         {{0, QStringLiteral("Codigo")}, {50, QStringLiteral("Descrição")},
                          {140, QStringLiteral("Quant")}, {180, QStringLiteral("Valor")}});
        f.selecao = QStringLiteral(" De : ") + textoIni + QStringLiteral(" a ") + textoFim;
        f.xSelecao = 65;
        f.letraCabecalho = 8;
        f.letraCorpo = 8;
        sessao().TamanhoLetra = 8;
        if (!f.comeca())
            return;
        // the first page's lines begin at 50, the next pages' at 60
        f.firstLine = 60;
        const int cProduto = linhas.column(QStringLiteral("produto"));
        const int cNomep = linhas.column(QStringLiteral("nomep"));
        const int cQuant = linhas.column(QStringLiteral("quant"));
        const int cPunit = linhas.column(QStringLiteral("punit"));
        const int cDescv = linhas.column(QStringLiteral("descv"));
        QString codigo, chave, nome;
        bool aberto = false;
        double quantGrupo = 0;
        Currency valorGrupo, total;
        // A product whose quantity comes to nothing or less prints no line;
        // its value is in the total all the same.
        auto fechaGrupo = [&] {
            if (!aberto || quantGrupo <= 0 || !s.discriminado)
                return;
            f.text(0, codigo);
            f.text(50, nome);
            f.quantity(140, quantGrupo, FormaNumero::Simples);
            f.amount(160, valorGrupo);
            f.advance(4);
        };
        // the code as the rows hold it: the same bytes as the line above's
        // are the same product, with no text made of them
        QByteArray bytesAcima;
        while (linhas.next()) {
            const QByteArrayView b = linhas.bytes(cProduto);
            const bool comoAcima = aberto && b == bytesAcima;
            if (!comoAcima)
                bytesAcima = b.toByteArray();
            const QString p = comoAcima ? QString() : linhas.text(cProduto);
            if (!comoAcima && (!aberto || p.trimmed() != chave)) {
                fechaGrupo();
                aberto = true;
                codigo = p;
                chave = p.trimmed();
                nome = linhas.text(cNomep);
                quantGrupo = 0;
                valorGrupo = Currency();
            }
            if (!f.line())
                return;
            const double quant = linhas.number(cQuant);
            const Currency v = Currency::fromDbDouble(linhas.number(cPunit)) * quant -
                               Currency::fromDbDouble(linhas.number(cDescv));
            valorGrupo += v;
            total += v;
            quantGrupo += quant;
        }
        fechaGrupo();
        sessao().TamanhoLetra = 8;
        f.textAt(f.y() + 4, 100, QStringLiteral("TOTAL FINAL..."));
        f.amountAt(f.y() + 4, 160, total);
        f.finish();
    });
}

// ---------------------------------------------------------------- VAT map

namespace {

QString cabecalhoTaxa(double taxa)
{
    return QStringLiteral("(") + TextoSimples(taxa) + QStringLiteral("%)  Incidencia     Iva");
}

QList<FolhaParceiros::Cabecalho> colunasMapa(const QList<TaxaIva>& taxas)
{
    QList<FolhaParceiros::Cabecalho> c{{0, QStringLiteral("Documento")}};
    for (int i = 0; i < taxas.size(); ++i)
        c.append({30 + 50 * i, cabecalhoTaxa(taxas[i].taxa)});
    return c;
}

// The map's page: the top in the size in force (10 on the first page, 8
// after), the rules in 10, the rate headings in 8. A full page of the
// detailed map carries the totals so far.
class FolhaMapaIva : public FolhaParceiros {
public:
    FolhaMapaIva(int destino, const SelecaoMapaIva& s, const QList<TaxaIva>& taxas, const QString& ini,
                 const QString& fim)
        : FolhaParceiros(destino, QStringLiteral("Mapa de Iva  ") +
                                      (s.compras ? QStringLiteral("Compras") : QStringLiteral("Vendas")),
                         58, colunasMapa(taxas)),
          taxas(taxas), totais(taxas.size()), discriminado(s.discriminado)
    {
        selecao = QStringLiteral(" De : ") + ini + QStringLiteral(" a ") + fim;
        xSelecao = 65;
    }
    const QList<TaxaIva>& taxas;
    QVector<Currency> totais;  // the positive document bases so far, a rate each
    bool discriminado;

    bool comeca()
    {
        sessao().TamanhoLetra = 10;
        return FolhaParceiros::comeca();
    }

    // The totals so far at `y`: each rate with a positive base, its base and
    // the VAT of that base.
    void linhaTotais(int y, const QString& rotulo) const
    {
        sessao().TamanhoLetra = 8;
        textAt(y, 0, rotulo);
        for (int i = 0; i < taxas.size(); ++i) {
            if (totais[i] <= Currency())
                continue;
            amountAt(y, 29 + 50 * i, totais[i]);
            amountAt(y, 49 + 50 * i, totais[i] * (taxas[i].taxa / 100.0));
        }
    }

protected:
    void header(int pagina) override { cabecalhoTopoNaLetra(pagina); }
    void footer(bool last) override
    {
        if (!last)
            linhaTotais(y() + 4, QStringLiteral(" Transporte"));
    }
};
}

void imprimeMapaIva(const SelecaoMapaIva& s, const QString& textoIni, const QString& textoFim)
{
    tenta([&] {
        const QList<TaxaIva> taxas = taxasMapaIva(s);
        if (taxas.isEmpty()) {
            MsgBox(QStringLiteral("Não existem Codigos de Iva com estas condições."));
            return;
        }
        const Consulta c = consultaMapaIva(s, taxas);
        ListingRows linhas(c.sql, c.binds);
        if (linhas.isEmpty()) {
            MsgBox(QStringLiteral("Não existem Registos nestas condições !"));
            return;
        }
        const int destino = PerguntaDestino();
        if (destino == 0)
            return;
        FolhaMapaIva f(destino, s, taxas, textoIni, textoFim);
        if (!f.comeca())
            return;
        // the rates' codes as the rows hold them, found without a text made of
        // each line's, and each rate's divisor of a price with its VAT (the
        // rate taken to four places), made once rather than at every line
        QList<QByteArray> codigos;
        QVector<double> divisores;
        for (const TaxaIva& t : taxas) {
            codigos.append(t.codigo.toUtf8());
            divisores.append(Currency::fromDouble(1 + t.taxa / 100.0).toDouble());
        }
        const int n = int(taxas.size());
        const int cTipo = linhas.column(QStringLiteral("tipo"));
        const int cNumero = linhas.column(QStringLiteral("numero"));
        const int cIvac = linhas.column(QStringLiteral("ivac"));
        const int cQuant = linhas.column(QStringLiteral("quant"));
        const int cPreco = linhas.column(QStringLiteral("preco"));
        const int cDescv = linhas.column(QStringLiteral("descv"));
        // the document's base of each rate, computed in floating point line
        // by line; it and its VAT taken to four places at its end
        QVector<double> base(n);
        QByteArray tipo, numero;
        bool aberto = false;
        auto fechaDocumento = [&] {
            if (!aberto)
                return;
            bool algum = false;
            for (int i = 0; i < n; ++i) {
                const Currency b = Currency::fromDouble(base[i]);
                if (b <= Currency())
                    continue;
                const Currency v = Currency::fromDouble(base[i] * taxas[i].taxa / 100.0);
                f.totais[i] += b;
                algum = true;
                if (s.discriminado) {
                    f.amount(40 + 50 * i, b, 2, 2, 1);
                    f.amount(60 + 50 * i, v, 2, 2, 1);
                }
            }
            if (algum && s.discriminado) {
                f.text(0, QUtf8StringView(tipo));
                f.text(8, QUtf8StringView(numero));
                f.advance(4);
            }
        };
        while (linhas.next()) {
            const QByteArrayView t = linhas.bytes(cTipo), num = linhas.bytes(cNumero);
            if (!aberto || t != tipo || num != numero) {
                fechaDocumento();
                aberto = true;
                tipo = t.toByteArray();
                numero = num.toByteArray();
                // the summary has no pages beyond its first
                if (s.discriminado && !f.line())
                    return;
                sessao().TamanhoLetra = 8;
                base.fill(0);
            }
            const int pos = int(codigos.indexOf(linhas.bytes(cIvac)));
            if (pos < 0)
                continue;
            const double preco = Currency::fromDbDouble(linhas.number(cPreco)).toDouble();
            const double descv = Currency::fromDbDouble(linhas.number(cDescv)).toDouble();
            base[pos] += (linhas.number(cQuant) * preco - descv) / divisores[pos];
        }
        fechaDocumento();
        if (!s.discriminado)
            f.setY(50);
        f.linhaTotais(f.y() + 4, QStringLiteral(" TOTAIS :"));
        f.finish();
    });
}

}
