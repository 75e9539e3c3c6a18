/*
 * Prints the cash book of a period. The password is checked before the destination is asked for;
 * then two queries are opened and their rows go onto one FolhaCaixa, movements first, receipts
 * after. The row loops add to debitos and creditos on the sheet, and its footer prints those same
 * sums when a page is full. Letter size and bold live in sessao(), so each step sets what the next
 * text needs. The movement loop relies on the rows of one document standing together, as the query
 * orders them.
 */
#include "reports/cash/ImprimeCaixa.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Currency.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/ListingFrame.h"
#include "reports/cash/DiarioCaixa.h"
#include "reports/partners/FolhaParceiros.h"

#include <string>
#include <utility>

namespace RelCaixa {

namespace {
class FolhaCaixa : public ListingFrame {
public:
    FolhaCaixa(int destino, const QString& ini, const QString& fim) : ListingFrame(destino), m_ini(ini), m_fim(fim)
    {
        firstLine = 50;
        // a row at 260 or below opens a new page; on a shorter paper, 4 mm above its depth
        const int limite = sessao().LimitePagina;
        // A paper limit of 210 gives a depth of 206; 264 or more gives 260, and so does a limit of
        // 50 or less, which would leave no room below firstLine.
        depth = limite > firstLine && limite - 4 < 260 ? limite - 4 : 260;
    }
    // Sums so far, net of discounts; a line marked "SI" enters both, a receipt only creditos.
    Currency debitos, creditos;

protected:
    void header(int pagina) override
    {
        // the texts every page repeats, made on the first
        if (m_periodo.isNull()) {
            m_periodo = QStringLiteral(" De : ") + m_ini + QStringLiteral(" a ") + m_fim;
            m_emissao = QStringLiteral("Data de Emissão :") + FormataData(issued().date());
            m_tracos = QString(180, QLatin1Char('-'));
        }
        // the top in the size in force: 10 on the first page, 8 after
        textAt(0, 90, QStringLiteral("K O R A   7"));
        textAt(10, 58, QStringLiteral("--------->  Diário de Caixa  <--------"));
        textAt(20, 65, m_periodo);
        textAt(30, 5, m_emissao);
        textAt(30, 150, QStringLiteral("Página:"));
        textAt(30, 170, QString::number(pagina));
        // The rules are drawn at 10 and the titles at 8; ending at 8 leaves the size the rows
        // print in.
        sessao().TamanhoLetra = 10;
        textAt(35, 0, m_tracos);
        sessao().TamanhoLetra = 8;
        static const std::pair<int, QString> titulos[] = {
            {0, QStringLiteral("Data")},        {11, QStringLiteral("Cli")},     {27, QStringLiteral("Tip")},
            {34, QStringLiteral("Descrição")},  {91, QStringLiteral("Numero")},  {111, QStringLiteral("AF")},
            {120, QStringLiteral("Quant")},     {143, QStringLiteral("P.Unit")}, {160, QStringLiteral("V.Débitos")},
            {183, QStringLiteral("V. Créditos")}};
        for (const auto& [x, t] : titulos)
            textAt(40, x, t);
        sessao().TamanhoLetra = 10;
        textAt(45, 0, m_tracos);
        sessao().TamanhoLetra = 8;
    }
    // The carried totals, 3 mm below the last line.
    void footer(bool last) override
    {
        // The last page ends with the totals imprimeCaixa prints, so nothing is carried there.
        if (last)
            return;
        const int y = this->y() + 3;
        sessao().TamanhoLetra = 8;
        textAt(y, 0, QString(100, QLatin1Char('-')));
        sessao().TamanhoLetra = 12;
        textAt(y, 70, QStringLiteral("Transporte ."));
        sessao().TamanhoLetra = 8;
        amountAt(y, 154, debitos);
        amountAt(y, 178, creditos);
    }

private:
    QString m_ini, m_fim;
    QString m_periodo, m_emissao, m_tracos;
};

// A line's day and month; a line without a date has its field all the same,
// blank.
void diaMes(const ListingFrame& f, RelParceiros::DataDasLinhas& datas, const ListingRows& linhas, int coluna)
{
    if (!datas.imprime(f, 0, linhas, coluna, 5))
        f.text(0, QString());
}
}

void imprimeCaixa(const SelecaoCaixa& s)
{
    bool aceite = false;
    // A failed read stops here without the message below, which answers a password that was
    // compared and refused.
    if (!tenta([&] { aceite = passwordCaixa(s.password); }))
        return;
    if (!aceite) {
        MsgBox(QStringLiteral("Não Existem Registos!"), {}, Icone::Erro);
        return;
    }
    RelParceiros::imprimeListagem([&](int destino) {
        const QString ini = FormataDataBD(s.dataIni), fim = FormataDataBD(s.dataFim);
        const ConsultaCaixa cm = consultaMovimentos(ini, fim);
        // the few receipts first: the movements' read then goes on while
        // their lines print, which a read after it would wait for
        const ConsultaCaixa cr = consultaRecibos(ini, fim);
        ListingRows recibos(cr.sql, cr.binds);
        ListingRows linhas(cm.sql, cm.binds);
        // The test looks at movement lines alone and before the type filter: a period with
        // receipts only ends here, while a chosen type that matches no movement line still gets
        // its document.
        if (linhas.isEmpty()) {
            MsgBox(QStringLiteral("Não existem Movimentos "));
            return;
        }
        const bool comRecibos = s.todosTipos || s.tipo.trimmed() == QLatin1String("RB");
        FolhaCaixa f(destino, s.dataIni, s.dataFim);
        f.setIssued(Relogio::agora());
        if (!f.begin())
            return;
        sessao().TamanhoLetra = 8;
        // the fields' positions, found once
        const int cData = linhas.column(QStringLiteral("data"));
        const int cTipo = linhas.column(QStringLiteral("tipo"));
        const int cNumero = linhas.column(QStringLiteral("numero"));
        const int cCliente = linhas.column(QStringLiteral("cliente"));
        const int cNomep = linhas.column(QStringLiteral("nomep"));
        const int cAfecta = linhas.column(QStringLiteral("afecta_cli"));
        const int cExiste = linhas.column(QStringLiteral("existe"));
        const int cQuant = linhas.column(QStringLiteral("quant"));
        const int cPunit = linhas.column(QStringLiteral("punit"));
        const int cDescv = linhas.column(QStringLiteral("descv"));
        const QString tipoPedido = s.tipo.trimmed();
        QLatin1StringView marca;  // of the last line printed
        RelParceiros::DataDasLinhas datas, datasRecibos;
        // the document a line belongs to: its type and number, as the rows hold them
        std::string tipo, numero;
        // Compared byte for byte, so "1" and "01" are two documents. The date is not part of the
        // key: adjacent rows of the same type and number count as one document even when their
        // dates differ.
        const auto mesmoDocumento = [&] {
            return linhas.bytes(cTipo) == QByteArrayView(tipo) && linhas.bytes(cNumero) == QByteArrayView(numero);
        };
        bool ha = linhas.next();
        while (ha) {
            if (!s.todosTipos && linhas.text(cTipo).trimmed() != tipoPedido) {
                ha = linhas.next();
                continue;
            }
            {
                // a missing type or number is the empty text, as the texts compared it
                const QByteArrayView t = linhas.bytes(cTipo), n = linhas.bytes(cNumero);
                // Copied because the comparison goes on after next() has moved to another row.
                tipo.assign(t.data() ? t.data() : "", size_t(t.size()));
                numero.assign(n.data() ? n.data() : "", size_t(n.size()));
            }
            Currency subDebito, subCredito;
            bool saltado = false;
            while (ha && mesmoDocumento()) {
                // The page test comes before this row is added, so the sums carried at a page's
                // foot cover only the rows above it.
                if (!f.line())
                    return;
                const QByteArrayView afecta = linhas.bytes(cAfecta);
                // Rows of a document share their type, so a document without effect is passed over
                // one row at a time, each going back through the outer loop.
                if (linhas.number(cExiste) == 0 || afecta == QByteArrayView("NA")) {
                    // a type without effect: no line and, unless the period ends here, no subtotal
                    ha = linhas.next();
                    saltado = true;
                    break;
                }
                // An effect that is not skipped and does not begin with C, D or S is listed as
                // "NAF", with its quantity but no price or amounts.
                marca = marcaEfeitoUtf8(afecta);
                const double quant = linhas.number(cQuant);
                const Currency punit = Currency::fromDbDouble(linhas.number(cPunit));
                // The columns show the gross value and the sums take the net one: 3 at 10.00 with
                // a discount of 5.00 prints 30.00, then -5.00 on the discount row, and adds 25.00
                // to the document and to the period.
                const Currency v = punit * quant;
                const Currency desconto = Currency::fromDbDouble(linhas.number(cDescv));
                const bool debito = marca == QLatin1StringView("DE") || marca == QLatin1StringView("SI");
                const bool credito = marca == QLatin1StringView("CR") || marca == QLatin1StringView("SI");
                sessao().TamanhoLetra = 8;
                diaMes(f, datas, linhas, cData);
                f.text(11, linhas, cCliente);
                f.text(27, linhas, cTipo);
                f.text(34, linhas, cNomep, 30);
                f.text(91, linhas, cNumero);
                f.text(113, marca);
                f.amount(115, Currency::fromDouble(quant), 2, 2, 1);
                if (debito || credito)
                    f.amount(130, punit);
                if (debito) {
                    f.amount(154, v);
                    f.debitos += v - desconto;
                    subDebito += v - desconto;
                }
                if (credito) {
                    f.amount(178, v);
                    f.creditos += v - desconto;
                    subCredito += v - desconto;
                }
                // Only a discount above zero gets its own row. No page test falls between it and
                // its line, so the two stay on one page; together they move the sheet 9 mm instead
                // of 4.
                if (desconto > Currency()) {
                    f.advance(4);
                    sessao().LetraNegrito = true;
                    sessao().TamanhoLetra = 12;
                    f.text(34, QLatin1StringView("DESCONTO..............:"));
                    sessao().TamanhoLetra = 8;
                    if (debito)
                        f.amount(154, -desconto);
                    if (credito)
                        f.amount(178, -desconto);
                    // Bold is shared through sessao() and would carry into the next rows if left
                    // on.
                    sessao().LetraNegrito = false;
                    f.advance(1);
                }
                f.advance(4);
                ha = linhas.next();
            }
            if (saltado && ha)
                continue;
            sessao().TamanhoLetra = 8;
            f.text(11, QLatin1StringView("******* Sub Total do Documento Anterior........:"));
            // The lines of one document share a type and so its mark, which lets the last one
            // printed choose the columns; under "NAF" the words stand without an amount.
            if (marca == QLatin1StringView("DE") || marca == QLatin1StringView("SI"))
                f.amount(154, subDebito);
            if (marca == QLatin1StringView("CR") || marca == QLatin1StringView("SI"))
                f.amount(178, subCredito);
            f.advance(6);
        }
        // Receipts have no discount row or subtotal. Each adds its whole total to the credits, so
        // the final credit differs from the sum of the document subtotals by the receipts.
        if (comRecibos) {
            const int rData = recibos.column(QStringLiteral("data"));
            const int rCliente = recibos.column(QStringLiteral("cliente"));
            const int rTipo = recibos.column(QStringLiteral("tipo"));
            const int rNumero = recibos.column(QStringLiteral("numero"));
            const int rTotal = recibos.column(QStringLiteral("totaldoc"));
            while (recibos.next()) {
                if (!f.line())
                    return;
                const Currency total = Currency::fromDbDouble(recibos.number(rTotal));
                sessao().TamanhoLetra = 8;
                diaMes(f, datasRecibos, recibos, rData);
                f.text(11, recibos, rCliente);
                f.text(27, recibos, rTipo);
                f.text(91, recibos, rNumero);
                f.text(113, QLatin1StringView("CR"));
                f.amount(178, total);
                f.creditos += total;
                f.advance(4);
            }
        }
        sessao().TamanhoLetra = 8;
        f.text(0, QString(130, QLatin1Char('-')));
        f.advance(4);
        sessao().TamanhoLetra = 12;
        f.text(70, QStringLiteral("Total......."));
        sessao().TamanhoLetra = 8;
        // Both sums go in the columns of the rows, under the amounts they add up.
        f.amount(178, f.creditos);
        f.amount(154, f.debitos);
        f.finish();
    });
}

}
