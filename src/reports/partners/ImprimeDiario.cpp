/*
 * Runs a journal from the question to the closing totals. The destination and the selection are
 * settled before the query is read, and the sheet is opened only once rows are known to exist, so
 * a refused selection or an empty period leaves no document. Inside the loop each row's four
 * amounts go through one SomasDiario; the figures it hands back are printed, and its sums supply
 * the totals line. A refused page leaves at once, without reaching finish().
 */
#include "reports/partners/ImprimeDiario.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"
#include "reports/partners/ContasParceiros.h"
#include "reports/partners/FolhaParceiros.h"

namespace RelParceiros {

namespace {
// Shared by the rows and the totals line, so both stand in the same columns. These positions lie
// 16 to 24 left of the titles given to the sheet (80 against 100 for Valor, 170 against 186 for
// Total): moving a column means changing both places.
void valores(const FolhaParceiros& f, const ValoresDiario& v)
{
    f.amount(80, v.valor);
    f.amount(110, v.desconto);
    f.amount(140, v.iva);
    f.amount(170, v.total);
}
}

void imprimeDiario(Parceiro p, const SelecaoDiario& s)
{
    const int destino = PerguntaDestino();
    if (destino != Destino::Ecran && destino != Destino::Impressora)
        return;
    const DescricaoDiario& d = descricaoDiario(p);
    const ConsultaDiario c = consultaDiario(p, s);
    // Tested before the query is handed to ListingRows, so nothing is read for a selection without
    // movement types.
    if (c.semTipos) {
        MsgBox(QStringLiteral("Tem que Seleccionar um tipo de Movimento!"), {}, Icone::Erro);
        return;
    }
    try {
        ListingRows linhas(c.sql, c.binds);
        if (linhas.isEmpty()) {
            MsgBox(QStringLiteral("Não existem movimentos neste intervalo de Datas "));
            return;
        }
        // the journal prints on continuous paper and leaves the program so
        sessao().TipoPapel = 1;
        FolhaParceiros f(destino, d.titulo, d.xTitulo,
                      {{0, QStringLiteral("Data")},
                       {25, d.colunaParceiro},
                       {45, QStringLiteral("Tipo")},
                       {55, QStringLiteral("Número")},
                       {100, QStringLiteral("Valor")},
                       {130, QStringLiteral("Desc")},
                       {164, QStringLiteral("Iva")},
                       {186, QStringLiteral("Total")}});
        // the header in size 10, the body in 8
        f.letraCabecalho = 10;
        f.letraCorpo = 8;
        if (!f.comeca())
            return;
        const int data = linhas.column(QStringLiteral("data"));
        const int parceiro = linhas.column(QStringLiteral("parceiro"));
        const int tipo = linhas.column(QStringLiteral("tipo"));
        const int numero = linhas.column(QStringLiteral("numero"));
        const int valor = linhas.column(QStringLiteral("valor"));
        const int desconto = linhas.column(QStringLiteral("descontov"));
        const int iva = linhas.column(QStringLiteral("totaliva"));
        const int total = linhas.column(QStringLiteral("totaldoc"));
        SomasDiario somas(p);
        DataDasLinhas datas;
        while (linhas.next()) {
            // the page test comes before every row, a row passed over too
            if (!f.line())
                return;
            // A row passed over here has not advanced the sheet, so the next one takes its place,
            // and its amounts stay out of the totals.
            if (d.semVB && tipoVB(linhas.bytes(tipo)))
                continue;
            const auto quantia = [&](int coluna) { return Currency::fromDbDouble(linhas.number(coluna)); };
            const ValoresDiario v =
                somas.acumula({quantia(valor), quantia(desconto), quantia(iva), quantia(total)});
            // a missing field prints nothing; its amounts count as zero
            datas.imprime(f, 0, linhas, data);
            for (const auto& [x, c] : {std::pair{25, parceiro}, {45, tipo}, {55, numero}})
                f.text(x, linhas, c, -1, false);
            valores(f, v);
            f.advance();
        }
        // The rule stands where the next row would have gone, and the totals 5 below it.
        f.text(0, QString(180, QLatin1Char('-')));
        f.advance(5);
        f.text(20, QStringLiteral("TOTAIS......."));
        valores(f, somas.somas());
        f.finish();
    } catch (const Erro& e) {
        // the frame, gone with the failure, dropped the unfinished document
        MostraErro(e);
    }
}

}
