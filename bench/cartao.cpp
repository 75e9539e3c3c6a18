// The card processing of one month over a shop's volumes: movpro of 1,000,000
// lines, a month of 150,000 "FR"/"VB" lines of 20,000 customers of whom
// 18,000 hold a card, and 12 periods already stored. Its time against the
// least work storing the same rows: one insert ... select in a transaction of
// its own, sent through the engine's own calls (PisoMotor.h), its money
// summed in ten-thousandths as plain arithmetic does it exactly for these
// prices; the processing and the floor's two forms in turn, the rows each
// stores compared row by row (other rows fail the benchmark). Medians of the
// runs, as ratios.
// The processing holds the write turn from its period check to its commit,
// so its time is also what another station posting then waits at most.
// Given a server (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), the same again
// on a fresh database there, beside the SQLite files.
//   bench_cartao [lines of movpro] [runs]
#include "BaseServidor.h"
#include "PisoMotor.h"
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "reports/cash/MovCartao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int Clientes = 20000;
constexpr int LinhasDoMes = 150000;

void enche(int linhas)
{
    const QString i = QStringLiteral("i");
    const QString cliente = QStringLiteral("(1 + i % %1)").arg(Clientes);
    const QString numeros = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) ");
    Transaction tx;
    // every tenth customer without a card, and 2,000 more who bought nothing
    db().exec(numeros
                  + QStringLiteral("insert into clientes (codigo, nome, cartao) select %1, 'CLIENTE ' || i, "
                                   "case when i % 10 = 0 then '' else cast(i as text) end from n")
                        .arg(Sql::preencheZeros(i, 8)),
              {Clientes + 2000});
    // the month: FR and VB lines of the customers (some codes stored short)
    db().exec(numeros
                  + QStringLiteral("insert into movpro (tipo, data, cliente, punit, quant, afecta) "
                                   "select case when i % 3 = 0 then 'VB' else 'FR' end, '2025-06-' || %1, "
                                   "case when i % 7 = 0 then cast(%2 as text) else %3 end, "
                                   "(i % 997) / 10.0, 1 + i % 3, 'S-' from n")
                        .arg(Sql::preencheZeros(QStringLiteral("1 + i % 30"), 2), cliente,
                             Sql::preencheZeros(cliente, 8)),
              {LinhasDoMes});
    // the rest of the year, and other types
    db().exec(numeros
                  + QStringLiteral("insert into movpro (tipo, data, cliente, punit, quant, afecta) "
                                   "select case when i % 4 = 0 then 'ES' else 'FR' end, '2025-' || %1 || '-' || %2, "
                                   "%3, (i % 500) / 10.0, 1, 'S-' from n where (1 + i % 12) <> 6")
                        .arg(Sql::preencheZeros(QStringLiteral("1 + i % 12"), 2),
                             Sql::preencheZeros(QStringLiteral("1 + i % 28"), 2),
                             Sql::preencheZeros(cliente, 8)),
              {std::max(0, linhas - LinhasDoMes)});
    // twelve stored periods of every holder: June 2024 to May 2025
    for (int k = 0; k < 12; ++k) {
        const QDate ini = QDate(2024, 6, 1).addMonths(k);
        db().exec("insert into wcartao.movcartao (cartao, cliente, nome, vtransa, valor, vmeta, saldo, datai, dataf) "
                  "select cartao, codigo, nome, 10, 10, 30, ?, ?, ? from clientes where trim(cartao) <> ''",
                  {k + 1, ini.toString("yyyy-MM-dd"), ini.addMonths(1).addDays(-1).toString("yyyy-MM-dd")});
    }
    tx.commit();
}

// The least work: the same rows from one statement. The prices have one
// decimal place and the quantities are whole, so the sums of ten-thousandths
// are whole numbers in plain arithmetic, as the program's money gives them.
// Two forms: the holders' balances looked up once each in a materialised
// step, or where the select names them.
QString piso(bool materializado)
{
    const QString chave = Sql::preencheZeros(QStringLiteral("m.cliente"), 8);
    const QString compras =
        QStringLiteral("select %1 as cliente, sum(round(m.punit * 10000) * m.quant) as t from movpro m "
                       "where m.tipo in ('FR', 'VB') and m.data >= '2025-06-01' and m.data <= '2025-06-30' "
                       "and trim(m.cliente) <> '' group by %1")
            .arg(chave);
    const QString saldo = QStringLiteral(
        "coalesce((select round(p.saldo * 10000) from wcartao.movcartao p where p.cliente = g.cliente "
        "and p.dataf < '2025-06-30' order by p.dataf desc limit 1), 0)");
    const QString insere = QStringLiteral(
        "insert into wcartao.movcartao (cartao, cliente, nome, vtransa, valor, vmeta, saldo, datai, dataf) ");
    const QString linha = QStringLiteral(
        "select cartao, cliente, nome, t / 10000.0, (t + s) / 10000.0, 30, "
        "(case when t >= 300000 then t + s - 300000 else t + s end) / 10000.0, '2025-06-01', '2025-06-30' ");
    if (materializado)
        return insere
            + QStringLiteral("with compras as (%1), titulares as materialized (select trim(c.cartao) as cartao, "
                             "g.cliente, trim(c.nome) as nome, g.t, %2 as s from compras g "
                             "join clientes c on c.codigo = g.cliente where trim(c.cartao) <> '') ")
                  .arg(compras, saldo)
            + linha + QStringLiteral("from titulares");
    return insere + linha
        + QStringLiteral("from (select trim(c.cartao) as cartao, g.cliente, trim(c.nome) as nome, g.t, %2 as s "
                         "from (%1) g join clientes c on c.codigo = g.cliente where trim(c.cartao) <> '') h")
              .arg(compras, saldo);
}

// The month's rows as stored (each run numbers its rows anew: their
// counters and row ids left out).
std::vector<QByteArray> junho()
{
    return PisoMotor::guardadas(db().handle(),
                                QStringLiteral("select * from wcartao.movcartao where datai = '2025-06-01'"), {},
                                {QStringLiteral("rowid"), QStringLiteral("record")});
}

void apagaJunho()
{
    Transaction tx;
    db().exec("delete from wcartao.movcartao where datai = '2025-06-01'");
    tx.commit();
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Resultado {
    double processa = 0, piso = 0, pisoOutro = 0;
    int linhasP = 0;
};

Resultado corre(int linhas, int vezes)
{
    setMsgSink([](const QString&, const QString&, Icone) {});
    QElapsedTimer t;
    t.start();
    enche(linhas);
    if (db().servidor())
        PisoMotor::corre(db().handle(), QStringLiteral("analyze"));
    std::printf("  movpro %d lines, %d in June; filled in %.0f ms\n", linhas, LinhasDoMes, t.nsecsElapsed() / 1e6);

    Resultado r;
    std::vector<double> ps, pisos, outros;
    // the processing and the floor's two forms in turn, which goes first
    // moving round by round; the rows of the first round compared
    std::vector<QByteArray> guardadas[3];
    for (int k = 0; k < vezes; ++k)
        for (int j = 0; j < 3; ++j) {
            const int lado = (j + k) % 3;
            if (lado == 0) {
                Alert::respostasDeTeste({1});
                t.restart();
                const MovCartao::Resultado feito =
                    MovCartao::processa("01-06-2025", "30-06-2025", Currency::fromInt(30));
                ps.push_back(t.nsecsElapsed() / 1e6);
                if (feito.fim != MovCartao::Fim::Feito)
                    PisoMotor::falha("the card processing", "the month was not stored");
            } else {
                (lado == 1 ? pisos : outros).push_back(PisoMotor::medeTransaccao(db().handle(), {piso(lado == 1)}));
            }
            if (k == 0)
                guardadas[lado] = junho();
            apagaJunho();
        }
    Alert::limpaTeste();
    r.processa = mediana(ps);
    r.piso = mediana(pisos);
    r.pisoOutro = mediana(outros);
    r.linhasP = int(guardadas[0].size());
    PisoMotor::confere(QStringLiteral("the month's card rows, the floor"), guardadas[0], guardadas[1]);
    PisoMotor::confere(QStringLiteral("the month's card rows, the floor's other form"), guardadas[0], guardadas[2]);
    return r;
}

void imprime(const char* onde, const Resultado& r)
{
    const double piso = std::min(r.piso, r.pisoOutro);
    std::printf("%s\n", onde);
    std::printf("  processing: median %.0f ms (%d rows)\n", r.processa, r.linhasP);
    std::printf("  floor, one insert ... select through the engine: median %.0f ms; the other form %.0f ms "
                "(in turn, their rows checked above)\n",
                r.piso, r.pisoOutro);
    std::printf("  ratio to the floor: %.2f\n", r.processa / piso);
    std::printf("  write turn held by the processing (other stations wait at most): %.0f ms\n", r.processa);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int vezes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::printf("card processing of June 2025, %d runs\n", vezes);
    Resultado local;
    {
        QTemporaryDir dir;
        Db::openMain(dir.path());
        local = corre(linhas, vezes);
        Db::closeMain();
    }
    imprime("SQLite files", local);
    const std::optional<Servidor> s = BaseServidor::pedido();
    if (!s)
        return 0;
    Resultado servidor;
    {
        BaseServidor::Base base(*s);
        Db::openMain(base.pasta());
        servidor = corre(linhas, vezes);
        Db::closeMain();
        imprime(qPrintable(QStringLiteral("server (%1)").arg(base.descricao())), servidor);
    }
    std::printf("server against SQLite: processing %.2fx, floor %.2fx\n", servidor.processa / local.processa,
                std::min(servidor.piso, servidor.pisoOutro) / std::min(local.piso, local.pisoOutro));
    return 0;
}
