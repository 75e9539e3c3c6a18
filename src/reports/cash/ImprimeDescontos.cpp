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
        depth = limite > firstLine && limite - 4 < 130 ? limite - 4 : 130;
    }
    Currency total;

protected:
    void header(int pagina) override
    {
        const QString tracos(180, QLatin1Char('-'));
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
        letra("courier new", 11);
        textAt(y() + 3, 168, FormataValor(total, 2, 2, 2));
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
        if (linhas.isEmpty()) {
            MsgBox(QStringLiteral("Não existem Movimentos "), {}, Icone::Erro);
            return;
        }
        FolhaDescontos f(destino, dataIni, dataFim);
        f.setIssued(Relogio::agora());
        if (!f.begin())
            return;
        while (linhas.next()) {
            // the page test comes before every row, listed or not
            if (!f.line())
                return;
            if (!eSaida(linhas.text(linhas.column(QStringLiteral("afecta")))))
                continue;
            letra("arial", 10);
            const QDate data = LeData(linhas.text(linhas.column(QStringLiteral("data"))));
            if (data.isValid())
                f.text(0, FormataData(data).left(5));
            f.text(11, linhas.text(linhas.column(QStringLiteral("cliente"))));
            f.text(29, linhas.text(linhas.column(QStringLiteral("tipo"))) + QLatin1Char('-') +
                           linhas.text(linhas.column(QStringLiteral("numero"))));
            f.text(56, linhas.text(linhas.column(QStringLiteral("nomep"))).left(20));
            f.text(103, utilizadores(linhas.text(linhas.column(QStringLiteral("utilizador"))),
                                     linhas.text(linhas.column(QStringLiteral("utilizador2")))));
            letra("courier new", 11);
            const Currency desct = Currency::fromDb(linhas.value(QStringLiteral("desct")));
            const Currency descv = Currency::fromDb(linhas.value(QStringLiteral("descv")));
            f.text(148, FormataValor(desct, 2, 2, 1));
            f.text(168, FormataValor(descv, 2, 2, 2));
            letra("arial", 10);
            f.total += descv;
            f.advance();
        }
        letra("arial", 10);
        f.text(0, QString(180, QLatin1Char('-')));
        f.advance();
        sessao().TamanhoLetra = 12;
        f.text(127, QStringLiteral("Total......."));
        letra("courier new", 11);
        f.text(168, FormataValor(f.total, 2, 2, 2));
        sessao().NomeLetra = QStringLiteral("arial");
        f.finish();
    });
}

}
