// The cost repairs over a shop's volumes, each job against bare SQL doing the
// same work, as a ratio, with the rows written:
//   envelopes and frame orders: 150,000 envelope lines (a tenth kit lines),
//   10,000 products of which 1,000 composites, 5,000 ready orders
//   ("ENVELOPES", "Molduras", "Verifica" against correlated updates);
//   sale lines: 1,000,000 stock lines of which 300,000 sale lines, 100,000
//   envelope lines, 20,000 orders ("Acerto", "Acerto III", "MovPro tipo(P)"
//   and "Actualiza Hist" against update ... from and insert ... select),
//   lines or history rows a second and the rollback journal's size;
//   "Acerto" and "MovPro tipo(P)" also against bare SQL reading the lines in
//   the order they are stored, as the jobs read them; "ENVELOPES" and
//   "Molduras" also against bare SQL row by row (the job's reads, one update
//   a changed row), the least a job writing values it computed pays;
//   "Acerto", "Acerto III" and "MovPro tipo(P)" also against the least work
//   storing their very figures: one update of the whole file through the
//   engine's own calls, the program's figures computed by functions
//   registered in the engine (the envelopes' costs by an aggregate), the
//   stored rows compared with the job's: other figures fail the benchmark;
//   "Actualiza Hist" also against bare SQL doing the job's own deletion and
//   rows (composites, kits and frame configurations expanded, each row's
//   supplier), both counts printed.
//   With LUMORA_BENCH_MARCAS set, each timed side's start and end go to
//   stderr on the monotonic clock, for perf's --time.
//   bench_custos [scale, 1 = the volumes above] [jobs whose name contains this]
//                [rounds: the data made once, job and bare SQL run in turn
//                 on copies of it, each round printed and the median ratios]
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "common/Mensagens.h"
#include "maintenance/AcertosCustos.h"
#include "maintenance/AcertosVendas.h"
#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "platform/Sql.h"

#include <QCryptographicHash>
#include <QHash>

#include <QCoreApplication>
#include <QSqlDriver>
#include <sqlite3.h>
#include <sys/resource.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ctime>
#include <functional>
#include <vector>

using GeraLoja::enche;

namespace {
int n(int v, double escala) { return std::max(1, int(v * escala)); }

qint64 journais(const QString& pasta)
{
    qint64 total = 0;
    for (const QFileInfo& f : QDir(pasta).entryInfoList({QStringLiteral("*-journal")}, QDir::Files))
        total += f.size();
    return total;
}

// The number `expr` as a code of `largura` digits, zeros before it, on either engine.
QString codigo(const QString& expr, int largura) { return Sql::preencheZeros(expr, largura); }

// Products with composites, kits, envelopes, frame orders and their configurations.
void geraBase(int produtos, int envelopes, int molduras)
{
    const QString produto = codigo(QStringLiteral("(1 + i % %1)").arg(produtos), 15);
    const QString kit = codigo(QStringLiteral("(1 + i % 20)"), 3);
    Transaction tx;
    db().exec("delete from produto");
    enche("produto", produtos, "codigo, nome, prec_medio, composto, contador",
          codigo("i", 15) + ", 'Produto ' || i, (i % 97) / 4.0, case when i % 10 = 0 then -1 else 0 end, 0");
    enche("composicao", produtos / 10 * 2, "produtobase, produtoref, quantref",
          codigo("(((i + 1) / 2) * 10)", 15) + ", " + produto + ", 0.25 * (1 + i % 4)");
    enche("kitlin", 100, "kit, produto, quant, pmc", kit + ", " + codigo("i", 15) + ", 1 + i % 3, i / 7.0");
    // a line of ten is a kit line; envelopes of three lines
    enche("envelopes", envelopes, "numero, produto, quant, pmc, kit",
          "cast(1 + i / 3 as text), case when i % 10 = 0 then " + kit + " else " + produto
              + " end, 1 + i % 2, 1, case when i % 10 = 0 then -1 else 0 end");
    enche("envlinkit", envelopes / 10 * 2, "envelope, envreco, produto, quant, pmc",
          "cast(1 + ((i + 1) / 2 * 10) / 3 as text), (i + 1) / 2 * 10, " + produto + ", 1, 2");
    enche("molduras", molduras, "numero, situacao, facturado, totalcusto", "i, 'P', 0, 1");
    enche("moldlin", molduras * 3, "numero, produto, quant, pcusto, tipodiv",
          "1 + (i - 1) / 3, case when i % 3 = 0 then 'D' || (i % 50) else " + produto
              + " end, 1.5, 1, case when i % 3 = 0 then -1 else 0 end");
    enche("tabdivlinmold", 100, "tabdiv, produto, quant, pcusto", "'D' || (i % 50), " + codigo("i", 15) + ", 2, 0.75");
    tx.commit();
}

// On the server, the stock lines of GeraLoja::gera, the same rows where the
// sale-line repairs read them, written in statements the server takes
// (GeraLoja's own use the files' functions); a line's date, which the repairs
// only compare with 1998, the first of its month.
void geraLinhas(double escala)
{
    const int produtos = n(20000, escala), linhas = n(1000000, escala);
    Transaction tx;
    enche("movpro", linhas, "produto, armazem, tipo, numero, afecta, quant, data",
          codigo(QStringLiteral("(1 + i % %1)").arg(produtos), 15) + ", case i % 2 when 0 then '001' else '002' end, 'FR', "
              + codigo("i", 10)
              + QStringLiteral(", case i % 4 when 0 then 'E+' else 'S+' end, 1 + i % 5, case when i * 10 <= %1 * 6 then "
                               "'2022-' || %2 || '-01' else '2023-' || %3 || '-01' end")
                    .arg(QString::number(linhas), codigo("(1 + i % 12)", 2), codigo("(7 + i % 6)", 2)));
    tx.commit();
}

// Sale lines on the stock lines of GeraLoja: `vendas` of them with a customer,
// of the four kinds, on the envelopes and orders.
void geraVendas(int vendas, int envelopes, int molduras)
{
    Transaction tx;
    db().exec(QStringLiteral("update movpro set cliente = '00000001', ivat = 23, pcusto = 10, "
                             "tipo = case rowid % 3 when 0 then 'VB' when 1 then 'FR' else 'FA' end, "
                             "tipoproduto = case rowid % 10 when 0 then 'E' when 1 then 'M' when 2 then 'G' else 'P' end, "
                             "destnumero = case rowid % 10 when 0 then 1 + rowid % ? when 1 then 1 + rowid % ? else 0 end "
                             "where rowid <= ?"),
              {envelopes / 3, molduras, vendas});
    tx.commit();
}

// "Molduras" row by row: the ready orders read, their lines read 500 orders a
// time with their products' costs or their configurations' rows, the changed
// lines written and the totals of the orders with a changed line, one update
// a row (the engine's own statement, bound again for each row); the figures
// in the job's money, so that it stores the job's very figures.
void moldurasLinhaALinha()
{
    QList<qint64> prontas;
    {
        Leitor q(db(), QStringLiteral("select numero from molduras where situacao = 'P' and facturado = 0 order by numero"));
        while (q.next())
            prontas << q.inteiro(0);
    }
    for (qsizetype inicio = 0; inicio < prontas.size(); inicio += 500) {
        const QList<qint64> fatia = prontas.mid(inicio, 500);
        QVariantList binds;
        QStringList marcas;
        for (qint64 n : fatia) {
            binds << n;
            marcas << QStringLiteral("?");
        }
        QList<QVariantList> linhas(2), totais(2);
        Leitor q(db(),
                 QStringLiteral("select l.numero, l.record, l.pcusto, l.quant, l.tipodiv, p.prec_medio, t.quant, t.pcusto, "
                                "case when t.tabdiv is null then 0 else 1 end from moldlin l left join produto p on "
                                "coalesce(l.tipodiv, 0) = 0 and p.codigo = l.produto left join tabdivlinmold t on "
                                "coalesce(l.tipodiv, 0) <> 0 and t.tabdiv = l.produto where l.numero in (%1) "
                                "order by l.numero, l.record")
                     .arg(marcas.join(QLatin1Char(','))),
                 binds);
        qint64 numero = 0, record = 0;
        Currency antes, custo, total;
        double quant = 0;
        bool linha = false, mudou = false;
        const auto fechaLinha = [&] {
            if (custo != antes) {
                linhas[0] << custo.toDb();
                linhas[1] << record;
                mudou = true;
            }
            total += custo * quant;
        };
        const auto fechaOrdem = [&] {
            if (mudou) {
                totais[0] << total.toDb();
                totais[1] << numero;
            }
            mudou = false;
            total = Currency();
        };
        while (q.next()) {
            if (!linha || q.inteiro(1) != record) {
                if (linha)
                    fechaLinha();
                if (linha && q.inteiro(0) != numero)
                    fechaOrdem();
                linha = true;
                numero = q.inteiro(0);
                record = q.inteiro(1);
                antes = Currency::fromDbDouble(q.real(2));
                quant = q.real(3);
                custo = q.inteiro(4) != 0 ? Currency() : Currency::fromDbDouble(q.real(5));
            }
            if (q.inteiro(8) != 0)
                custo += Currency::fromDbDouble(q.real(7)) * q.real(6);
        }
        if (linha) {
            fechaLinha();
            fechaOrdem();
        }
        db().execLote(QStringLiteral("update moldlin set pcusto = ? where record = ?"), linhas);
        db().execLote(QStringLiteral("update molduras set totalcusto = ? where numero = ?"), totais);
    }
}

// "ENVELOPES" row by row: every envelope line read once in order of number
// and record with its product's composition and the components' costs, its
// product's cost or its kit's rows; one update a changed line and, for a
// changed kit line, one of its components, a thousand rows a batch; the
// figures in the job's money, so that it stores the job's very figures.
void envelopesLinhaALinha()
{
    QList<QVariantList> linhas(2), componentes(2);
    const auto despeja = [&](bool fim) {
        if (linhas[0].size() >= 1000 || (fim && !linhas[0].isEmpty())) {
            db().execLote(QStringLiteral("update envelopes set pmc = ? where record = ?"), linhas);
            linhas = QList<QVariantList>(2);
        }
        if (componentes[0].size() >= 1000 || (fim && !componentes[0].isEmpty())) {
            db().execLote(QStringLiteral("update envlinkit set pmc = (select p.prec_medio from produto p where p.codigo = "
                                         "envlinkit.produto) where envelope = ? and envreco = ? and exists "
                                         "(select 1 from produto p where p.codigo = envlinkit.produto)"),
                          componentes);
            componentes = QList<QVariantList>(2);
        }
    };
    Leitor q(db(), QStringLiteral("select e.numero, e.record, e.pmc, e.kit, c.quantref, case when r.codigo is null then 0 "
                                  "else 1 end, r.prec_medio, p.prec_medio, k.quant, k.pmc, case when c.produtobase is null "
                                  "then 0 else 1 end, case when k.kit is null then 0 else 1 end from envelopes e "
                                  "left join composicao c on coalesce(e.kit, 0) = 0 and c.produtobase = e.produto "
                                  "left join produto r on r.codigo = c.produtoref "
                                  "left join produto p on coalesce(e.kit, 0) = 0 and p.codigo = e.produto "
                                  "left join kitlin k on coalesce(e.kit, 0) <> 0 and k.kit = e.produto "
                                  "where e.numero is not null order by e.numero, e.record, c.rowid, k.rowid"));
    QString numero;
    qint64 record = 0;
    Currency antes, custo;
    bool linha = false, kit = false;
    const auto fecha = [&] {
        if (custo == antes)
            return;
        linhas[0] << custo.toDb();
        linhas[1] << record;
        if (kit) {
            componentes[0] << numero;
            componentes[1] << record;
        }
        despeja(false);
    };
    while (q.next()) {
        if (!linha || q.inteiro(1) != record) {
            if (linha)
                fecha();
            linha = true;
            record = q.inteiro(1);
            antes = Currency::fromDbDouble(q.real(2));
            kit = q.inteiro(3) != 0;
            if (kit)
                numero = q.texto(0);
            custo = kit || q.inteiro(10) != 0 ? Currency() : Currency::fromDbDouble(q.real(7));
        }
        if (kit) {
            if (q.inteiro(11) != 0)
                custo += Currency::fromDbDouble(q.real(9)) * q.real(8);
        } else if (q.inteiro(5) != 0) {
            custo += Currency::fromDbDouble(q.real(6)) * q.real(4);
        }
    }
    if (linha)
        fecha();
    despeja(true);
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time in ms; `cpu` gets the processor time, which a loaded machine
// disturbs less (the waits for the disk are not in it).
// The engine's own handle of the program's connection.
sqlite3* motor()
{
    const QVariant h = db().handle().driver()->handle();
    return *static_cast<sqlite3* const*>(h.constData());
}

// Acerto's figures, each function reading its numbers as the job's do (a
// missing value 0).
double numeroLido(sqlite3_value* v) { return sqlite3_value_double(v); }
void acertoFica(sqlite3_context* c, int, sqlite3_value** a)
{
    sqlite3_result_int(c, AcertosVendas::FigurasAcerto(numeroLido(a[0]), 0, 0, 0) ? 0 : 1);
}
void acertoDuas(sqlite3_context* c, int, sqlite3_value** a)
{
    sqlite3_result_double(c, AcertosVendas::DuasCasasAcerto(numeroLido(a[0])).toDouble());
}
void acertoCusto(sqlite3_context* c, int n, sqlite3_value** a)
{
    const auto f = AcertosVendas::FigurasAcerto(numeroLido(a[0]), numeroLido(a[1]), numeroLido(a[2]),
                                                n > 3 ? numeroLido(a[3]) : 0);
    sqlite3_result_double(c, f ? (n > 3 ? f->totalcusto : f->pcusto).toDouble() : 0);
}

// The least work storing Acerto's very figures: its lines read once in the
// order they are stored and written by one update, the figures computed by
// functions registered in the engine, the whole through the engine's own
// calls.
void acertoMinimo()
{
    sqlite3* bd = motor();
    sqlite3_create_function(bd, "m_fica", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, acertoFica, nullptr, nullptr);
    sqlite3_create_function(bd, "m_duas", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, acertoDuas, nullptr, nullptr);
    sqlite3_create_function(bd, "m_custo", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, acertoCusto, nullptr, nullptr);
    sqlite3_create_function(bd, "m_custo", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, acertoCusto, nullptr, nullptr);
    // the lines read in the order they are stored (the date compared, not
    // searched by its index); the product's average cost looked up for each
    // figure: cheaper here than a join the update then goes back through
    if (sqlite3_exec(bd, "update movpro set punit = m_duas(punit), totalnormal = m_duas(totalnormal), "
                     "pcusto = m_custo(ivat, pcusto, (select prec_medio from produto p where p.codigo = movpro.produto)), "
                     "totalcusto = m_custo(ivat, pcusto, (select prec_medio from produto p where p.codigo = "
                     "movpro.produto), quant), troca = -1 where trim(tipo) in ('VB', 'FR', 'FA') and "
                     "+data > '1998-01-02' and m_fica(ivat) = 0",
                     nullptr, nullptr, nullptr)
        != SQLITE_OK)
        PisoMotor::falha("the floor of Acerto", sqlite3_errmsg(bd));
}

// The envelope sums and the lines' figures of "Acerto III" and "MovPro
// tipo(P)", in the engine: m_soma(record, pmc, quant) an envelope's cost, its
// lines added in the order of their numbers as the jobs add them;
// m_factor(base) a line's new cost and m_factor_total(base, quant) its total.
struct LinhaEnvelope {
    sqlite3_int64 record;
    double pmc, quant;
};
using LinhasEnvelope = std::vector<LinhaEnvelope>;
void somaPasso(sqlite3_context* c, int, sqlite3_value** a)
{
    auto** v = static_cast<LinhasEnvelope**>(sqlite3_aggregate_context(c, sizeof(LinhasEnvelope*)));
    if (!v) {
        sqlite3_result_error_nomem(c);
        return;
    }
    if (!*v)
        *v = new LinhasEnvelope;
    (*v)->push_back({sqlite3_value_int64(a[0]), numeroLido(a[1]), numeroLido(a[2])});
}
void somaFim(sqlite3_context* c)
{
    auto** v = static_cast<LinhasEnvelope**>(sqlite3_aggregate_context(c, 0));
    if (!v || !*v) {
        sqlite3_result_null(c);
        return;
    }
    LinhasEnvelope& l = **v;
    std::stable_sort(l.begin(), l.end(), [](const LinhaEnvelope& x, const LinhaEnvelope& y) { return x.record < y.record; });
    Currency soma;
    for (const LinhaEnvelope& e : l)
        soma = AcertosVendas::SomaEnvelope(soma, e.pmc, e.quant);
    delete *v;
    *v = nullptr;
    sqlite3_result_double(c, soma.toDouble());
}
void factorCusto(sqlite3_context* c, int n, sqlite3_value** a)
{
    const Currency custo = AcertosVendas::CustoFactor(Currency::fromDbDouble(numeroLido(a[0])));
    sqlite3_result_double(c, n > 1 ? (custo * numeroLido(a[1])).toDouble() : custo.toDouble());
}
void registaFactor(sqlite3* bd)
{
    sqlite3_create_function(bd, "m_soma", 3, SQLITE_UTF8, nullptr, nullptr, somaPasso, somaFim);
    sqlite3_create_function(bd, "m_factor", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, factorCusto, nullptr, nullptr);
    sqlite3_create_function(bd, "m_factor_total", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, factorCusto, nullptr,
                            nullptr);
}

// Each envelope's cost, by its number.
const char* SomasEnvelopes = "select numero, m_soma(record, pmc, quant) s from envelopes group by numero";

// The least work storing Acerto III's very figures: the envelopes' costs
// added up once, the envelope lines (the type as written) rewritten by one
// update, through the engine's own calls.
void acertoIIIMinimo()
{
    sqlite3* bd = motor();
    registaFactor(bd);
    const QByteArray sql = QByteArray("update movpro set pcusto = m_factor(x.s), totalcusto = m_factor_total(x.s, "
                                      "movpro.quant) from (")
        + SomasEnvelopes
        + ") x where movpro.tipoproduto = 'E' and movpro.tipoproduto collate binary = 'E' and x.numero = "
          "cast(movpro.destnumero as text)";
    if (sqlite3_exec(bd, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        PisoMotor::falha("the floor of Acerto III", sqlite3_errmsg(bd));
}

// The least work storing MovPro tipo(P)'s very figures: the envelopes' costs
// added up once, the lines with a customer read once with their product's
// cost, envelope's cost or order's cost (the type as written) and rewritten
// by one update, through the engine's own calls.
void movProMinimo()
{
    sqlite3* bd = motor();
    registaFactor(bd);
    const QByteArray sql =
        QByteArray("update movpro set pcusto = m_factor(x.c), totalcusto = m_factor_total(x.c, movpro.quant) from "
                   "(select m.rowid id, case when m.tipoproduto collate binary in ('P', 'G') then case when p.codigo is "
                   "not null then coalesce(p.prec_medio, 0) end when m.tipoproduto collate binary = 'E' then e.s when "
                   "m.tipoproduto collate binary = 'M' and o.numero is not null then coalesce(o.totalcusto, 0) end c "
                   "from movpro m left join produto p on p.codigo = m.produto and m.tipoproduto in ('P', 'G') "
                   "left join (")
        + SomasEnvelopes
        + ") e on m.tipoproduto collate binary = 'E' and e.numero = cast(m.destnumero as text) "
          "left join molduras o on o.numero = m.destnumero and m.tipoproduto = 'M' "
          "where trim(coalesce(m.cliente, '')) <> '') x where movpro.rowid = x.id and x.c is not null";
    if (sqlite3_exec(bd, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        PisoMotor::falha("the floor of MovPro tipo(P)", sqlite3_errmsg(bd));
}

// The same least work on the server, which cannot call back into the
// program: one update of the whole table, its figures worked out by the
// server in the program's own steps as the job has it do (FigurasAcertoSql),
// in a transaction of its own, the whole through libpq. Each line found again
// by its number, as in the job's slices: the server's own choice for the
// whole table, a hash join, writes the lines in the order of its hash, all
// over the table (1.7 to 1.8 times as long at the full volumes). A new
// version of every line writes an entry in each index of the table: the
// indexes that keep no key are dropped first and made again, sorted, after
// the update, in the same transaction (PisoMotor::indicesAparte, read before
// the timing).
double acertoMinimoServidor()
{
    const AcertosVendas::ConsultaAcerto f = AcertosVendas::FigurasAcertoSql(QStringLiteral("true"));
    const QString sql = QStringLiteral("update movpro set punit = x.punit, totalnormal = x.totalnormal, pcusto = x.pcusto, "
                                       "totalcusto = x.totalcusto, troca = -1 from (%1) x where movpro.record = x.record")
                            .arg(f.sql);
    const QSqlDatabase c = db().handle();
    const PisoMotor::Indices indices = PisoMotor::indicesAparte(c, {QStringLiteral("movpro")});
    QElapsedTimer t;
    t.start();
    PisoMotor::corre(c, QStringLiteral("begin"));
    PisoMotor::corre(c, QStringLiteral("set local enable_hashjoin = off"));
    PisoMotor::corre(c, QStringLiteral("set local enable_mergejoin = off"));
    PisoMotor::corre(c, QStringLiteral("set local maintenance_work_mem = '256MB'"));
    if (!indices.nomes.isEmpty())
        PisoMotor::corre(c, QStringLiteral("drop index ") + indices.nomes.join(QStringLiteral(", ")));
    const PisoMotor::Resultado r = PisoMotor::corre(c, sql, f.valores);
    for (const QString& d : std::as_const(indices.definicoes))
        PisoMotor::corre(c, d);
    PisoMotor::corre(c, QStringLiteral("commit"));
    if (!r.ok)
        PisoMotor::falha("the server's floor of Acerto", "its update was refused");
    return t.nsecsElapsed() / 1e6;
}

// What Acerto leaves in the stock lines it rewrites, every line in the order
// of its number, each figure as the engine stored it (its bits): the least
// work storing the same figures must leave this very digest.
QByteArray guardadoAcerto()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    Leitor q(db(), QStringLiteral("select record, punit, totalnormal, pcusto, totalcusto, troca from movpro order by record"),
             {}, Leitor::Entrega::EmBlocos);
    qint64 linhas = 0;
    while (q.next()) {
        ++linhas;
        const qint64 record = q.inteiro(0), troca = q.inteiro(5);
        h.addData(QByteArrayView(reinterpret_cast<const char*>(&record), sizeof record));
        for (int c = 1; c <= 4; ++c) {
            const double v = q.numero(c).value_or(std::nan(""));
            h.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
        }
        h.addData(QByteArrayView(reinterpret_cast<const char*>(&troca), sizeof troca));
    }
    return h.result().toHex() + ' ' + QByteArray::number(linhas);
}

// What a job leaves in the rows `consultas` read (every value as the engine
// stored it, the rows in no order of their own): a digest and the rows'
// count, for a floor to leave the same.
QByteArray guardadoEm(const QStringList& consultas)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    qint64 linhas = 0;
    for (const QString& sql : consultas)
        for (const QByteArray& l : PisoMotor::guardadas(db().handle(), sql)) {
            h.addData(l);
            h.addData(QByteArrayView("\n"));
            ++linhas;
        }
    return h.result().toHex() + ' ' + QByteArray::number(linhas);
}

// The benchmark fails unless `piso` left what the job left.
void confere(const char* piso, const QByteArray& doPiso, const QByteArray& doJob)
{
    if (doPiso == doJob) {
        std::printf("    checked: %s stores the job's figures (%s)\n", piso, doJob.constData());
        return;
    }
    std::fprintf(stderr, "%s: other figures stored than the job's: %s against %s\n", piso, doPiso.constData(),
                 doJob.constData());
    PisoMotor::falha(piso, "other figures stored than the job's");
}

// Databases on the server made from one model (create database ... template):
// the data made once, each side of a round run on a copy of its own.
class CopiasServidor {
public:
    explicit CopiasServidor(Servidor s) : m_s(std::move(s))
    {
        m_modelo = QStringLiteral("lumora_bench_%1_modelo").arg(QCoreApplication::applicationPid());
        administra(QStringLiteral("create database %1").arg(m_modelo));
    }
    ~CopiasServidor() { administra(QStringLiteral("drop database if exists %1 with (force)").arg(m_modelo)); }
    CopiasServidor(const CopiasServidor&) = delete;
    CopiasServidor& operator=(const CopiasServidor&) = delete;
    QString descricao() const
    {
        Servidor s = m_s;
        s.base = m_modelo;
        return s.descricao();
    }
    // The model's folder, to make its data in (closed again before a copy).
    QString modelo(const QTemporaryDir& dir) const { return escreve(dir, m_modelo); }
    // A fresh copy of the model named in `dir`; apaga() drops it.
    QString copia(const QTemporaryDir& dir)
    {
        const QString nome = QStringLiteral("%1_%2").arg(m_modelo).arg(++m_copias);
        administra(QStringLiteral("create database %1 template %2").arg(nome, m_modelo));
        escreve(dir, nome);
        return nome;
    }
    void apaga(const QString& nome) const { administra(QStringLiteral("drop database if exists %1 with (force)").arg(nome)); }

private:
    QString escreve(const QTemporaryDir& dir, const QString& base) const
    {
        Servidor s = m_s;
        s.base = base;
        Servidor::escreve(dir.path(), s);
        return dir.path();
    }
    void administra(const QString& sql) const { BaseServidor::administra(m_s, sql); }
    Servidor m_s;
    QString m_modelo;
    int m_copias = 0;
};

// With LUMORA_BENCH_MARCAS set, the start and end of each timed side on the
// monotonic clock, in seconds (stderr): the window to give
// `perf record -k CLOCK_MONOTONIC` / `perf report --time`.
double mede(const std::function<void()>& f, double& cpu)
{
    const bool marcas = qEnvironmentVariableIsSet("LUMORA_BENCH_MARCAS");
    const auto marca = [&](const char* o) {
        if (marcas)
            std::fprintf(stderr, "%s %.6f\n", o, Medida::relogio());
    };
    QElapsedTimer t;
    const double c0 = cpuMs();
    marca("start");
    t.start();
    f();
    cpu = cpuMs() - c0;
    const double ms = t.nsecsElapsed() / 1e6;
    marca("end");
    return ms;
}

// One job timed inside its own transaction as run, the bare SQL in another
// fresh copy of the same data, each with its commit.
struct Resultado {
    double ms = 0, bare = 0;
    double cpu = 0, cpuBare = 0;
    double ordem = 0, cpuOrdem = 0;  // the bare side in stored order, when there is one
    double linha = 0, cpuLinha = 0;  // the least storing the same figures, through the engine's calls, when there is one
    qint64 linhas = 0;
    qint64 journal = 0;  // the job's largest, seen at its progress steps
    double pico = 0;     // the job's peak memory, MB
    double base = 0;     // the process's memory as the job starts, MB
};

double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void imprime(const char* nome, const Resultado& r, const char* unidade)
{
    std::printf("%-15s %9.1f ms  bare %9.1f ms  ratio %5.2f  (processor %5.2f)  %8lld %s (%.0f/s)  journal %.1f MB\n",
                nome, r.ms, r.bare, r.bare > 0 ? r.ms / r.bare : 0.0, r.cpuBare > 0 ? r.cpu / r.cpuBare : 0.0,
                static_cast<long long>(r.linhas), unidade, r.ms > 0 ? r.linhas * 1000.0 / r.ms : 0.0,
                r.journal / 1048576.0);
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double escala = argc > 1 ? std::atof(argv[1]) : 1.0;
    const QString so = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const int voltas = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    const std::optional<Servidor> servidor = BaseServidor::pedido();
    setMsgSink([](const QString&, const QString&, Icone) {});
    const AvisoCusto calado = [](const QString&) {};
    const QString hist = DbFiles::schemaName(DbFile::HistPmc);
    using AcertosCustos::Progresso;

    struct Caso {
        const char* nome;
        const char* unidade;
        bool vendas;  // on the sale lines' volumes
        std::function<qint64(const Progresso&)> job;
        std::function<void()> bare;
        // a second floor (sobreOrdem says which): e.g. the same work reading the lines in the
        // order they are stored, as the job does
        std::function<void()> bareOrdem = {};
        const char* sobreOrdem = "bare SQL reading the lines in stored order";
        // the least work storing the job's very figures, through the engine's
        // own calls
        std::function<void()> bareLinha = {};
        // the same on the server, its time in ms: the job runs there too when
        // it has one
        std::function<double()> pisoServidor = {};
        // what the job leaves, which the least storing the same figures
        // (bareLinha, pisoServidor) must leave too; the other sides are told
        // floors when they leave it as well, plain SQL of the same shape
        // otherwise (no floor)
        std::function<QByteArray()> guardado = {};
        // whether bareOrdem is a floor, which must leave what the job leaves
        bool ordemPiso = false;
    };
    qint64 linhasOrdem = -1;  // the rows the third line's bare SQL wrote, when it counts them
    const QList<Caso> casos = {
        {"ENVELOPES", "rows", false, [&](const Progresso& p) { return qint64(AcertosCustos::RecalculaEnvelopes(calado, p)); },
         [] {
             db().exec("update envelopes set pmc = coalesce((select sum(k.quant * k.pmc) from kitlin k where k.kit = envelopes.produto), 0) "
                       "where kit <> 0");
             db().exec("update envelopes set pmc = coalesce((select sum(r.prec_medio * c.quantref) from composicao c join produto r "
                       "on r.codigo = c.produtoref where c.produtobase = envelopes.produto), (select prec_medio from produto p "
                       "where p.codigo = envelopes.produto), 0) where kit = 0");
             db().exec("update envlinkit set pmc = (select prec_medio from produto p where p.codigo = envlinkit.produto) "
                       "where exists (select 1 from produto p where p.codigo = envlinkit.produto)");
         },
         envelopesLinhaALinha, "bare SQL row by row", {}, {},
         [] {
             return guardadoEm({QStringLiteral("select record, pmc from envelopes"),
                                QStringLiteral("select * from envlinkit")});
         },
         true},
        {"Molduras", "rows", false,
         [&](const Progresso& p) { return qint64(AcertosCustos::RecalculaMolduras(AcertosCustos::MoldurasProntas(), calado, p)); },
         [] {
             db().exec("update moldlin set pcusto = coalesce(case when tipodiv <> 0 then (select sum(t.quant * t.pcusto) from "
                       "tabdivlinmold t where t.tabdiv = moldlin.produto) else (select prec_medio from produto p where "
                       "p.codigo = moldlin.produto) end, 0) where numero in (select numero from molduras where situacao = 'P' "
                       "and facturado = 0)");
             db().exec("update molduras set totalcusto = (select sum(l.quant * l.pcusto) from moldlin l where l.numero = "
                       "molduras.numero) where situacao = 'P' and facturado = 0");
         },
         moldurasLinhaALinha, "bare SQL row by row", {}, {},
         [] {
             return guardadoEm({QStringLiteral("select record, pcusto from moldlin"),
                                QStringLiteral("select numero, totalcusto from molduras")});
         },
         true},
        {"Verifica", "rows", false, [&](const Progresso&) { return qint64(AcertosCustos::VerificaCompostos(calado).size()); },
         [] {
             QSqlQuery q = db().exec("select p.codigo, p.prec_medio, sum(r.prec_medio * c.quantref) from produto p left join "
                                     "composicao c on c.produtobase = p.codigo left join produto r on r.codigo = c.produtoref "
                                     "where p.composto <> 0 group by p.codigo order by p.codigo");
             while (q.next()) {
             }
         }},
        {"Acerto", "lines", true, [](const Progresso& p) { return qint64(AcertosVendas::Acerto(p)); },
         [] {
             db().exec("update movpro set punit = round(punit, 2), totalnormal = round(totalnormal, 2), pcusto = x.c, "
                       "totalcusto = x.c * quant, troca = -1 from (select m.rowid id, coalesce(nullif(p.prec_medio, 0), "
                       "m.pcusto / (1 + m.ivat / 100)) * (1 + m.ivat / 100) c from movpro m left join produto p on "
                       "p.codigo = m.produto where trim(m.tipo) in ('VB', 'FR', 'FA') and m.data > '1998-01-02' "
                       "and m.ivat <> -100) x where movpro.rowid = x.id");
         },
         [] {
             // the date compared, not searched by its index
             db().exec("update movpro set punit = round(punit, 2), totalnormal = round(totalnormal, 2), pcusto = x.c, "
                       "totalcusto = x.c * quant, troca = -1 from (select m.rowid id, coalesce(nullif(p.prec_medio, 0), "
                       "m.pcusto / (1 + m.ivat / 100)) * (1 + m.ivat / 100) c from movpro m left join produto p on "
                       "p.codigo = m.produto where trim(m.tipo) in ('VB', 'FR', 'FA') and +m.data > '1998-01-02' "
                       "and m.ivat <> -100) x where movpro.rowid = x.id");
         },
         "bare SQL reading the lines in stored order",
         acertoMinimo,
         acertoMinimoServidor,
         guardadoAcerto},
        {"Acerto III", "lines", true, [](const Progresso& p) { return qint64(AcertosVendas::AcertoIII(p)); },
         [] {
             db().exec("update movpro set pcusto = x.s * 1.12, totalcusto = x.s * 1.12 * movpro.quant from (select numero, "
                       "sum(pmc * quant) s from envelopes group by numero) x where movpro.tipoproduto = 'E' and x.numero = "
                       "cast(movpro.destnumero as text)");
         },
         {}, "", acertoIIIMinimo, {},
         [] { return guardadoEm({QStringLiteral("select record, pcusto, totalcusto from movpro")}); }},
        {"MovPro tipo(P)", "lines", true, [](const Progresso& p) { return qint64(AcertosVendas::AcertoMovPro(p)); },
         [] {
             db().exec("update movpro set pcusto = p.prec_medio * 1.12, totalcusto = p.prec_medio * 1.12 * movpro.quant "
                       "from produto p where p.codigo = movpro.produto and movpro.tipoproduto in ('P', 'G') and "
                       "trim(coalesce(movpro.cliente, '')) <> ''");
             db().exec("update movpro set pcusto = x.s * 1.12, totalcusto = x.s * 1.12 * movpro.quant from (select numero, "
                       "sum(pmc * quant) s from envelopes group by numero) x where movpro.tipoproduto = 'E' and x.numero = "
                       "cast(movpro.destnumero as text) and trim(coalesce(movpro.cliente, '')) <> ''");
             db().exec("update movpro set pcusto = o.totalcusto * 1.12, totalcusto = o.totalcusto * 1.12 * movpro.quant "
                       "from molduras o where o.numero = movpro.destnumero and movpro.tipoproduto = 'M' and "
                       "trim(coalesce(movpro.cliente, '')) <> ''");
         },
         [] {
             // the three kinds in one reading of the lines
             db().exec("update movpro set pcusto = x.c, totalcusto = x.c * movpro.quant from (select m.rowid id, "
                       "case when m.tipoproduto in ('P', 'G') then p.prec_medio * 1.12 when m.tipoproduto = 'E' then "
                       "e.s * 1.12 when m.tipoproduto = 'M' then o.totalcusto * 1.12 end c from movpro m "
                       "left join produto p on m.tipoproduto in ('P', 'G') and p.codigo = m.produto "
                       "left join (select numero, sum(pmc * quant) s from envelopes group by numero) e on "
                       "m.tipoproduto = 'E' and e.numero = cast(m.destnumero as text) "
                       "left join molduras o on m.tipoproduto = 'M' and o.numero = m.destnumero "
                       "where trim(coalesce(m.cliente, '')) <> '') x where movpro.rowid = x.id and x.c is not null");
         },
         "bare SQL reading the lines once", movProMinimo, {},
         [] { return guardadoEm({QStringLiteral("select record, pcusto, totalcusto from movpro")}); }},
        {"Actualiza Hist", "history rows", true, [&](const Progresso& p) { return qint64(AcertosVendas::ActualizaHist(calado, p)); },
         [hist] {
             // the product lines and the envelopes' plain lines, a row each, as the same work's floor
             db().exec(QStringLiteral("insert into %1.histpmc (produto, fornecedor, quant, tipoproduto, data, pmc, tipofact, "
                                      "numfact, destnum) select m.produto, coalesce(p.fornec_ext, ''), m.quant, m.tipoproduto, "
                                      "m.data, m.pcusto, m.tipo, m.numero, m.destnumero from movpro m left join produto p on "
                                      "p.codigo = m.produto where trim(coalesce(m.cliente, '')) <> '' and m.tipoproduto in "
                                      "('P', 'G')")
                           .arg(hist));
             db().exec(QStringLiteral("insert into %1.histpmc (produto, fornecedor, quant, tipoproduto, data, pmc, tipofact, "
                                      "numfact, destnum) select e.produto, '', m.quant * e.quant, m.tipoproduto, m.data, e.pmc, "
                                      "m.tipo, m.numero, m.destnumero from movpro m join envelopes e on e.numero = "
                                      "cast(m.destnumero as text) where trim(coalesce(m.cliente, '')) <> '' and m.tipoproduto = 'E'")
                           .arg(hist));
         },
         [hist, &linhasOrdem] {
             // the job's own rows: its deletion, every composite one level down, the kits and the frame
             // orders' configurations, each row's supplier looked up
             db().exec(QStringLiteral("delete from %1.histpmc where exists (select 1 from main.movpro m where m.tipo = "
                                      "histpmc.tipofact and m.numero = histpmc.numfact and trim(coalesce(m.cliente, '')) <> '')")
                           .arg(hist));
             const auto insere = [&](const QString& produto, const QString& quant, const QString& pmc,
                                     const QString& juncoes, const QString& condicao) {
                 return db().exec(QStringLiteral("insert into %1.histpmc (produto, fornecedor, quant, tipoproduto, data, pmc, "
                                                 "tipofact, numfact, destnum) select %2, coalesce((select f.fornec_ext from "
                                                 "produto f where f.codigo = %2), ''), %3, m.tipoproduto, m.data, "
                                                 "round(coalesce(%4, 0), 4), m.tipo, m.numero, coalesce(m.destnumero, 0) "
                                                 "from movpro m %5 where trim(coalesce(m.cliente, '')) <> '' and %6")
                                      .arg(hist, produto, quant, pmc, juncoes, condicao))
                     .numRowsAffected();
             };
             const QString envelope = QStringLiteral("join envelopes e on e.numero = cast(m.destnumero as text) ");
             const QString componentes = QStringLiteral("join composicao c on c.produtobase = %1 left join produto r on "
                                                        "r.codigo = c.produtoref");
             const QString simples = QStringLiteral("not exists (select 1 from composicao c where c.produtobase = %1)");
             linhasOrdem = insere("m.produto", "m.quant", "m.pcusto", "",
                                  QStringLiteral("m.tipoproduto in ('P', 'G') and ") + simples.arg("m.produto"))
                 + insere("c.produtoref", "m.quant * c.quantref", "r.prec_medio", componentes.arg("m.produto"),
                          "m.tipoproduto in ('P', 'G')")
                 + insere("e.produto", "e.quant", "e.pmc", envelope,
                          QStringLiteral("m.tipoproduto = 'E' and e.kit = 0 and ") + simples.arg("e.produto"))
                 + insere("c.produtoref", "e.quant * c.quantref", "r.prec_medio", envelope + componentes.arg("e.produto"),
                          "m.tipoproduto = 'E' and e.kit = 0")
                 + insere("k.produto", "e.quant * k.quant", "k.pmc",
                          envelope + "join envlinkit k on k.envelope = e.numero and k.envreco = e.record",
                          "m.tipoproduto = 'E' and e.kit <> 0")
                 + insere("l.produto", "l.quant", "l.pcusto", "join moldlin l on l.numero = m.destnumero",
                          "m.tipoproduto = 'M' and l.tipodiv = 0")
                 + insere("t.produto", "l.quant * t.quant", "t.pcusto",
                          "join moldlin l on l.numero = m.destnumero join tabdivlinmold t on t.tabdiv = l.produto",
                          "m.tipoproduto = 'M' and l.tipodiv <> 0");
         },
         "bare SQL doing the same rows", {}, {},
         [hist] { return guardadoEm({QStringLiteral("select * from %1.histpmc").arg(hist)}); }},
    };
    const int produtos = n(10000, escala), envelopes1 = n(150000, escala), molduras1 = n(5000, escala);
    const int produtos2 = n(20000, escala), envelopes2 = n(100000, escala), molduras2 = n(20000, escala);
    const int vendas = n(300000, escala);
    std::printf("envelopes and orders: %d products, %d envelope lines, %d ready orders\n", produtos, envelopes1, molduras1);
    std::printf("sale lines: %d stock lines, %d with a customer, %d envelope lines, %d orders\n", n(1000000, escala),
                vendas, envelopes2, molduras2);
    for (const Caso& c : casos) {
        if (!so.isEmpty() && !QString::fromLatin1(c.nome).contains(so, Qt::CaseInsensitive))
            continue;
        const auto gera = [&] {
            if (c.vendas) {
                if (db().servidor())
                    geraLinhas(escala);
                else
                    GeraLoja::gera(escala);
                geraBase(produtos2, envelopes2, molduras2);
                geraVendas(vendas, envelopes2, molduras2);
            } else {
                geraBase(produtos, envelopes1, molduras1);
            }
        };
        // With rounds, the data made once and each side run on a copy of its files.
        std::optional<QTemporaryDir> modelo;
        if (voltas > 1) {
            modelo.emplace();
            qputenv("LUMORA_SETTINGS_DIR", modelo->path().toLocal8Bit());
            Db::openMain(modelo->path());
            gera();
            Db::closeMain();
        }
        QList<double> razoes, razoesOrdem, razoesLinha;
        for (int volta = 0; volta < voltas; ++volta) {
            Resultado r;
            QByteArray doJob, doPiso, doBare, doOrdem;
            for (int modo = 0; modo < 4; ++modo) {
                if ((modo == 2 && !c.bareOrdem) || (modo == 3 && !c.bareLinha))
                    continue;
                QTemporaryDir dir;
                qputenv("LUMORA_SETTINGS_DIR", dir.path().toLocal8Bit());
                if (modelo) {
                    for (const QFileInfo& f : QDir(modelo->path()).entryInfoList(QDir::Files))
                        QFile::copy(f.filePath(), dir.filePath(f.fileName()));
                    Db::openMain(dir.path());
                } else {
                    Db::openMain(dir.path());
                    gera();
                }
                if (modo == 0) {
                    const QString pasta = dir.path();
                    qint64 chamadas = 0;
                    Medida::esquecePico();
                    r.base = Medida::picoMemoria();
                    r.ms = mede([&] {
                        r.linhas = c.job([&](qint64 feito, qint64 total) {
                            if (++chamadas % 1000 == 1 || feito == total)
                                r.journal = std::max(r.journal, journais(pasta));
                        });
                    }, r.cpu);
                    r.pico = Medida::picoMemoria();
                    if (c.guardado)
                        doJob = c.guardado();
                } else {
                    // the commit counted on both sides: the job's own ends with it
                    const std::function<void()>& bare = modo == 1 ? c.bare : modo == 2 ? c.bareOrdem : c.bareLinha;
                    double& cpu = modo == 1 ? r.cpuBare : modo == 2 ? r.cpuOrdem : r.cpuLinha;
                    (modo == 1 ? r.bare : modo == 2 ? r.ordem : r.linha) = mede([&] {
                        Transaction tx;
                        bare();
                        tx.commit();
                    }, cpu);
                    if (c.guardado)
                        (modo == 1 ? doBare : modo == 2 ? doOrdem : doPiso) = c.guardado();
                }
                Db::closeMain();
            }
            imprime(c.nome, r, c.unidade);
            // what each side stored against what the job stored
            const auto diz = [&](const char* lado, const QByteArray& doLado) {
                if (!c.guardado)
                    std::printf("    %s: stores nothing (a read)\n", lado);
                else if (doLado == doJob)
                    std::printf("    %s: checked, stores the job's figures (%s): a floor\n", lado, doJob.constData());
                else
                    std::printf("    %s: stores other figures than the job's (%s against %s): plain SQL of the same "
                                "shape, no floor\n",
                                lado, doLado.constData(), doJob.constData());
            };
            diz("bare SQL", doBare);
            std::printf("    peak memory of the job: %.1f MB, %.1f MB above its start\n", r.pico, r.pico - r.base);
            razoes << (r.bare > 0 ? r.ms / r.bare : 0.0);
            if (c.bareOrdem) {
                std::printf("    against %s: %9.1f ms  ratio %5.2f  (processor %5.2f)", c.sobreOrdem, r.ordem,
                            r.ordem > 0 ? r.ms / r.ordem : 0.0, r.cpuOrdem > 0 ? r.cpu / r.cpuOrdem : 0.0);
                if (linhasOrdem >= 0)
                    std::printf("  %lld rows (the job %lld)", static_cast<long long>(linhasOrdem),
                                static_cast<long long>(r.linhas));
                std::printf("\n");
                linhasOrdem = -1;
                razoesOrdem << (r.ordem > 0 ? r.ms / r.ordem : 0.0);
                if (c.ordemPiso)
                    confere(c.sobreOrdem, doOrdem, doJob);
                else
                    diz(c.sobreOrdem, doOrdem);
            }
            if (c.bareLinha) {
                std::printf("    against the least storing the same figures, the engine's calls alone:  %9.1f ms  ratio %5.2f  "
                            "(processor %5.2f)\n",
                            r.linha, r.linha > 0 ? r.ms / r.linha : 0.0, r.cpuLinha > 0 ? r.cpu / r.cpuLinha : 0.0);
                razoesLinha << (r.linha > 0 ? r.ms / r.linha : 0.0);
                if (c.guardado)
                    confere("the least storing the same figures", doPiso, doJob);
            }
        }
        if (voltas > 1) {
            std::printf("    median of %d rounds: ratio %5.2f", voltas, mediana(razoes));
            if (!razoesOrdem.isEmpty())
                std::printf(", against %s %5.2f", c.sobreOrdem, mediana(razoesOrdem));
            if (!razoesLinha.isEmpty())
                std::printf(", against the least storing the same figures %5.2f", mediana(razoesLinha));
            std::printf("\n");
        }
        if (servidor && c.pisoServidor) {
            // the data made once in a model, each side on a copy of it
            CopiasServidor copias(*servidor);
            {
                QTemporaryDir dir;
                qputenv("LUMORA_SETTINGS_DIR", dir.path().toLocal8Bit());
                Db::openMain(copias.modelo(dir));
                gera();
                // as the server's upkeep leaves a table: its old row versions
                // gone, its statistics read
                db().exec(QStringLiteral("vacuum analyze"));
                Db::closeMain();
            }
            QList<double> razoesServidor;
            for (int volta = 0; volta < voltas; ++volta) {
                double job = 0, piso = 0, cpu = 0;
                qint64 linhas = 0;
                QByteArray doJob, doPiso;
                for (int lado = 0; lado < 2; ++lado) {
                    QTemporaryDir dir;
                    qputenv("LUMORA_SETTINGS_DIR", dir.path().toLocal8Bit());
                    const QString copia = copias.copia(dir);
                    Db::openMain(dir.path());
                    if (lado == 0)
                        job = mede([&] { linhas = c.job({}); }, cpu);
                    else
                        piso = c.pisoServidor();
                    if (c.guardado)
                        (lado == 0 ? doJob : doPiso) = c.guardado();
                    Db::closeMain();
                    copias.apaga(copia);
                }
                std::printf("%-15s %9.1f ms on the server (%s)  %8lld %s (%.0f/s)\n"
                            "    against the least storing the same figures, libpq alone:  %9.1f ms  ratio %5.2f\n",
                            c.nome, job, qPrintable(copias.descricao()), static_cast<long long>(linhas), c.unidade,
                            job > 0 ? linhas * 1000.0 / job : 0.0, piso, piso > 0 ? job / piso : 0.0);
                if (c.guardado)
                    confere("the server's least storing the same figures", doPiso, doJob);
                std::fflush(stdout);
                razoesServidor << (piso > 0 ? job / piso : 0.0);
            }
            if (voltas > 1)
                std::printf("    median of %d rounds on the server: against the least storing the same figures %5.2f\n",
                            voltas, mediana(razoesServidor));
        }
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::printf("    peak memory of the process so far: %.1f MB\n", double(u.ru_maxrss) / 1024.0);
    }
    return 0;
}
