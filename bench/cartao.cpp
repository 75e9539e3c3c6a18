// The card processing of one month over a shop's volumes: movpro of 1,000,000
// lines, a month of 150,000 "FR"/"VB" lines of 20,000 card holders, and 12
// periods already stored. Its time against the bare statement doing the same
// work (the grouped sum joined to the customers and the previous balance,
// stored by one insert ... select), as a ratio. The processing holds the
// write turn from its period check to its commit, so its time is also what
// another station posting then waits at most.
//   bench_cartao [lines of movpro]
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "reports/cash/ComprasClientes.h"
#include "reports/cash/MovCartao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int Titulares = 20000;
constexpr int LinhasDoMes = 150000;

void enche(int linhas)
{
    Transaction tx;
    db().exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
              "insert into clientes (codigo, nome, cartao) "
              "select substr('0000000' || i, -8), 'CLIENTE ' || i, case when i % 10 = 0 then '' else i end from n",
              {Titulares + 2000});
    // the month: FR and VB lines of the holders (some codes stored short)
    db().exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
              "insert into movpro (tipo, data, cliente, punit, quant, afecta) "
              "select case when i % 3 = 0 then 'VB' else 'FR' end, '2025-06-' || substr('0' || (1 + i % 30), -2), "
              "case when i % 7 = 0 then '' || (1 + i % ?) else substr('0000000' || (1 + i % ?), -8) end, "
              "(i % 997) / 10.0, 1 + i % 3, 'S-' from n",
              {LinhasDoMes, Titulares, Titulares});
    // the rest of the year, and other types
    db().exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
              "insert into movpro (tipo, data, cliente, punit, quant, afecta) "
              "select case when i % 4 = 0 then 'ES' else 'FR' end, "
              "'2025-' || substr('0' || (1 + i % 12), -2) || '-' || substr('0' || (1 + i % 28), -2), "
              "substr('0000000' || (1 + i % ?), -8), (i % 500) / 10.0, 1, 'S-' from n "
              "where (1 + i % 12) <> 6",
              {std::max(0, linhas - LinhasDoMes), Titulares});
    // twelve stored periods of every holder: June 2024 to May 2025
    for (int k = 0; k < 12; ++k) {
        const QDate ini = QDate(2024, 6, 1).addMonths(k);
        db().exec("insert into wcartao.movcartao (cartao, cliente, nome, vtransa, valor, vmeta, saldo, datai, dataf) "
                  "select cartao, codigo, nome, 10, 10, 30, ?, ?, ? from clientes where trim(cartao) <> ''",
                  {k + 1, ini.toString("yyyy-MM-dd"), ini.addMonths(1).addDays(-1).toString("yyyy-MM-dd")});
    }
    tx.commit();
}

double processa()
{
    Alert::respostasDeTeste({1});
    QElapsedTimer t;
    t.start();
    MovCartao::processa("01-06-2025", "30-06-2025", Currency::fromInt(30));
    return t.nsecsElapsed() / 1e6;
}

double bare()
{
    const QString chave = Sql::preencheZeros("m.cliente", 8);
    QElapsedTimer t;
    t.start();
    Transaction tx;
    db().exec("insert into wcartao.movcartao (cartao, cliente, nome, vtransa, valor, vmeta, saldo, datai, dataf) "
              "select trim(c.cartao), g.k, trim(c.nome), g.t, g.t + g.s, 30, "
              "case when g.t >= 30 then g.t + g.s - 30 else g.t + g.s end, '2025-06-01', '2025-06-30' from "
              "(select k, t, coalesce((select saldo from wcartao.movcartao p where p.cliente = k "
              "and p.dataf < '2025-06-30' order by p.dataf desc limit 1), 0) as s from "
              "(select " + chave + " as k, sum(round(m.punit * m.quant, 4)) as t from movpro m "
              "where m.tipo in ('FR', 'VB') and m.data >= '2025-06-01' and m.data <= '2025-06-30' "
              "and trim(coalesce(m.cliente, '')) <> '' group by 1)) g "
              "join clientes c on c.codigo = g.k where trim(c.cartao) <> ''");
    tx.commit();
    return t.nsecsElapsed() / 1e6;
}

void apagaJunho() { db().exec("delete from wcartao.movcartao where datai = '2025-06-01'"); }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    Db::openMain(dir.path());
    setMsgSink([](const QString&, const QString&, Icone) {});
    QElapsedTimer t;
    t.start();
    enche(linhas);
    std::printf("movpro %d lines, %d in June; filled in %.0f ms\n", linhas, LinhasDoMes, t.nsecsElapsed() / 1e6);

    double melhorP = 1e18, melhorB = 1e18;
    int linhasP = 0, linhasB = 0;
    for (int r = 0; r < 3; ++r) {
        melhorP = std::min(melhorP, processa());
        linhasP = db().scalar("select count(*) from wcartao.movcartao where datai = '2025-06-01'").toInt();
        apagaJunho();
        melhorB = std::min(melhorB, bare());
        linhasB = db().scalar("select count(*) from wcartao.movcartao where datai = '2025-06-01'").toInt();
        apagaJunho();
    }
    std::printf("processing: %.0f ms (%d rows); bare SQL: %.0f ms (%d rows); ratio %.2f\n", melhorP, linhasP, melhorB,
                linhasB, melhorP / melhorB);
    std::printf("write turn held by the processing (other stations wait at most): %.0f ms\n", melhorP);
    Db::closeMain();
    return 0;
}
