#include "reports/cash/MovCartao.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/DinheiroSql.h"
#include "platform/Sql.h"

#include <QSqlQuery>

namespace MovCartao {

namespace {
const QString Movimentos = QStringLiteral("wcartao.movcartao");

// The sale documents that count as card purchases.
const QVariantList TiposCompra = {QStringLiteral("FR"), QStringLiteral("VB")};

// Every character QString::trimmed() takes off the ends of a text.
const QString& espacos()
{
    static const QString todos = [] {
        QString s;
        for (char32_t c = 1; c <= 0xffff; ++c)
            if (QChar::isSpace(c))
                s += QChar(char16_t(c));
        return s;
    }();
    return todos;
}

// The rows of one period, inside the caller's transaction: the number of
// card holders stored; -1 when the period holds no sale line.
//
// One statement for every holder: each one's lines summed (a line is its
// price times its quantity as an amount of money), the customer found by the
// code filled with "0" and the card checked, the balance of the holder's
// latest period ending before this one carried, the deduction tested against
// the period's purchases alone. The amounts are summed in ten-thousandths as
// the program's own money arithmetic gives them, so each stored figure is
// the program's to the last digit.
int guardaPeriodo(const QString& inicio, const QString& fim, Currency deduzir)
{
    // a period with lines of nobody, or with no card holder, is still a period with lines
    if (!db().scalar(QStringLiteral("select 1 from movpro where tipo in (?, ?) and data >= ? and data <= ? limit 1"),
                     {TiposCompra[0], TiposCompra[1], inicio, fim})
             .isValid())
        return -1;
    const DinheiroSql contas(db());
    const QString chave = Sql::preencheZeros(QStringLiteral("m.cliente"), 8);
    // the names and cards trimmed as the program trims a text
    const QString semBrancos = QStringLiteral("trim(coalesce(%1, ''), ?)");
    const QString sql =
        QStringLiteral(
            "insert into wcartao.movcartao (cartao, cliente, nome, vtransa, valor, vmeta, saldo, datai, dataf) "
            "with compras as (select %1 as cliente, sum(%2) as t from movpro m "
            "where m.tipo in (?, ?) and m.data >= ? and m.data <= ? and trim(m.cliente) <> '' group by %1), "
            "titulares as materialized (select %3 as cartao, g.cliente, %4 as nome, g.t, "
            "coalesce((select %5 from wcartao.movcartao p where p.cliente = g.cliente and p.dataf < ? "
            "order by p.dataf desc limit 1), 0) as s "
            "from compras g join clientes c on c.codigo = g.cliente where %3 <> '') "
            "select cartao, cliente, nome, %6, %7, ?, %8, ?, ? from titulares")
            .arg(chave, contas.vezes(QStringLiteral("m.punit"), QStringLiteral("m.quant")),
                 semBrancos.arg(QStringLiteral("c.cartao")), semBrancos.arg(QStringLiteral("c.nome")),
                 contas.doGuardado(QStringLiteral("p.saldo")), contas.valor(QStringLiteral("t")),
                 contas.valor(QStringLiteral("t + s")),
                 contas.valor(QStringLiteral("case when t >= ? then t + s - ? else t + s end")));
    const QString& brancos = espacos();
    return db().execCount(sql, {TiposCompra[0], TiposCompra[1], inicio, fim, brancos, brancos, fim, brancos,
                                deduzir.toDb(), qint64(deduzir.raw()), qint64(deduzir.raw()), inicio, fim});
}
}

Currency valorADeduzir()
{
    QSqlQuery q = db().exec(QStringLiteral("select valor from wcartao.config"));
    if (!db().next(q))
        throw semRegistoActual();
    return Currency::fromDb(q.value(0));
}

void gravaValorADeduzir(Currency valor)
{
    Transaction tx;
    if (db().execCount(QStringLiteral("update wcartao.config set valor = ?"), {valor.toDb()}) == 0)
        throw semRegistoActual();
    tx.commit();
}

QString fimDoMes(const QString& dataIni)
{
    if (dataIni.trimmed().isEmpty())
        return {};
    const QDate d = LeData(dataIni);
    if (!d.isValid())
        return {};
    return FormataData(QDate(d.year(), d.month(), d.daysInMonth()));
}

Currency saldoAnterior(const QString& cliente, const QString& fimBD)
{
    return Currency::fromDb(db().scalar(QStringLiteral("select saldo from wcartao.movcartao "
                                                       "where cliente = ? and dataf < ? order by dataf desc"),
                                        {cliente, fimBD}));
}

Resultado processa(const QString& dataIni, const QString& dataFim, Currency deduzir)
{
    if (Pergunta(QStringLiteral("Processamento"), QStringLiteral("Confirma o Processamento ?"),
                 QStringLiteral("Confirma"))
        != 1)
        return {};
    const QString inicio = FormataDataBD(dataIni);
    if (inicio.isEmpty()) {
        MsgBox(QStringLiteral("Data Inválida !"));
        return {Fim::DataInicial};
    }
    const QString fim = FormataDataBD(dataFim);
    if (fim.isEmpty()) {
        MsgBox(QStringLiteral("Data Inválida !"));
        return {Fim::DataFinal};
    }
    if (!inicio.endsWith(QLatin1String("-01"))) {
        MsgBox(QStringLiteral("O dia da data inicial , tem que ser o primeiro do mês "), {}, Icone::Erro);
        return {Fim::DataInicial};
    }
    // The check and every row in one transaction: the turn of the main file
    // first, so a second station processing the same period waits and then
    // finds these rows.
    enum { Guardado, JaExiste, SemLinhas } passo = Guardado;
    int n = 0;
    const bool ok = tenta([&] {
        Transaction tx;
        if (db().scalar(QStringLiteral("select 1 from wcartao.movcartao where datai >= ? and dataf <= ?"),
                        {inicio, fim})
                .isValid()) {
            passo = JaExiste;
            return;  // the guard rolls back before the notice
        }
        n = guardaPeriodo(inicio, fim, deduzir);
        if (n < 0) {
            passo = SemLinhas;
            return;
        }
        tx.commit();
    });
    if (!ok)
        return {Fim::Falhou};
    if (passo == JaExiste) {
        MsgBox(QStringLiteral("Já Existe um Processamento para este periodo !\nImpossivel Continuar!"), {},
               Icone::Erro);
        return {};
    }
    if (passo == SemLinhas) {
        MsgBox(QStringLiteral("Não há registos nestas condições !"));
        return {};
    }
    MsgBox(QStringLiteral("Processamento Efectuado com sucesso!\nForam processados %1 Clientes,").arg(n), {},
           Icone::Informacao);
    return {Fim::Feito, n};
}

QStringList clienteDoCartao(const QString& cartao)
{
    QSqlQuery q = db().exec(QStringLiteral("select codigo, nome from clientes where cartao = ? order by codigo"),
                            {cartao});
    if (!db().next(q))
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

Consulta todos()
{
    return {QStringLiteral("select datai, cartao, nome, vtransa, valor, vmeta, saldo from ") + Movimentos, {}, {}};
}

Consulta todosOrdenados()
{
    Consulta c = todos();
    c.ordem = QStringLiteral("order by datai, cartao");
    return c;
}

Consulta doMes(const QString& anoMes)
{
    Consulta c = todos();
    // the month of its year: the start of the period lies in [yyyy-mm-01, yyyy-mm-99]
    c.sql += QStringLiteral(" where datai >= ? and datai <= ?");
    c.binds = {anoMes + QStringLiteral("-01"), anoMes + QStringLiteral("-99")};
    c.ordem = QStringLiteral("order by cartao");
    return c;
}

QString anoMesDe(const QString& datai)
{
    const QDate d = LeData(datai);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM")) : QString();
}

int eliminaMes(const QString& anoMes)
{
    Transaction tx;
    const int n = db().execCount(QStringLiteral("delete from wcartao.movcartao where datai >= ? and datai <= ?"),
                                 {anoMes + QStringLiteral("-01"), anoMes + QStringLiteral("-99")});
    tx.commit();
    return n;
}

}
