/*
 * Prints the discount diary of a period: one query, one row for each stock output with a discount,
 * and a closing total. The row loop adds to the sheet's total, which the footer prints as the
 * carried amount when a page is full. Face and size are kept in sessao() and shared by header,
 * footer and rows, so whoever changes them for an amount sets them back to arial 10 for the text
 * that follows.
 */
#include "reports/cash/ImprimeDescontos.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "platform/Currency.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/ListingFrame.h"
#include "reports/cash/DiarioDescontos.h"
#include "reports/partners/FolhaParceiros.h"

namespace RelCaixa {

namespace {
// The setting lasts until the next change, so it must come before the text it is meant for.
void letra(const char* nome, int tamanho)
{
    sessao().NomeLetra = QString::fromLatin1(nome);
    sessao().TamanhoLetra = tamanho;
}

class FolhaDescontos : public ListingFrame {
public:
    FolhaDescontos(int destino, const QString& ini, const QString& fim) : ListingFrame(destino), m_ini(ini), m_fim(fim)
    {
        firstLine = 50;
        lineStep = 4;
        // 20 lines a page (y 50 to 126); on a shorter paper, 4 mm above its depth
        const int limite = sessao().LimitePagina;
        // A paper limit of 100 gives a depth of 96, so rows stand at y 50 to 94, twelve a page.
        depth = limite > firstLine && limite - 4 < 130 ? limite - 4 : 130;
    }
    // Sum of descv over the rows printed so far.
    Currency total;

protected:
    void header(int pagina) override
    {
        const QString tracos(180, QLatin1Char('-'));
        // Set in full because a page change arrives with the rows' size of 10; the header ends at
        // 10 again, ready for the next row.
        letra("arial", 14);
        textAt(0, 83, QStringLiteral("K O R A   7"));
        sessao().TamanhoLetra = 12;
        textAt(10, 58, QStringLiteral("--------->  Diário de Descontos  <--------"));
        textAt(20, 65, QStringLiteral(" De : ") + m_ini + QStringLiteral(" a ") + m_fim);
        textAt(30, 5, QStringLiteral("Data de Emissão :") + issueDateText(issued()));
        textAt(30, 170, QStringLiteral("Página:"));
        textAt(30, 188, QString::number(pagina));
        sessao().TamanhoLetra = 10;
        textAt(35, 0, tracos);
        for (const auto& [x, t] : {std::pair{0, "Data"}, {11, "Cliente"}, {29, "Documento"}, {56, "Produto"},
                                   {103, "Utilizador(s)"}, {158, "%"}, {183, "Valor"}})
            textAt(40, x, QString::fromUtf8(t));
        textAt(45, 0, tracos);
    }
    // The carried line of a full page, 3 mm below the last line.
    void footer(bool last) override
    {
        if (last)
            return;
        letra("arial", 12);
        textAt(y() + 3, 127, QStringLiteral("Transporte ."));
        // Amounts use a fixed-width face, so their digits line up from row to row.
        letra("courier new", 11);
        amountAt(y() + 3, 168, total);
        letra("arial", 10);
    }

private:
    QString m_ini, m_fim;
};
}

void imprimeDescontos(const QString& dataIni, const QString& dataFim)
{
    RelParceiros::imprimeListagem([&](int destino) {
        const ConsultaDescontos c = consultaDescontos(FormataDataBD(dataIni), FormataDataBD(dataFim));
        ListingRows linhas(c.sql, c.binds);
        // This counts the lines before the stock output filter: a period whose discounts all lie
        // on other lines still gets a document, with a total of zero.
        if (linhas.isEmpty()) {
            MsgBox(QStringLiteral("Não existem Movimentos "), {}, Icone::Erro);
            return;
        }
        FolhaDescontos f(destino, dataIni, dataFim);
        f.setIssued(Relogio::agora());
        if (!f.begin())
            return;
        // the fields' positions, found once
        const int cAfecta = linhas.column(QStringLiteral("afecta"));
        const int cData = linhas.column(QStringLiteral("data"));
        const int cCliente = linhas.column(QStringLiteral("cliente"));
        const int cTipo = linhas.column(QStringLiteral("tipo"));
        const int cNumero = linhas.column(QStringLiteral("numero"));
        const int cNomep = linhas.column(QStringLiteral("nomep"));
        const int cUtilizador = linhas.column(QStringLiteral("utilizador"));
        const int cUtilizador2 = linhas.column(QStringLiteral("utilizador2"));
        const int cDesct = linhas.column(QStringLiteral("desct"));
        const int cDescv = linhas.column(QStringLiteral("descv"));
        while (linhas.next()) {
            // the page test comes before every row, listed or not
            if (!f.line())
                return;
            // Skipping happens before advance(), so an unlisted line leaves no gap on the page and
            // adds nothing to the total.
            if (!eSaida(linhas.text(cAfecta)))
                continue;
            letra("arial", 10);
            f.date(0, linhas.text(cData), 5);
            f.text(11, linhas.text(cCliente));
            // in a proportional face twenty letters may pass the next column: each text kept to its own
            f.textTo(29, 56, linhas.text(cTipo) + QLatin1Char('-') + linhas.text(cNumero));
            f.textTo(56, 103, linhas.text(cNomep).left(20));
            f.textTo(103, 148, utilizadores(linhas.text(cUtilizador), linhas.text(cUtilizador2)));
            letra("courier new", 11);
            const Currency desct = Currency::fromDbDouble(linhas.number(cDesct));
            const Currency descv = Currency::fromDbDouble(linhas.number(cDescv));
            f.amount(148, desct, 2, 2, 1);
            f.amount(168, descv);
            letra("arial", 10);
            // Added after the page test above, so a carried amount covers only the rows already on
            // the page.
            f.total += descv;
            f.advance();
        }
        letra("arial", 10);
        f.text(0, QString(180, QLatin1Char('-')));
        f.advance();
        sessao().TamanhoLetra = 12;
        f.text(127, QStringLiteral("Total......."));
        letra("courier new", 11);
        f.amount(168, f.total);
        // The face outlives this document in sessao(), so arial is put back once the last amount
        // is printed.
        sessao().NomeLetra = QStringLiteral("arial");
        f.finish();
    });
}

}
