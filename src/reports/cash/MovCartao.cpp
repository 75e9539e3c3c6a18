#include "reports/cash/MovCartao.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "reports/cash/ComprasClientes.h"

#include <QSqlQuery>

namespace MovCartao {

namespace {
const QString Movimentos = QStringLiteral("wcartao.movcartao");

// The sale documents that count as card purchases.
const QVariantList TiposCompra = {QStringLiteral("FR"), QStringLiteral("VB")};

void grava(const ComprasCliente& g, const QString& cartao, const QString& nome, Currency saldo,
           Currency deduzir, const QString& inicio, const QString& fim)
{
    const Currency valor = g.total + saldo;
    // the deduction is tested against the period's purchases alone
    const Currency novo = g.total >= deduzir ? valor - deduzir : valor;
    db().exec(QStringLiteral("insert into wcartao.movcartao "
                             "(cartao, cliente, nome, vtransa, valor, vmeta, saldo, datai, dataf) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {cartao, g.codigo, nome, g.total.toDb(), valor.toDb(), deduzir.toDb(), novo.toDb(), inicio, fim});
}

// The rows of one period, inside the caller's transaction: the number of
// card holders stored; -1 when the period holds no sale line.
int guardaPeriodo(const QString& inicio, const QString& fim, Currency deduzir)
{
    QSqlQuery q = db().exec(QStringLiteral("select cliente, punit, quant from movpro "
                                           "where tipo in (?, ?) and data >= ? and data <= ? order by ")
                                + ordemCliente(),
                            {TiposCompra[0], TiposCompra[1], inicio, fim});
    bool algumaLinha = false;
    AgrupaClientes grupos([&](LinhaVenda& l) {
        if (!db().next(q))
            return false;
        algumaLinha = true;
        l = LinhaVenda{q.value(0), q.value(1), q.value(2)};
        return true;
    });
    int n = 0;
    ComprasCliente g;
    while (grupos.proximo(g)) {
        QSqlQuery c = db().exec(QStringLiteral("select nome, cartao from clientes where codigo = ?"), {g.codigo});
        if (!db().next(c))
            continue;
        const QString cartao = c.value(1).toString().trimmed();
        if (cartao.isEmpty())
            continue;
        const QString nome = c.value(0).toString().trimmed();
        c.finish();
        grava(g, cartao, nome, saldoAnterior(g.codigo, fim), deduzir, inicio, fim);
        ++n;
    }
    // a period with lines of nobody, or with no card holder, is still a period with lines
    return algumaLinha ? n : -1;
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
