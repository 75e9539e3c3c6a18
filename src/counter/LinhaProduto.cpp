/*
 * Works out what a product line may be sold for at the counter and who may approve its discount. A
 * product is read with its price, discount limit, block and stock; the customer's discount or the
 * card's promotion then shapes the price and discount proposed, and the authorisation judges the
 * discount finally asked. The authorisation passes its result through the session's UtilizadorMov
 * and UtilizadorMov2, so these must be read before another password request replaces them. Card
 * validity and the document type are checked here too, by reads that write nothing.
 */
#include "counter/LinhaProduto.h"

#include "common/Arredondamento.h"
#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "stock/Configura.h"
#include "stock/Custos.h"
#include "stock/Stock.h"

#include <QSqlQuery>

namespace {
void cincoBeeps(PedeAutorizacao& p)
{
    for (int i = 0; i < 5; ++i)
        p.beep();
}
}

// With M = 20 and `p_descmin` = 5, a discount of 5 passes at once, 5.01 to 20 needs both passwords
// and 20.01 is refused. M is tested first, so a discount above it is refused even when it is
// within `p_descmin`.
bool AutorizaDesconto(Currency D, Currency M, bool descontoActivo, PedeAutorizacao& pede)
{
    Sessao& s = sessao();
    s.UtilizadorMov2.clear();
    if (!descontoActivo)
        return true;
    if (D > M) {
        cincoBeeps(pede);
        MsgBox(QStringLiteral("Desconto não PERMITIDO!"));
        return false;
    }
    const Currency m = Configura::moeda(QStringLiteral("p_descmin"));
    if (D <= m)
        return true;
    cincoBeeps(pede);
    const QString recusado = QStringLiteral("O desconto não foi permitido !");
    bool aceite = false;
    if (!tenta([&] { aceite = pede.pedePassMov(); }))
        return false;
    if (!aceite) {
        MsgBox(recusado);
        return false;
    }
    // The second request puts its own user in UtilizadorMov, so the first is kept aside for the
    // comparison and for being put back.
    const QString primeiro = s.UtilizadorMov;
    MsgBox(QStringLiteral("Tem que Confirmar o Desconto com a password de outro Utilizador "));
    if (!tenta([&] { aceite = pede.pedePassMov(); }))
        return false;
    if (!aceite) {
        MsgBox(recusado);
        return false;
    }
    if (s.UtilizadorMov == primeiro) {
        MsgBox(QStringLiteral("A Segunda Password Tem que ser de Outro Utilizador diferente do primeiro"));
        return false;
    }
    s.UtilizadorMov2 = s.UtilizadorMov;
    s.UtilizadorMov = primeiro;
    return true;
}

std::optional<ProdutoBalcao> procuraProdutoBalcao(const QString& codigo)
{
    QSqlQuery q = db().exec(QStringLiteral("select * from produto where Codigo = ?"), {codigo});
    if (!db().next(q))
        return std::nullopt;
    const QSqlRecord r = q.record();
    ProdutoBalcao p;
    p.Codigo = r.value(QStringLiteral("Codigo")).toString();
    p.Nome = r.value(QStringLiteral("NOME")).toString();
    p.custo = Currency::fromDb(r.value(QStringLiteral("prec_medio")));
    p.preco = Currency::fromDb(r.value(QStringLiteral("pvenda1")));
    p.CalcArea = r.value(QStringLiteral("CALCAREA")).toBool();
    p.CalcComp = r.value(QStringLiteral("CALCCOMP")).toBool();
    p.DM = DescontoMaximo(r, Configura::registo());
    const QString situacao = r.value(QStringLiteral("SITUACAO")).toString().trimmed();
    // A blank situation is not looked up and leaves the product unblocked.
    if (!situacao.isEmpty())
        p.bloqueado =
            db().scalar(QStringLiteral("select BLOQ_PRO from situacao where CODIGO = ?"), {situacao}).toBool();
    p.Existe = StockProduto(p.Codigo, QString());
    return p;
}

// A discount of 0 or less leaves the field open, so the clerk can still type one.
PropostaLinha propostaCliente(Currency preco, Currency descCli)
{
    return {preco, descCli, !(descCli > Currency())};
}

namespace {
// The promotion row of `produto` covering `data`: preco, desconto.
QSqlQuery promocao(const QString& produto, const QDate& data)
{
    // The limits are compared with the day in its database form, bound twice; the row id settles
    // promotions starting on the same day, so the first row fetched is the one that counts.
    const QString dia = FormataDataBD(data);
    return db().exec(QStringLiteral("select preco, desconto from promocoes where produto = ? and "
                                    "dataini <= ? and datafim >= ? order by dataini desc, %1")
                         .arg(Sql::idLinha()),
                     {produto, dia, dia});
}
}

// DescontoCartaoMoldura relies on the difference between no promotion and one whose discount is 0.
std::optional<Currency> DescontoPromocao(const QString& produto, const QDate& data)
{
    QSqlQuery q = promocao(produto, data);
    if (!db().next(q))
        return std::nullopt;
    return Currency::fromDb(q.value(1));
}

// Expects `p` already filled, since a promotion with neither value above 0 leaves it as it came.
void propostaCartao(const QString& produto, const QDate& data, Currency percCartao, PropostaLinha& p)
{
    QSqlQuery q = promocao(produto, data);
    if (!db().next(q)) {
        p.desconto = percCartao + Configura::moeda(QStringLiteral("descontocartao"));
        p.descontoActivo = true;
        return;
    }
    const Currency preco = Currency::fromDb(q.value(0));
    const Currency desconto = Currency::fromDb(q.value(1));
    if (preco > Currency()) {
        p.preco = preco;
        p.desconto = Currency();
        p.descontoActivo = false;
    }
    // Runs after the promotional price is set, so both can apply: a price of 50 with a discount of
    // 10 gives 50 - 5.00 = 45.00.
    if (desconto > Currency()) {
        p.preco = p.preco - Arredonda(percentagem(p.preco, desconto), 2);
        p.desconto = Currency();
        p.descontoActivo = false;
    }
}

Currency CalculaArea(Currency comprimento, Currency largura) { return comprimento * largura.toDouble(); }

// A piece of 2.5 by 1.2 gives 5 + 2.4 = 7.4 here, and 3 in CalculaArea.
Currency CalculaPerimetro(Currency comprimento, Currency largura)
{
    return comprimento * int64_t(2) + largura * int64_t(2);
}

EstadoCartao VerificaCartao(const QString& numero, const QDate& data, QString* cliente)
{
    QSqlQuery q = db().exec(QStringLiteral("select CODIGO, Validade from clientes where Cartao = ?"), {numero});
    if (!db().next(q))
        return EstadoCartao::Invalido;
    const QVariant validade = q.value(1);
    // Compared as text, which follows date order with the year first; the day of expiry itself
    // still passes, and an empty text sorts before every date.
    if (!validade.isNull() && FormataDataBD(data) > validade.toString())
        return EstadoCartao::Expirado;
    if (cliente)
        *cliente = q.value(0).toString();
    return EstadoCartao::Valido;
}

TipoBalcao verificaTipoBalcao(const QString& tipo)
{
    TipoBalcao t;
    QSqlQuery q = db().exec(QStringLiteral("select Modulo, descricao from tipo_mov where codigo = ?"), {tipo});
    if (!db().next(q))
        return t;
    if (!q.value(0).isNull() && q.value(0).toString() != QLatin1String("FC")) {
        t.estado = TipoBalcao::Estado::OutroModulo;
        return t;
    }
    t.estado = TipoBalcao::Estado::Bom;
    t.descricao = q.value(1).toString();
    // The next number is filled with zeros to ten digits: 123 shows as 0000000123.
    t.numero = PreencheZeros(ProximoNumero(tipo, QStringLiteral("movcli")), 10, QStringLiteral("0"));
    return t;
}
