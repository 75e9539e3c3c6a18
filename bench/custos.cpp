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
//   the order they are stored, as the jobs read them; "Actualiza Hist" also
//   against bare SQL doing the job's own deletion and rows (composites, kits
//   and frame configurations expanded, each row's supplier), both counts printed.
//   bench_custos [scale, 1 = the volumes above] [jobs whose name contains this]
//                [rounds: the data made once, job and bare SQL run in turn
//                 on copies of it, each round printed and the median ratios]
#include "GeraLoja.h"
#include "common/Mensagens.h"
#include "maintenance/AcertosCustos.h"
#include "maintenance/AcertosVendas.h"
#include "platform/Db.h"
#include "platform/DbFiles.h"

#include <QCoreApplication>
#include <sys/resource.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <ctime>
#include <functional>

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

// Products with composites, kits, envelopes, frame orders and their configurations.
void geraBase(int produtos, int envelopes, int molduras)
{
    Transaction tx;
    db().exec("delete from produto");
    enche("produto", produtos, "codigo, nome, prec_medio, composto, contador",
          "substr('00000000000000' || i, -15), 'Produto ' || i, (i % 97) / 4.0, case when i % 10 = 0 then -1 else 0 end, 0");
    enche("composicao", produtos / 10 * 2, "produtobase, produtoref, quantref",
          QStringLiteral("substr('00000000000000' || (((i + 1) / 2) * 10), -15), substr('00000000000000' || (1 + i % %1), -15), "
                         "0.25 * (1 + i % 4)")
              .arg(produtos));
    enche("kitlin", 100, "kit, produto, quant, pmc", "substr('00' || (1 + i % 20), -3), substr('00000000000000' || i, -15), 1 + i % 3, i / 7.0");
    // a line of ten is a kit line; envelopes of three lines
    enche("envelopes", envelopes, "numero, produto, quant, pmc, kit",
          QStringLiteral("cast(1 + i / 3 as text), case when i % 10 = 0 then substr('00' || (1 + i % 20), -3) "
                         "else substr('00000000000000' || (1 + i % %1), -15) end, 1 + i % 2, 1, "
                         "case when i % 10 = 0 then -1 else 0 end")
              .arg(produtos));
    enche("envlinkit", envelopes / 10 * 2, "envelope, envreco, produto, quant, pmc",
          QStringLiteral("cast(1 + ((i + 1) / 2 * 10) / 3 as text), (i + 1) / 2 * 10, substr('00000000000000' || (1 + i % %1), -15), 1, 2")
              .arg(produtos));
    enche("molduras", molduras, "numero, situacao, facturado, totalcusto", "i, 'P', 0, 1");
    enche("moldlin", molduras * 3, "numero, produto, quant, pcusto, tipodiv",
          QStringLiteral("1 + (i - 1) / 3, case when i % 3 = 0 then 'D' || (i % 50) else substr('00000000000000' || (1 + i % %1), -15) end, "
                         "1.5, 1, case when i % 3 = 0 then -1 else 0 end")
              .arg(produtos));
    enche("tabdivlinmold", 100, "tabdiv, produto, quant, pcusto", "'D' || (i % 50), substr('00000000000000' || i, -15), 2, 0.75");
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

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time in ms; `cpu` gets the processor time, which a loaded machine
// disturbs less (the waits for the disk are not in it).
double mede(const std::function<void()>& f, double& cpu)
{
    QElapsedTimer t;
    const double c0 = cpuMs();
    t.start();
    f();
    cpu = cpuMs() - c0;
    return t.nsecsElapsed() / 1e6;
}

// One job timed inside its own transaction as run, the bare SQL in another
// fresh copy of the same data, each with its commit.
struct Resultado {
    double ms = 0, bare = 0;
    double cpu = 0, cpuBare = 0;
    double ordem = 0, cpuOrdem = 0;  // the bare side in stored order, when there is one
    qint64 linhas = 0;
    qint64 journal = 0;  // the job's largest, seen at its progress steps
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
        // the same work reading the lines in the order they are stored, as the job does
        std::function<void()> bareOrdem = {};
        // what the third line measures, when not the stored order
        const char* rotuloOrdem = "reading the lines in stored order";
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
         }},
        {"Molduras", "rows", false,
         [&](const Progresso& p) { return qint64(AcertosCustos::RecalculaMolduras(AcertosCustos::MoldurasProntas(), calado, p)); },
         [] {
             db().exec("update moldlin set pcusto = coalesce(case when tipodiv <> 0 then (select sum(t.quant * t.pcusto) from "
                       "tabdivlinmold t where t.tabdiv = moldlin.produto) else (select prec_medio from produto p where "
                       "p.codigo = moldlin.produto) end, 0) where numero in (select numero from molduras where situacao = 'P' "
                       "and facturado = 0)");
             db().exec("update molduras set totalcusto = (select sum(l.quant * l.pcusto) from moldlin l where l.numero = "
                       "molduras.numero) where situacao = 'P' and facturado = 0");
         }},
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
         }},
        {"Acerto III", "lines", true, [](const Progresso& p) { return qint64(AcertosVendas::AcertoIII(p)); },
         [] {
             db().exec("update movpro set pcusto = x.s * 1.12, totalcusto = x.s * 1.12 * movpro.quant from (select numero, "
                       "sum(pmc * quant) s from envelopes group by numero) x where movpro.tipoproduto = 'E' and x.numero = "
                       "cast(movpro.destnumero as text)");
         }},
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
         }},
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
         "doing the same rows"},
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
        QList<double> razoes, razoesOrdem;
        for (int volta = 0; volta < voltas; ++volta) {
            Resultado r;
            for (int modo = 0; modo < (c.bareOrdem ? 3 : 2); ++modo) {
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
                    r.ms = mede([&] {
                        r.linhas = c.job([&](qint64 feito, qint64 total) {
                            if (++chamadas % 1000 == 1 || feito == total)
                                r.journal = std::max(r.journal, journais(pasta));
                        });
                    }, r.cpu);
                } else {
                    // the commit counted on both sides: the job's own ends with it
                    const std::function<void()>& bare = modo == 1 ? c.bare : c.bareOrdem;
                    (modo == 1 ? r.bare : r.ordem) = mede([&] {
                        Transaction tx;
                        bare();
                        tx.commit();
                    }, modo == 1 ? r.cpuBare : r.cpuOrdem);
                }
                Db::closeMain();
            }
            imprime(c.nome, r, c.unidade);
            razoes << (r.bare > 0 ? r.ms / r.bare : 0.0);
            if (c.bareOrdem) {
                std::printf("    against bare SQL %s: %9.1f ms  ratio %5.2f  (processor %5.2f)", c.rotuloOrdem, r.ordem,
                            r.ordem > 0 ? r.ms / r.ordem : 0.0, r.cpuOrdem > 0 ? r.cpu / r.cpuOrdem : 0.0);
                if (linhasOrdem >= 0)
                    std::printf("  %lld rows (the job %lld)", static_cast<long long>(linhasOrdem),
                                static_cast<long long>(r.linhas));
                std::printf("\n");
                linhasOrdem = -1;
                razoesOrdem << (r.ordem > 0 ? r.ms / r.ordem : 0.0);
            }
        }
        if (voltas > 1) {
            std::printf("    median of %d rounds: ratio %5.2f", voltas, mediana(razoes));
            if (!razoesOrdem.isEmpty())
                std::printf(", against bare SQL %s %5.2f", c.rotuloOrdem, mediana(razoesOrdem));
            std::printf("\n");
        }
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::printf("    peak memory of the process so far: %.1f MB\n", double(u.ru_maxrss) / 1024.0);
    }
    return 0;
}
