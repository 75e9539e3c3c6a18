// The movement reduction over a shop's volumes (GeraLoja.h, a third of the
// movement lines made sales to customers of the four kinds, on the envelopes
// and frame orders): the customer and supplier phases with their deletes,
// the stock phase (the work table's rebuild, the balance lines and the
// delete) and the purge, each and the whole run against its floor, the least
// work storing the same rows through the engine's own calls (pisoReducao),
// three rounds in turn, each side on a fresh copy of the data, the tables
// both leave compared row by row (other rows fail the benchmark); the
// rollback journal's size and the run's peak memory. Then the cost history
// rebuild and the reduction, each one's time and peak memory. On the files
// and, when LUMORA_BENCH_SERVIDOR names a server (BaseServidor.h), on a fresh
// database there holding the same data (moved as lumora-muda moves it).
// Each figure at each scale: memory that stays flat with the data is the
// same at every scale. The rebuild's peak on the files also says how much of
// it the engine held (its page caches, which grow with the data up to their
// limit, its sorts): the rest is the program's own.
// At the end, the reduction's time and peak memory at each scale against the
// first scale's, engine by engine.
//   bench_reducao [--jobs] [scale ..., 1 = the shop's volumes; 0.3 and 1 unless given]
// --jobs: only the rebuild and the reduction on each engine, not against the floor.
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "common/Mensagens.h"
#include "maintenance/AcertosVendas.h"
#include "maintenance/Reducao.h"
#include "platform/Db.h"
#include "platform/loja/Mudanca.h"
#include "platform/DinheiroSql.h"
#include "platform/Sql.h"
#include "stock/TransaBal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {
// the reduction and its floor, rounds in turn
constexpr int Rondas = 3;

qint64 journais(const QString& pasta)
{
    qint64 total = 0;
    for (const QFileInfo& f : QDir(pasta).entryInfoList({QStringLiteral("*-journal")}, QDir::Files))
        total += f.size();
    return total;
}

Reducao::ParametrosReducao parametros()
{
    Reducao::ParametrosReducao p;
    p.corte = QDate(2023, 6, 30);
    p.lancamento = QDate(2023, 7, 1);
    p.debCli = {"DI", "D+"};
    p.credCli = {"CI", "C+"};
    p.debFor = {"DF", "D+"};
    p.credFor = {"CF", "C+"};
    p.entrada = {"R+", "E+"};
    p.saida = {"R-", "S+"};
    return p;
}

void mostraPlano(const QString& sql)
{
    std::printf("plan of: %s\n", qPrintable(sql));
    QSqlQuery q = db().exec(Sql::planoConsulta(sql));
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(3).toString()));
}
}

namespace {
// The time of each phase of a run, in ms, taken as each phase ends.
class Fases {
public:
    explicit Fases(double* tempos) : m_tempos(tempos) { m_relogio.start(); }
    void marca(int fase)
    {
        m_tempos[fase] = m_relogio.nsecsElapsed() / 1e6 - m_antes;
        m_antes += m_tempos[fase];
    }

private:
    double* m_tempos;
    QElapsedTimer m_relogio;
    double m_antes = 0;
};

// The reduction's floor: the least work storing the rows the reduction
// stores, through the engine's own calls, in one transaction, its figures
// worked out by the engine with the program's own conversions of money
// (DinheiroSql); the four phases' times in `tempos`. For the accumulated
// balances the benchmark's parameters ask.
//  - customers and suppliers: each partner's debit and credit balance lines
//    (the sums of the documents up to the cut-off date, numbered on from the
//    type's last number in the partners' order) by one insert ... select a
//    kind, then the documents deleted;
//  - stock: the period balance of every derived movement rebuilt by the
//    rebuild's one statement; the sums by product and warehouse (the lines
//    up to the cut-off date and the rebuild's), what the composites' lines
//    book taken out of their components (one round: the shop's composites
//    are made of plain products), the entry and exit lines by one insert ...
//    select, numbered in the products' and warehouses' order; the lines
//    deleted;
//  - purge: the reduction's own deletes, which are its least work.
void pisoReducao(const Reducao::ParametrosReducao& p, double tempos[4])
{
    const QSqlDatabase h = db().handle();
    const QString corte = p.corte.toString(Qt::ISODate), lancamento = p.lancamento.toString(Qt::ISODate);
    const QString obs = QStringLiteral("Redução de Movimentos"), semParceiro = QStringLiteral("00000000");
    const auto chave = [](const QString& e) { return Sql::comCaixa(QStringLiteral("upper(%1)").arg(e)); };
    // the type's last number in `tabela` (0 when none), to number on from
    const auto ultimo = [](const QString& tabela) {
        return QStringLiteral("coalesce((select cast(numero as bigint) from %1 where tipo = ? and numero is not null "
                              "order by numero desc limit 1), 0)")
            .arg(tabela);
    };
    const auto corre = [&](const QString& sql, const QVariantList& binds = {}) { PisoMotor::corre(h, sql, binds); };
    Fases fases(tempos);
    const auto marca = [&](int fase) { fases.marca(fase); };
    const DinheiroSql dinheiro(db());
    corre(QStringLiteral("begin"));
    const auto conta = [&](const QString& parceiros, const QString& tabela, const QString& campo, const QString& excluido,
                           const Reducao::TipoBalanco& deb, const Reducao::TipoBalanco& cred) {
        const QString v = dinheiro.doGuardado(QStringLiteral("m.TotalDoc"));
        const QString assinado =
            QStringLiteral("case substr(m.Afecta, 2, 1) when '+' then %1 when '-' then -(%1) else 0 end").arg(v);
        for (const auto& [tipo, letras] : {std::pair{deb, QStringLiteral("'D', 'S'")}, std::pair{cred, QStringLiteral("'C', 'S'")}}) {
            QVariantList binds{tipo.tipo, tipo.afecta, lancamento, lancamento, obs, tipo.tipo, corte};
            QString onde = QStringLiteral("m.Data is not null and m.Data <= ?");
            if (!excluido.isEmpty()) {
                onde += QStringLiteral(" and m.Tipo <> ?");
                binds << excluido;
            }
            binds << semParceiro;
            corre(QStringLiteral("insert into %1 (%2, Tipo, Numero, Afecta, Data, Valor, TotalDoc, DataVenc, Obs) "
                                 "select y.codigo, ?, %3, ?, ?, %4, %4, ?, ? from (select x.codigo, x.s, %5 + "
                                 "row_number() over (order by x.codigo) as n from (select p.codigo, sum(case when "
                                 "upper(substr(m.Afecta, 1, 1)) in (%6) then %7 else 0 end) as s from %8 p join %1 m "
                                 "on m.%2 = p.codigo and %9 where p.codigo <> ? group by p.codigo) x where x.s <> 0) y")
                      .arg(tabela, campo, Sql::preencheZeros(QStringLiteral("y.n"), 10),
                           DinheiroSql::valor(QStringLiteral("y.s")), ultimo(tabela), letras, assinado, parceiros, onde),
                  binds);
        }
        corre(QStringLiteral("delete from %1 where Data is not null and Data <= ?").arg(tabela), {corte});
    };
    conta(QStringLiteral("clientes"), QStringLiteral("movcli"), QStringLiteral("Cliente"), QStringLiteral("VB"), p.debCli,
          p.credCli);
    marca(0);
    conta(QStringLiteral("fornecedor"), QStringLiteral("movfor"), QStringLiteral("Fornecedor"), QString(), p.debFor,
          p.credFor);
    marca(1);

    // the stock phase
    const FiltroReducao filtro{corte};
    const InstrucaoTransaBal refeita =
        InstrucaoUnicaTransaBal(QStringLiteral("1900-01-01"), QStringLiteral("9999-12-31"), &filtro);
    corre(Sql::esvazia(Sql::nome(QStringLiteral("transabal"))));
    corre(refeita.sql, refeita.binds);
    const QString ateCorte = Sql::dataValida(QStringLiteral("data")) + QStringLiteral(" and data <= ?");
    const QString q = dinheiro.deNumero(QStringLiteral("quant"));
    const QString assinada = QStringLiteral("case substr(afecta, 2, 1) when '+' then %1 when '-' then -%1 else 0 end").arg(q);
    const QString doTipo = QStringLiteral("case when substr(afecta, 1, 1) = '%1' then %2 else 0 end");
    const QString vezes = QStringLiteral("-%1").arg(dinheiro.deNumero(
        QStringLiteral("%1 * %2").arg(DinheiroSql::valor(QStringLiteral("%1")), dinheiro.numero(QStringLiteral("c.quantref")))));
    const QString somas =
        QStringLiteral(
            "with somas as (select %1 as produto, %2 as armazem, sum(e) as e, sum(s) as s from (select produto, armazem, "
            "%3 as e, %4 as s from movpro where %5 union all select produto, armazem, %6, %7 from %8) m group by %1, %2), "
            "compostos as (select %9 as produto from composicao where %9 in (select %10 from produto) group by %9), "
            "desconto as (select %11 as produto, x.armazem, %12 as e, %13 as s from (select t.produto, t.armazem, "
            "sum(t.e) as e, sum(t.s) as s from somas t join compostos k on k.produto = t.produto group by t.produto, "
            "t.armazem) x join composicao c on %14 = x.produto), "
            "finais as (select produto, armazem, sum(e) as e, sum(s) as s from (select produto, armazem, e, s from somas "
            "union all select produto, armazem, e, s from desconto) u group by produto, armazem), "
            "balanco as (select p.codigo as codigo, p.nome as nome, w.codigo as armazem, w.%15 as ordem, f.e as e, "
            "f.s as s, %16 as pcusto, %17 as ptab from produto p join finais f on f.produto = %18 join armazem w on "
            "%19 = f.armazem) ")
            .arg(chave(QStringLiteral("produto")), chave(QStringLiteral("armazem")),
                 doTipo.arg(QStringLiteral("E"), assinada), doTipo.arg(QStringLiteral("S"), assinada), ateCorte,
                 dinheiro.deNumero(QStringLiteral("AQuantE")), dinheiro.deNumero(QStringLiteral("AQuantS")),
                 Sql::nome(QStringLiteral("transabal")), chave(QStringLiteral("produtobase")))
            .arg(chave(QStringLiteral("codigo")), chave(QStringLiteral("c.produtoref")), vezes.arg(QStringLiteral("x.e")),
                 vezes.arg(QStringLiteral("x.s")), chave(QStringLiteral("c.produtobase")), Sql::idLinha(),
                 dinheiro.doGuardado(QStringLiteral("p.prec_medio")), dinheiro.doGuardado(QStringLiteral("p.ptab")),
                 chave(QStringLiteral("p.codigo")))
            .arg(chave(QStringLiteral("w.codigo")));
    // a kind's lines: its quantity `campo` of the balance, numbered on
    const QString linhas = QStringLiteral(
        "select y.codigo, y.nome, y.armazem, ?, %1, ?, %2, %3, %4, %3 * %4, %2 * %4, ?, ?, ? from (select b.*, %5 + "
        "row_number() over (order by b.codigo, b.ordem) as n from balanco b where b.%6 <> 0) y");
    const auto daLinha = [&](const QString& campo) {
        return linhas.arg(Sql::preencheZeros(QStringLiteral("y.n"), 10), DinheiroSql::valor(QStringLiteral("y.ptab")),
                          DinheiroSql::valor(QStringLiteral("y.pcusto")), DinheiroSql::valor(QStringLiteral("y.") + campo),
                          ultimo(QStringLiteral("movpro")), campo);
    };
    corre(somas + QStringLiteral("insert into movpro (produto, nomep, armazem, tipo, numero, afecta, ptabela, pcusto, "
                                 "quant, totalcusto, totalnormal, data, cliente, obs) ")
              + daLinha(QStringLiteral("e")) + QStringLiteral(" union all ") + daLinha(QStringLiteral("s")),
          {corte, p.entrada.tipo, p.entrada.afecta, lancamento, semParceiro, obs, p.entrada.tipo, p.saida.tipo,
           p.saida.afecta, lancamento, semParceiro, obs, p.saida.tipo});
    corre(QStringLiteral("delete from movpro where ") + ateCorte, {corte});
    marca(2);

    // the purge
    const QString purgada = QStringLiteral("select 1 from envelopes e where envlinkit.envelope = e.numero and ");
    const QString liquidada = CondicaoLiquidados();
    corre(QStringLiteral("delete from envlinkit where exists (") + purgada + QStringLiteral("envlinkit.envreco = e.record and ")
              + liquidada + QLatin1Char(')'),
          {corte});
    corre(QStringLiteral("delete from envlinkit where exists (") + purgada + liquidada + QStringLiteral(") and not exists (")
              + purgada + QStringLiteral("case when ") + liquidada + QStringLiteral(" then 1 else 0 end = 0)"),
          {corte, corte});
    corre(QStringLiteral("delete from envelopes where ") + liquidada, {corte});
    corre(QStringLiteral("delete from moldlin where numero in (select numero from molduras where ") + liquidada
              + QLatin1Char(')'),
          {corte});
    corre(QStringLiteral("delete from molduras where ") + liquidada, {corte});
    corre(QStringLiteral("delete from History where datahora >= ? and datahora < ?"),
          {corte, p.corte.addDays(1).toString(Qt::ISODate)});
    corre(QStringLiteral("delete from histpmc where data <= ?"), {corte});
    corre(QStringLiteral("commit"));
    marca(3);
}

// What a reduction leaves in the tables it changes, every row (their
// counters and row ids left out: the lines it adds are numbered as each
// side happened to write them), by table.
std::vector<QByteArray> guardado()
{
    std::vector<QByteArray> r;
    for (const char* tabela : {"movcli", "movfor", "movpro", "envelopes", "envlinkit", "molduras", "moldlin", "History",
                               "whistpmc.histpmc"})
        for (QByteArray& l : PisoMotor::guardadas(db().handle(), QStringLiteral("select * from %1").arg(QLatin1String(tabela)),
                                                  {}, {QStringLiteral("rowid"), QStringLiteral("record")}))
            r.push_back(QByteArray(tabela) + ": " + l);
    return r;
}

// The reduction and its floor, `rondas` rounds in turn (which goes first
// moving round by round), each on a fresh copy of the database the main
// connection is open on (BaseServidor::Copia), which is left as it was; the
// rows both stored compared on the first round. Prints each phase's median
// times and ratios; on the files the largest rollback journal of the
// reduction's runs; the peak memory of its first run.
void contraPiso(int rondas)
{
    constexpr int NF = 4;
    std::vector<double> tempos[2][NF], totais[2];
    std::vector<QByteArray> doPrograma;
    double pico = 0;
    qint64 maiorJournal = 0;
    const QString modelo = db().dir();
    for (int r = 0; r < rondas; ++r)
        for (int k = 0; k < 2; ++k) {
            const int lado = (r + k) % 2;
            const BaseServidor::Copia copia;
            Db::openMain(copia.pasta());
            qputenv("LUMORA_SETTINGS_DIR", copia.pasta().toLocal8Bit());
            double t[NF] = {};
            if (lado == 0) {
                Medida::esquecePico();
                const double base = Medida::picoMemoria();
                Fases fases(t);
                const auto marca = [&](int f) {
                    fases.marca(f);
                    maiorJournal = std::max(maiorJournal, journais(copia.pasta()));
                };
                const Reducao::ParametrosReducao p = parametros();
                const Reducao::Progresso nada = [](const QString&) {};
                Transaction tx;
                Reducao::FaseClientes(p, nada);
                marca(0);
                Reducao::FaseFornecedores(p, nada);
                marca(1);
                Reducao::FaseStock(p, nada);
                marca(2);
                Reducao::FasePurga(p, nada);
                tx.commit();
                marca(3);
                if (r == 0)
                    pico = Medida::picoMemoria() - base;
            } else {
                pisoReducao(parametros(), t);
            }
            double total = 0;
            for (int f = 0; f < NF; ++f) {
                tempos[lado][f].push_back(t[f]);
                total += t[f];
            }
            totais[lado].push_back(total);
            if (r == 0) {
                if (lado == 0)
                    doPrograma = guardado();
                else
                    PisoMotor::confere(QStringLiteral("the reduction's tables"), doPrograma, guardado());
            }
            Db::openMain(modelo);
            qputenv("LUMORA_SETTINGS_DIR", modelo.toLocal8Bit());
        }
    const auto med = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const char* fases[NF] = {"customer phase and delete", "supplier phase and delete", "stock phase and delete",
                             "purge"};
    std::printf("  the reduction and its floor in turn, %d rounds, medians:\n", rondas);
    for (int f = 0; f < NF; ++f) {
        const double a = med(tempos[0][f]), b = med(tempos[1][f]);
        std::printf("  %-28s %9.1f ms  floor %9.1f ms  ratio %.2f\n", fases[f], a, b, b > 0 ? a / b : 0.0);
    }
    const double a = med(totais[0]), b = med(totais[1]);
    std::printf("  %-28s %9.1f ms  floor %9.1f ms  ratio %.2f\n", "whole run", a, b, a / b);
    BaseServidor::anota(QStringLiteral("reduction / floor"), a / b);
    if (!db().servidor())
        std::printf("  rollback journal up to %.1f MB; ", maiorJournal / 1048576.0);
    std::printf("  peak memory of the run %.1f MB above its start\n", pico);
}
}

namespace {
// A third of the movement lines made sales to customers, of the four kinds
// (one in ten an envelope, one in ten a frame order, one in ten a product
// line that posts no stock), on envelopes numbered as the sale lines name
// them.
void preparaVendas(const GeraLoja::VolumesStock& s)
{
    Transaction tx;
    db().exec(QStringLiteral("update envelopes set numero = substr(numero, 2)"));
    db().exec(QStringLiteral("update envlinkit set envelope = substr(envelope, 2)"));
    db().exec(QStringLiteral("update movpro set cliente = '00000001', pcusto = 10, "
                             "tipoproduto = case record % 10 when 0 then 'E' when 1 then 'M' when 2 then 'G' else 'P' end, "
                             "destnumero = case record % 10 when 0 then record % ? when 1 then 1 + record % ? else 0 end "
                             "where record % 3 = 0"),
              {s.envelopes / 4, s.molduras});
    tx.commit();
}

struct Figura {
    double ms = 0, pico = 0;
    double motor = 0;  // of the peak, the most the files' engine held above its start
};

// `f` timed, with its peak memory above the memory at its start.
Figura medeJob(const std::function<void()>& f)
{
    Medida::esquecePico();
    const double base = Medida::picoMemoria();
    QElapsedTimer t;
    t.start();
    f();
    return {t.nsecsElapsed() / 1e6, Medida::picoMemoria() - base};
}

// `f` measured as medeJob measures it, with what the files' engine held at
// its most above its start (its page caches, sorts and statements), which
// the engine's own accounting tells apart from the program's memory.
Figura medeJobMotor(const std::function<void()>& f)
{
    sqlite3_int64 inicio = 0, maximo = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &inicio, &maximo, 1);
    Figura r = medeJob(f);
    sqlite3_int64 agora = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &agora, &maximo, 0);
    r.motor = (maximo - inicio) / 1048576.0;
    return r;
}

// The rebuild and then the reduction on the shop open.
std::pair<Figura, Figura> medeJobs()
{
    const AvisoCusto calado = [](const QString&) {};
    const Figura hist = medeJobMotor([&] { AcertosVendas::ActualizaHist(calado); });
    const Figura reducao = medeJobMotor([] {
        const Reducao::ParametrosReducao p = parametros();
        const Reducao::Progresso nada = [](const QString&) {};
        Transaction tx;
        Reducao::FaseClientes(p, nada);
        Reducao::FaseFornecedores(p, nada);
        Reducao::FaseStock(p, nada);
        Reducao::FasePurga(p, nada);
        tx.commit();
    });
    return {hist, reducao};
}

// The reduction's figures of every engine and scale, for the summary at the end.
struct FiguraReducao {
    const char* motor;
    double escala;
    Figura f;
};
std::vector<FiguraReducao>& reducoes()
{
    static std::vector<FiguraReducao> v;
    return v;
}

void imprimeJobs(const char* motor, double escala, const std::pair<Figura, Figura>& f)
{
    reducoes().push_back({motor, escala, f.second});
    std::printf("%-7s scale %4.2f  cost history rebuild %9.1f ms, peak memory %5.1f MB above its start "
                "(the files' engine up to %4.1f MB of it);  reduction %9.1f ms, peak memory %5.1f MB (the files' engine up "
                "to %4.1f MB of it)\n",
                motor, escala, f.first.ms, f.first.pico, f.first.motor, f.second.ms, f.second.pico, f.second.motor);
    std::fflush(stdout);
}

// On the files and on the server, when one is named: the reduction against
// its floor (unless `soJobs`), then the rebuild and the reduction each with
// its peak memory.
void medeMotores(double escala, bool soJobs, bool planos)
{
    QTemporaryDir dir;
    qputenv("LUMORA_SETTINGS_DIR", dir.path().toLocal8Bit());
    Db::openMain(dir.path());
    const GeraLoja::Volumes v = GeraLoja::gera(escala);
    preparaVendas(GeraLoja::geraStock(escala, v.produtos));
    Db::closeMain();
    const std::optional<Servidor> servidor = BaseServidor::pedido();
    std::optional<BaseServidor::Base> base;
    if (servidor) {
        // a copy of the files moved (the move marks the folder it moves)
        QTemporaryDir copia;
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
            QFile::copy(f.filePath(), QDir(copia.path()).filePath(f.fileName()));
        base.emplace(*servidor);
        Mudanca::paraServidor(copia.path(), *Servidor::daPasta(base->pasta()));
    }
    Db::openMain(dir.path());
    if (!soJobs) {
        std::printf("== scale %.2f, files\n", escala);
        if (planos) {
            mostraPlano(QStringLiteral("select produto, armazem, afecta, quant from movpro where date(data, '+0 days') = "
                                       "data and data <= '2023-06-30'"));
            mostraPlano(QStringLiteral("delete from movpro where date(data, '+0 days') = data and data <= '2023-06-30'"));
            mostraPlano(QStringLiteral("delete from History where datahora >= '2023-06-30' and datahora < '2023-07-01'"));
            mostraPlano(QStringLiteral("delete from histpmc where data <= '2023-06-30'"));
        }
        BaseServidor::noServidor() = false;
        contraPiso(Rondas);
    }
    imprimeJobs("files", escala, medeJobs());
    Db::closeMain();
    if (base) {
        qputenv("LUMORA_SETTINGS_DIR", base->pasta().toLocal8Bit());
        Db::openMain(base->pasta());
        db().exec(QStringLiteral("analyze"));
        if (!soJobs) {
            std::printf("== scale %.2f, server\n", escala);
            BaseServidor::noServidor() = true;
            contraPiso(Rondas);
            BaseServidor::noServidor() = false;
        }
        imprimeJobs("server", escala, medeJobs());
        Db::closeMain();
    }
    BaseServidor::imprimeLadoALado();
}

}

namespace {
// The reduction's time and peak memory at each scale, engine by engine, each
// against the first scale's: a peak that stays flat with the data keeps a
// ratio near 1 whatever the ratio of the times.
void resumeReducoes()
{
    std::printf("the reduction, engine by engine:\n");
    for (const char* motor : {"files", "server"}) {
        const FiguraReducao* primeira = nullptr;
        for (const FiguraReducao& r : reducoes()) {
            if (qstrcmp(r.motor, motor) != 0)
                continue;
            if (!primeira)
                primeira = &r;
            std::printf("  %-7s scale %4.2f  %9.1f ms (x %5.2f)  peak memory %5.1f MB (x %5.2f)\n", motor, r.escala,
                        r.f.ms, r.f.ms / primeira->f.ms, r.f.pico,
                        primeira->f.pico > 0 ? r.f.pico / primeira->f.pico : 0.0);
        }
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setMsgSink([](const QString& t, const QString&, Icone) { std::fprintf(stderr, "%s\n", qPrintable(t)); });
    // --jobs: only the rebuild and the reduction on each engine, not the phases against bare SQL
    bool soJobs = false;
    QList<double> escalas;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--jobs") == 0)
            soJobs = true;
        else
            escalas << std::atof(argv[i]);
    }
    if (escalas.isEmpty())
        escalas = {0.3, 1.0};
    for (double escala : escalas)
        medeMotores(escala, soJobs, escala == escalas.first());
    resumeReducoes();
    return 0;
}
