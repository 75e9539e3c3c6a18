#include "reports/partners/ImprimeAntiguidade.h"

#include "common/Codigos.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "reports/partners/FolhaParceiros.h"

#include <charconv>

namespace RelParceiros {

namespace {

void letra(const QString& nome, double tamanho, bool negrito)
{
    sessao().NomeLetra = nome;
    sessao().TamanhoLetra = tamanho;
    sessao().LetraNegrito = negrito;
}

const QString Arial = QStringLiteral("Arial");
const QString Courier = QStringLiteral("courier new");

// Every page: the title, the reference date and the page number, the column
// headings between two rules; the body from y 45 in "courier new" 10.
class FolhaAntiguidade : public ListingFrame {
public:
    FolhaAntiguidade(int destino, const QString& dataRef) : ListingFrame(destino), m_dataRef(dataRef)
    {
        firstLine = 45;
        lineStep = 4;
    }

    // The heading and total lines, in bold.
    void negrito(int x, const QString& t) const
    {
        sessao().LetraNegrito = true;
        text(x, t);
        sessao().LetraNegrito = false;
    }

protected:
    void header(int pagina) override
    {
        const int d = destino();
        letra(Arial, 14, true);
        ImpTexto(d, 5, 10, QStringLiteral("K O R A   7"));
        letra(Arial, 12, true);
        ImpTexto(d, 15, 10, QStringLiteral("Listagem de Antiguidade de Saldos"));
        letra(Arial, 10, true);
        ImpTexto(d, 26, 10, QStringLiteral("Data de Referência :") + m_dataRef);
        ImpTexto(d, 26, 174, QStringLiteral("Página: ") + QString::number(pagina));
        ImpLinha(d, 33, 10, 33, 190, 1);
        for (const auto& [x, t] : {std::pair{10, "Documento"}, {50, "Data"}, {90, "Vencimento"}, {120, "Dias"},
                                   {145, "Total Doc"}, {173, "Por Pagar"}})
            ImpTexto(d, 35, x, QString::fromUtf8(t));
        letra(Courier, 10, false);
        ImpLinha(d, 41, 10, 41, 190, 1);
    }

private:
    QString m_dataRef;
};

QString valor(Currency v) { return FormataValor(v, 2, 2, 2); }

}

void ListaAntSald(Parceiro p, const SelecaoAntiguidade& s)
{
    imprimeListagem([&](int destino) {
        // the two reads of the run, both before the document begins
        const QHash<QString, Currency> creditos = creditosParceiros(p, s);
        const Consulta c = consultaDocumentos(p, s);
        ListingRows linhas(c.sql, c.binds);
        const int parceiro = linhas.column(QStringLiteral("parceiro"));
        const int data = linhas.column(QStringLiteral("data"));
        const int dataVenc = linhas.column(QStringLiteral("datavenc"));
        const int tipo = linhas.column(QStringLiteral("tipo"));
        const int numero = linhas.column(QStringLiteral("numero"));
        const int total = linhas.column(QStringLiteral("totaldoc"));
        const int nome = linhas.column(QStringLiteral("nome"));

        FolhaAntiguidade f(destino, s.dataRef);
        if (!f.begin())
            return;
        f.depth = profundidadePagina(sessao().LimitePagina, 264);

        const QString referencia = FormataDataBD(s.dataRef);
        // the days overdue count to the reference date, read once
        const QDate diaReferencia = DataGuardada(referencia);
        AtribuicaoCredito atribuicao(p, referencia);
        QString actual;
        bool cabecalho = false;
        auto fechaParceiro = [&] {
            if (!cabecalho)
                return;
            f.advance(4);
            f.negrito(100, QStringLiteral("Total a pagar.."));
            f.negrito(160, valor(atribuicao.totalAberto()));
            f.advance(6);
        };
        bool primeiro = true;
        // the partner's code as the rows hold it: the same bytes as the line
        // above's are the same partner, with no text made of them
        QByteArray bytesAcima;
        while (linhas.next()) {
            const QByteArrayView b = linhas.bytes(parceiro);
            const bool comoAcima = !primeiro && b == bytesAcima;
            if (!comoAcima)
                bytesAcima = b.toByteArray();
            if (!comoAcima && (primeiro || linhas.text(parceiro) != actual)) {
                if (!primeiro)
                    fechaParceiro();
                primeiro = false;
                actual = linhas.text(parceiro);
                cabecalho = false;
                atribuicao.parceiro(creditos.value(actual));
            }
            // the page is tested before every document, also one that prints nothing
            if (!f.line())
                return;
            const Currency totalDoc = Currency::fromDbDouble(linhas.number(total));
            const QString vencimento = linhas.text(dataVenc);
            const AtribuicaoCredito::Documento doc = atribuicao.examina(vencimento, totalDoc);
            if (doc.estado != AtribuicaoCredito::Estado::Aberto)
                continue;
            if (!cabecalho) {
                f.negrito(10, actual + QStringLiteral(" - ") + linhas.text(nome));
                f.advance(4);
                cabecalho = true;
            }
            f.text(10, linhas, tipo);
            f.text(18, linhas, numero);
            // a date that is none has its field all the same, blank
            if (!f.date(50, linhas.text(data)))
                f.text(50, QString());
            if (!f.date(90, vencimento))
                f.text(90, QString());
            // the days written as bytes, without a text made of them
            if (const std::optional<qint64> dias = diasVencido(vencimento, diaReferencia)) {
                char texto[24];
                const auto fim = std::to_chars(texto, texto + sizeof texto, *dias).ptr;
                f.text(120, QLatin1StringView(texto, fim - texto));
            } else {
                f.text(120, QString());
            }
            f.amount(130, totalDoc);
            f.amount(160, doc.aberto);
            f.advance(4);
        }
        if (!primeiro)
            fechaParceiro();
        f.finish();
    });
}

}
