/*
 * Prints the three listings of frame orders, each from one query and one page class built on
 * ListingFrame. A print function reads its rows, builds the sheet for the chosen destination and
 * calls begin(), then line() ahead of the writing and advance() after it, and finish() at the end.
 * The sheets differ mainly in header(), which sets the letter size and leaves the rest to the
 * shared cabecalho(). That size lives in the session, not in the sheet, so what a header or a row
 * sets stays in force until the next change. A false from begin() or line() ends the function
 * without finish().
 */
#include "reports/frames/ImprimeMolduras.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "frames/Molduras.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/ListingFrame.h"

namespace RelMolduras {

namespace {
void tamanho(double t) { sessao().TamanhoLetra = t; }

const QString Tracos(180, QLatin1Char('-'));

// The page of the three listings: the first line at y 50, a line every 4 mm.
class FolhaMolduras : public ListingFrame {
public:
    FolhaMolduras(int destino, int profundidade) : ListingFrame(destino)
    {
        // The header's last rule stands at 45, so the rows start 5 mm below it; moving the header
        // means moving this too.
        firstLine = 50;
        lineStep = 4;
        depth = profundidade;
        // Taken once for the whole document, so the date is the same on every page even when the
        // printing runs past midnight.
        setIssued(Relogio::agora());
    }

protected:
    // The top of the header in the size in force, then the rules at 10 and
    // the column titles at 8; it leaves 10.
    void cabecalho(int pagina, const QString& titulo, const QString& periodo,
                   const QList<std::pair<int, const char*>>& colunas) const
    {
        textAt(0, 90, QStringLiteral("K O R A   7"));
        textAt(10, 58, titulo);
        // Only the period listing passes a period. The other lines have fixed positions, so
        // leaving this one out moves nothing.
        if (!periodo.isEmpty())
            textAt(20, 65, periodo);
        textAt(30, 5, QStringLiteral("Data de Emissão :") + issueDateText(issued()));
        textAt(30, 150, QStringLiteral("Página:"));
        textAt(30, 170, QString::number(pagina));
        // The rules are text made of 180 dashes, so their printed length follows the letter size;
        // setting 10 before each of them keeps the two equally long.
        tamanho(10);
        textAt(35, 0, Tracos);
        tamanho(8);
        for (const auto& [x, t] : colunas)
            textAt(40, x, QString::fromUtf8(t));
        tamanho(10);
        textAt(45, 0, Tracos);
    }
};

class FolhaLisBag : public FolhaMolduras {
public:
    using FolhaMolduras::FolhaMolduras;

protected:
    // CabLisBag: the top in size 8 on every page
    void header(int pagina) override
    {
        // cabecalho() leaves 10 behind, so without this the top would come out larger from the
        // second page on.
        tamanho(8);
        cabecalho(pagina, QStringLiteral("--------->  Listagem de Molduras (Baguetes) <--------"), {},
                  {{40, "Talão"}, {70, "Nome do Cliente"}, {140, "Telefone"}});
    }
};

class FolhaLisProMold : public FolhaMolduras {
public:
    using FolhaMolduras::FolhaMolduras;

protected:
    // CabLisProMold: the top in size 8 on the first page only; later pages
    // keep the 10 the previous header left
    void header(int pagina) override
    {
        if (pagina == 1)
            tamanho(8);
        cabecalho(pagina, QStringLiteral("--------->  Listagem de Prod em Molduras  <--------"), {},
                  {{0, "Produto"}, {40, "Talão"}, {70, "Nome do Cliente"}, {140, "Telefone"}});
    }
};

class FolhaLisMold : public FolhaMolduras {
public:
    // The depth is fixed here instead of following the session's page limit. With the first row at
    // 50 and a step of 4, the rows of a page run from 50 to 130, which is 21 orders; the next
    // position, 134, is past 132.
    FolhaLisMold(int destino, const QString& periodo) : FolhaMolduras(destino, 132), m_periodo(periodo) {}

protected:
    // CabLisMold: the top at 10
    void header(int pagina) override
    {
        tamanho(10);
        cabecalho(pagina, QStringLiteral("--------->  Listagem de Molduras  <--------"), m_periodo,
                  {{0, "Data"}, {25, "Entrega"}, {45, "Numero"}, {65, "Cliente"}, {185, "Situação"}});
    }

private:
    QString m_periodo;
};

// A null or a text that is not a number converts to 0 and reads as false. That matters for
// `facturado`, which is null when the line's order number has no order.
bool verdade(const QVariant& v) { return v.toInt() != 0; }
}

// Works by control break: the query sorts by product code, so a change of code starts a new
// product. The product's heading is held back until pedidoPendente() accepts one of its orders, so
// a product with none prints nothing. With `stockZero` set, products whose stock is 0 or less are
// left out as well.
void imprimeLisBag(int destino, const QStringList& familias, const QString& ate, bool stockZero)
{
    tenta([&] {
        const ConsultaProdutos c = consultaLisBag(familias);
        ListingRows linhas(c.completa(), c.binds);
        const int codigo = linhas.column(QStringLiteral("Codigo"));
        const int nome = linhas.column(QStringLiteral("NOME"));
        const int numero = linhas.column(QStringLiteral("numero"));
        const int existe = linhas.column(QStringLiteral("existe"));
        const int situacao = linhas.column(QStringLiteral("situacao"));
        const int facturado = linhas.column(QStringLiteral("facturado"));
        const int data = linhas.column(QStringLiteral("data"));
        const int nomecli = linhas.column(QStringLiteral("nomecli"));
        const int telefone = linhas.column(QStringLiteral("telefonecli"));
        const int stock = linhas.column(QStringLiteral("stock"));

        FolhaLisBag f(destino, profundidade264(sessao().LimitePagina));
        if (!f.begin())
            return;
        // A first row with an empty code equals this starting value and triggers no change of
        // product, which does no harm because the two flags below already hold their starting
        // values.
        QString produto;
        bool primeira = true;   // no counting order of the product yet
        bool deixado = false;   // the product is left (no stock above 0)
        while (linhas.next()) {
            if (linhas.text(codigo) != produto) {
                produto = linhas.text(codigo);
                primeira = true;
                deixado = false;
            }
            if (deixado)
                continue;
            // the page test comes before every order, counted or not
            if (!f.line())
                return;
            if (!pedidoPendente(verdade(linhas.value(existe)), linhas.text(situacao), verdade(linhas.value(facturado)),
                                linhas.text(data), ate))
                continue;
            if (primeira) {
                const double s = linhas.number(stock);
                // The stock is tested once, at the first order that counts, because the query
                // repeats it on the product's rows. A product with stock 0 sets `deixado`, and its
                // remaining rows are then skipped before any page test until the code changes.
                if (stockZero && s <= 0) {
                    deixado = true;
                    continue;
                }
                // From y 50 the heading falls at 54, its first order at 59 and the next order at
                // 63. No page test comes between the heading and the first order, so the two stay
                // on the same page.
                f.advance(4);
                f.textTo(0, 40, produto);
                f.textTo(40, 180, linhas.text(nome));
                f.quantity(180, s, FormaNumero::Ponto4);
                f.advance(5);
                primeira = false;
            }
            f.textTo(40, 70, linhas.text(numero));
            f.textTo(70, 140, linhas.text(nomecli));
            f.text(140, linhas.text(telefone));
            f.advance(4);
        }
        f.finish();
    });
}

void imprimeLisProMold(const QString& produto)
{
    tenta([&] {
        const ConsultaProdutos c = consultaLisProMold(produto);
        ListingRows linhas(c.completa(), c.binds);
        if (linhas.isEmpty()) {
            MsgBox(QStringLiteral("Não existem talões em stand-by com este Produto !"));
            return;
        }
        const int destino = PerguntaDestino();
        // Zero stands for a cancelled question. No sheet has been created at this point, so there
        // is nothing to close.
        if (destino == 0)
            return;
        FolhaLisProMold f(destino, profundidade264(sessao().LimitePagina));
        if (!f.begin())
            return;
        while (linhas.next()) {
            if (!f.line())
                return;
            // The fields are read by position, so these numbers must follow the select list of
            // consultaLisProMold(): product, situation, number, customer, telephone.
            f.textTo(0, 35, linhas.text(0));
            f.textTo(35, 40, linhas.text(1));
            f.textTo(40, 70, linhas.text(2));
            f.textTo(70, 140, linhas.text(3));
            f.text(140, linhas.text(4));
            f.advance();
        }
        f.finish();
    });
}

void imprimeLisMold(const QString& dataIni, const QString& dataFim, const FiltrosMolduras& filtros)
{
    const int destino = PerguntaDestino(QStringLiteral("Imprimir"), QStringLiteral("Tipo de Listagem Pretendida ?"));
    if (destino == 0)
        return;
    tenta([&] {
        // The query wants the dates as yyyy-mm-dd, while the header further down prints them just
        // as the boxes gave them.
        const ConsultaProdutos c = consultaLisMold(FormataDataBD(dataIni), FormataDataBD(dataFim));
        ListingRows linhas(c.completa(), c.binds);
        // This looks at the rows read, before any filter. When the filters then reject every
        // order, the document still comes out, with its header and no rows.
        if (linhas.isEmpty()) {
            MsgBox(QStringLiteral("Não Existem Registos neste intervalo de Datas !"));
            return;
        }
        FolhaLisMold f(destino, QStringLiteral(" De : ") + dataIni + QStringLiteral(" a ") + dataFim);
        if (!f.begin())
            return;
        // the fields' positions, found once
        const int situacao = linhas.column(QStringLiteral("situacao"));
        const int facturado = linhas.column(QStringLiteral("facturado"));
        const int dataEntrega = linhas.column(QStringLiteral("dataentrega"));
        const int dataEnc = linhas.column(QStringLiteral("dataenc"));
        const int data = linhas.column(QStringLiteral("data"));
        const int numero = linhas.column(QStringLiteral("numero"));
        const int nomeCli = linhas.column(QStringLiteral("nomecli"));
        const int telefoneCli = linhas.column(QStringLiteral("telefonecli"));
        while (linhas.next()) {
            PedidoMoldura p;
            p.situacao = linhas.value(situacao).toString();
            p.facturado = verdade(linhas.value(facturado));
            p.dataEntrega = linhas.value(dataEntrega).toString();
            const QVariant enc = linhas.value(dataEnc);
            // An order counts as closed only with a closing date that is neither null nor empty,
            // so both forms of a missing date are treated alike.
            p.encerrada = !enc.isNull() && !enc.toString().isEmpty();
            p.dataEnc = enc.toString();
            // Filtered before the page test, so a rejected order can never open a new page.
            if (!passaFiltros(filtros, p))
                continue;
            if (!f.line())
                return;
            tamanho(10);
            f.text(0, dataCurta(linhas.value(data).toString()));
            const QString entrega = dataCurta(p.dataEntrega);
            // dataCurta() gives an empty text for a missing or unreadable date, and the column
            // then stays blank.
            if (!entrega.isEmpty())
                f.text(25, entrega);
            f.text(45, linhas.value(numero).toString());
            // The customer with the telephone can reach 55 characters, so it and the situation go
            // in 8, while the date, delivery and number before them go in 10.
            tamanho(8);
            f.textTo(65, 185, clienteComTelefone(linhas.value(nomeCli).toString(), linhas.value(telefoneCli).toString()));
            f.text(185, Molduras::NomeSituacao(p.situacao, p.facturado));
            tamanho(10);
            f.advance();
        }
        f.finish();
    });
}

}
