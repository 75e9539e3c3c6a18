// Stock posting throughput: ActualizaStock against the least work storing
// the same rows, in one long transaction and in many one-posting transactions
// (where the commit's flush to disk dominates), the latter also against the
// same rows committed in a file of their own, with no other file attached;
// then the stock query and the cost-history append. Each side posts on
// products of its own (the program's "R", the floors' "G", "F", "U"), the
// two in turn, and the accumulators and counters each stored are compared
// row by row (as are the queries' answers and the history rows): other
// figures fail the benchmark. The floor of each is the same rows written or
// read through the engine's own calls, with the program's roundings; for many
// postings in one transaction each row written once for all its lines (what
// they add summed first; on the server all in libpq's pipeline, none of their
// answers awaited before the commit), with a row written for each line
// printed beside it. On the SQLite files and, given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there (where the
// file of its own does not apply).
//   bench_stock [transaccao: only the postings in one transaction |
//                sozinhas: only the postings of their own]
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "PisoStock.h"
#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "platform/Sql.h"
#include "platform/loja/Schema.h"
#include "stock/HistPmc.h"
#include "stock/Stock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {
constexpr int Produtos = 500;
constexpr int Armazens = 3;

QString codigo(const QString& serie, int i) { return serie + QString::number(i).rightJustified(4, QLatin1Char('0')); }

void criaProdutos(const QString& serie)
{
    Transaction tx;
    for (int i = 0; i < Produtos; ++i)
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, FORNEC_EXT) values (?, ?, ?)"),
                  {codigo(serie, i), QStringLiteral("Produto ") + QString::number(i), QStringLiteral("00000001")});
    tx.commit();
}

struct Lancamento {
    double quant;
    Currency valor;
    QString armazem;
    int produto;
    QString afecta;
};

// Every product gets a posting in each of its warehouses within the first
// 1,500, then the pattern repeats over existing rows.
Lancamento lancamento(int i)
{
    static const QString efeitos[] = {QStringLiteral("E+"), QStringLiteral("S+"), QStringLiteral("S-"), QStringLiteral("E-")};
    return {double(1 + i % 5), Currency::fromRaw(12345 + i),
            QStringLiteral("00%1").arg((i / Produtos) % Armazens + 1), i % Produtos, efeitos[i % 4]};
}

void rotina(const QString& serie, int i)
{
    const Lancamento l = lancamento(i);
    ActualizaStock(l.quant, l.valor, Currency(), l.armazem, codigo(serie, l.produto), l.afecta, QString());
}

// The floor's statements, with the program's roundings (PisoStock.h): a
// product's counter, and an accumulator row moved or added by one statement.
struct TextosPiso {
    QString contador = PisoStock::contador();
    QString entrada = PisoStock::acumulado(PisoStock::entradas());
    QString saida = PisoStock::acumulado(PisoStock::saidas());
    QString ambas = PisoStock::acumulado(PisoStock::entradas() + PisoStock::saidas());
};

// A line's signed amounts, as the posting moves its side.
struct Movido {
    bool entrada;
    double q;
    Currency v;
};
Movido movido(const Lancamento& l)
{
    const double s = l.afecta.endsWith(QLatin1Char('+')) ? 1.0 : -1.0;
    return {l.afecta.startsWith(QLatin1Char('E')), s * l.quant, s < 0 ? -l.valor : l.valor};
}

// One posting's statements, a row a line: the counter, then the row moved
// or added (`exec` runs each).
void linhaPiso(const TextosPiso& t, const QString& serie, int i,
               const std::function<void(const QString&, const QVariantList&)>& exec)
{
    const Lancamento l = lancamento(i);
    const QString p = codigo(serie, l.produto);
    exec(t.contador, {l.quant, p});
    const Movido m = movido(l);
    if (m.entrada)
        exec(t.entrada, {p, l.armazem, m.q, m.v.toDb(), Currency().toDb()});
    else
        exec(t.saida, {p, l.armazem, m.q, m.v.toDb()});
}

// Many postings in one transaction, a row a line, through the engine's own
// calls, each statement prepared on its first run in the transaction, over
// the tables as they are then; on the server the whole transaction in
// libpq's pipeline (PisoMotor::Preparadas), as a job that needs none of their
// answers before the commit sends them. Statements kept prepared from before
// the rows existed would read the whole accumulator table on every run once
// it has grown (a plan the server keeps), which no least work does.
void pisoEmLote(const TextosPiso& t, const QString& serie, int n)
{
    PisoMotor::Preparadas f(db().handle());
    f.corre(QStringLiteral("begin"));
    for (int i = 0; i < n; ++i)
        linhaPiso(t, serie, i, [&](const QString& sql, const QVariantList& v) { f.corre(sql, v); });
    f.corre(QStringLiteral("commit"));
}

// The least work storing what many postings in one transaction store: each
// row written once for all its lines (what the postings add summed first,
// money in ten-thousandths), each product's counter by one statement, each
// pair's row moved or added by one statement, in the order of the pairs'
// first lines; through the engine's own calls, on the server all in libpq's
// pipeline, as pisoEmLote() sends them.
void pisoAgrupado(const TextosPiso& t, const QString& serie, int n)
{
    struct Par {
        QString produto, armazem;
        double qe = 0, qs = 0;
        Currency ve, vs;
        bool entradas = false, saidas = false;
    };
    QList<Par> pares;
    QHash<QString, qsizetype> indice;
    QList<double> contadores(Produtos, 0.0);
    for (int i = 0; i < n; ++i) {
        const Lancamento l = lancamento(i);
        contadores[l.produto] += l.quant;
        const QString p = codigo(serie, l.produto);
        const QString chave = p + QLatin1Char('/') + l.armazem;
        auto it = indice.constFind(chave);
        if (it == indice.cend()) {
            it = indice.insert(chave, pares.size());
            pares.append({p, l.armazem});
        }
        Par& par = pares[*it];
        const Movido m = movido(l);
        if (m.entrada) {
            par.entradas = true;
            par.qe += m.q;
            par.ve += m.v;
        } else {
            par.saidas = true;
            par.qs += m.q;
            par.vs += m.v;
        }
    }
    PisoMotor::Preparadas f(db().handle());
    f.corre(QStringLiteral("begin"));
    for (int i = 0; i < Produtos; ++i)
        if (contadores.at(i) != 0)
            f.corre(t.contador, {contadores.at(i), codigo(serie, i)});
    const QVariant zero = Currency().toDb();
    for (const Par& p : std::as_const(pares)) {
        if (p.entradas && p.saidas)
            f.corre(t.ambas, {p.produto, p.armazem, p.qe, p.ve.toDb(), zero, p.qs, p.vs.toDb()});
        else if (p.entradas)
            f.corre(t.entrada, {p.produto, p.armazem, p.qe, p.ve.toDb(), zero});
        else
            f.corre(t.saida, {p.produto, p.armazem, p.qs, p.vs.toDb()});
    }
    f.corre(QStringLiteral("commit"));
}

// A file holding only the product and accumulator tables, on a connection of
// its own with nothing attached: what one posting's commit costs at the least.
class FicheiroUnico {
public:
    explicit FicheiroUnico(const QString& pasta)
    {
        m_c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_unico"));
        m_c.setDatabaseName(QDir(pasta).filePath(QStringLiteral("unico.db")));
        if (!m_c.open())
            falha(m_c.lastError());
        PisoMotor::corre(m_c, QStringLiteral("PRAGMA journal_mode=DELETE"));
        for (const char* nome : {"produto", "proacu"}) {
            const Schema::Tabela* t = Schema::tabela(QLatin1String(nome));
            PisoMotor::corre(m_c, Schema::createSql(db().motor(), *t, QStringLiteral("main")));
            for (const Schema::Indice& i : t->indices)
                PisoMotor::corre(m_c, QStringLiteral("create %1index \"%2\" on \"%3\" (%4)")
                                          .arg(i.unico ? QStringLiteral("unique ") : QString(), i.nome, t->nome,
                                               i.campos.join(QLatin1Char(','))));
        }
        PisoMotor::corre(m_c, QStringLiteral("begin"));
        for (int i = 0; i < Produtos; ++i)
            PisoMotor::corre(m_c, QStringLiteral("insert into produto (Codigo, NOME) values (?, ?)"),
                             {codigo(QStringLiteral("U0_"), i), QStringLiteral("Produto ") + QString::number(i)});
        PisoMotor::corre(m_c, QStringLiteral("commit"));
    }
    ~FicheiroUnico()
    {
        m_feitas.clear();
        m_c.close();
        m_c = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench_unico"));
    }
    // One posting in its own transaction, the floor's statements.
    void lanca(const TextosPiso& t, int i)
    {
        PisoMotor::corre(m_c, QStringLiteral("begin"));
        linhaPiso(t, QStringLiteral("U0_"), i, [this](const QString& sql, const QVariantList& v) {
            std::unique_ptr<PisoMotor::Preparada>& p = m_feitas[sql];
            if (!p)
                p = std::make_unique<PisoMotor::Preparada>(m_c, sql);
            p->corre(v);
        });
        PisoMotor::corre(m_c, QStringLiteral("commit"));
    }
    const QSqlDatabase& ligacao() const { return m_c; }

private:
    [[noreturn]] static void falha(const QSqlError& e)
    {
        std::fprintf(stderr, "bench_stock: %s\n", qPrintable(e.text()));
        std::exit(1);
    }
    QSqlDatabase m_c;
    std::map<QString, std::unique_ptr<PisoMotor::Preparada>> m_feitas;
};

double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// The server's processor time so far in the process that serves this
// connection, ms, where the server runs on this machine (its /proc); 0
// elsewhere and on the files.
double processadorDoServidor()
{
    PGconn* pg = PisoMotor::servidor(db().handle());
    if (!pg)
        return 0;
    QFile f(QStringLiteral("/proc/%1/schedstat").arg(PQbackendPID(pg)));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(0).toDouble() / 1e6;
}
// Under each name, the server's processor time of each run of processador().
std::map<std::string, std::vector<double>> doServidor;

// The station's processor time of `lado`, ms (on the server its statements'
// own work is the server's: under `nome`, when given, that goes to
// doServidor). With LUMORA_BENCH_MARCAS set, its start and end on the
// monotonic clock go to stderr under `nome` (when given), for `perf record
// -k CLOCK_MONOTONIC` and `perf report --time`.
double processador(const char* nome, const std::function<void()>& lado)
{
    const double noServidor = nome ? processadorDoServidor() : 0;
    const double inicio = Medida::processador(), desde = Medida::relogio();
    lado();
    const double gasto = Medida::processador() - inicio;
    if (nome)
        doServidor[nome].push_back(processadorDoServidor() - noServidor);
    if (nome && qEnvironmentVariableIsSet("LUMORA_BENCH_MARCAS"))
        std::fprintf(stderr, "marks %s %.6f,%.6f\n", nome, desde, Medida::relogio());
    return gasto;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void linha(const char* nome, double tempo, int n, const char* unidade)
{
    std::printf("  %-34s %9.1f ms %12.0f %s/s\n", nome, tempo, n / (tempo / 1000.0), unidade);
}

// The accumulators and counters of the products of `serie` on `c`, their
// codes without it: to be set beside another series'.
std::vector<QByteArray> guardadasDa(const QSqlDatabase& c, const QString& serie)
{
    std::vector<QByteArray> r;
    const QVariantList filtro{serie};
    for (const QString& sql : {QStringLiteral("select substr(produto, 4), armazem, qea, qsa, vea, vsa, vetab from proacu "
                                              "where substr(produto, 1, 3) = ?"),
                               QStringLiteral("select substr(Codigo, 4), Contador from produto where substr(Codigo, 1, 3) = ?")})
        for (QByteArray& l : PisoMotor::guardadas(c, sql, filtro))
            r.push_back(std::move(l));
    return r;
}

// `bench_stock transaccao`: only the postings in one transaction;
// `bench_stock sozinhas`: only the postings of their own.
bool soTransaccao = false, soSozinhas = false;

void corre()
{
    const bool servidor = BaseServidor::noServidor();
    const TextosPiso textos;
    const QSqlDatabase h = db().handle();

    // 1. 10,000 postings in one transaction, the program and the two floors
    // in turn.
    if (!soSozinhas) {
        constexpr int N = 10000;
        // On a loaded machine a side's time is mostly its waits for a
        // processor, many times its own work on the files (10 to 150 ms
        // for some 12 of work, either side): at fifteen rounds the median
        // of two sides doing the same work could still differ by half one
        // run in twenty. The files' rounds are short; the server's, five
        // times as long, vary less.
        const int rondas = servidor ? 21 : 61;
        std::vector<double> r, f, g, cr, cg;
        for (int k = 0; k < rondas; ++k) {
            // each series' prefix three letters long, as the checks read it
            const QString n = QString::number(k, 36).toUpper().rightJustified(2, QLatin1Char('0'));
            const QString sr = QStringLiteral("R%1").arg(n), sf = QStringLiteral("F%1").arg(n),
                          sg = QStringLiteral("G%1").arg(n);
            criaProdutos(sr);
            criaProdutos(sf);
            criaProdutos(sg);
            const std::function<void()> lados[3] = {
                [&] {
                    cr.push_back(processador("program", [&] {
                        r.push_back(ms([&] { Transaction tx; for (int i = 0; i < N; ++i) rotina(sr, i); tx.commit(); }));
                    }));
                },
                [&] { cg.push_back(processador("floor", [&] { g.push_back(ms([&] { pisoAgrupado(textos, sg, N); })); })); },
                [&] { f.push_back(ms([&] { pisoEmLote(textos, sf, N); })); }};
            // The program and its floor, which goes first alternating round
            // by round, then the row a line, by far the longest: each of the
            // two comes as often just after it as the other (what it leaves
            // behind, in the engine's cache or the server's buffers, weighs
            // on whatever comes next).
            lados[k % 2]();
            lados[1 - k % 2]();
            lados[2]();
            const std::vector<QByteArray> doPrograma = guardadasDa(h, sr);
            PisoMotor::confere(QStringLiteral("round %1, the floor's accumulators and counters").arg(k + 1), doPrograma,
                               guardadasDa(h, sg));
            PisoMotor::confere(QStringLiteral("round %1, a row a line's").arg(k + 1), doPrograma, guardadasDa(h, sf));
        }
        std::printf("%d postings in one transaction, %d products x %d warehouses (median of %d, in turn)\n", N, Produtos,
                    Armazens, rondas);
        linha("ActualizaStock", median(r), N, "postings");
        linha("floor: a row once (engine's calls)", median(g), N, "postings");
        linha("a row a line (engine's own calls)", median(f), N, "postings");
        std::printf("  ratio routine / floor: %.2f  (/ a row a line %.2f; the station's processor time %.1f / %.1f ms, "
                    "%.2f)\n",
                    median(r) / median(g), median(r) / median(f), median(cr), median(cg), median(cr) / median(cg));
        if (servidor)
            std::printf("  the server's processor time %.1f / %.1f ms, %.2f\n", median(doServidor["program"]),
                        median(doServidor["floor"]), median(doServidor["program"]) / median(doServidor["floor"]));
        std::printf("\n");
        doServidor.clear();
        BaseServidor::anota(QStringLiteral("10,000 postings in one transaction / floor"), median(r) / median(g));
        BaseServidor::anota(QStringLiteral("10,000 postings in one transaction, ms"), median(r));
    }

    if (soTransaccao)
        return;
    if (soSozinhas) {
        // the rows the postings in one transaction leave, as they leave them
        for (const QString& serie : {QStringLiteral("R0_"), QStringLiteral("F0_")})
            criaProdutos(serie);
        Transaction tx;
        for (int i = 0; i < 10000; ++i)
            rotina(QStringLiteral("R0_"), i);
        tx.commit();
        pisoAgrupado(textos, QStringLiteral("F0_"), 10000);
    }
    // the accumulators just filled analysed, as a shop's server would soon
    GeraLoja::estatisticas();

    // 2. 1,000 postings, each in its own transaction. The kinds alternate
    // posting by posting, so that all meet the same disk. The single file is
    // the floor of the commit: the program's files cost no more than it when
    // a posting writes only the main file.
    {
        constexpr int N = 1000;
        QTemporaryDir pasta;
        std::optional<FicheiroUnico> unico;
        if (!servidor)
            unico.emplace(pasta.path());
        PisoMotor::Preparadas chao(h);
        double r = 0, u = 0, f = 0, cr = 0, cf = 0;
        // the sides of each posting in turn, which goes first moving posting
        // by posting
        const std::function<void(int)> lados[3] = {
            [&](int i) { cr += processador(nullptr, [&] { r += ms([&] { rotina(QStringLiteral("R0_"), i); }); }); },
            [&](int i) {
                cf += processador(nullptr, [&] {
                    f += ms([&] {
                        chao.corre(QStringLiteral("begin"));
                        linhaPiso(textos, QStringLiteral("F0_"), i,
                                  [&](const QString& sql, const QVariantList& v) { chao.corre(sql, v); });
                        chao.corre(QStringLiteral("commit"));
                    });
                });
            },
            [&](int i) { u += ms([&] { unico->lanca(textos, i); }); }};
        const int nLados = unico ? 3 : 2;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < nLados; ++j)
                lados[(j + i) % nLados](i);
        std::printf("%d postings, one transaction each (in turn, which goes first moving)\n", N);
        linha("ActualizaStock (own transaction)", r, N, "postings");
        linha("floor + commit (engine's own calls)", f, N, "postings");
        if (unico)
            linha("floor, single file + commit", u, N, "postings");
        std::printf("  ratio routine / floor: %.2f  (the station's processor time %.1f / %.1f ms, %.2f)\n", r / f, cr,
                    cf, cr / cf);
        if (unico)
            std::printf("  ratio routine / single-file commit: %.2f\n", r / u);
        const std::vector<QByteArray> doPrograma = guardadasDa(h, QStringLiteral("R0_"));
        PisoMotor::confere(QStringLiteral("the floor's accumulators and counters"), doPrograma,
                           guardadasDa(h, QStringLiteral("F0_")));
        std::printf("\n");
        BaseServidor::anota(QStringLiteral("1,000 postings, one transaction each / floor"), r / f);
    }
    if (soSozinhas)
        return;
    // the single file's rows, set beside the program's postings of the same
    // lines alone (on products of their own)
    if (!servidor) {
        QTemporaryDir pasta;
        FicheiroUnico unico(pasta.path());
        criaProdutos(QStringLiteral("S0_"));
        for (int i = 0; i < 1000; ++i) {
            rotina(QStringLiteral("S0_"), i);
            unico.lanca(textos, i);
        }
        PisoMotor::confere(QStringLiteral("the single file's accumulators and counters"),
                           guardadasDa(h, QStringLiteral("S0_")), guardadasDa(unico.ligacao(), QStringLiteral("U0_")));
    }

    // 3. 100,000 stock queries over products with 3 rows each, ten rounds of
    // 10,000 in turn; first the answers of both, every product, checked.
    {
        constexpr int N = 100000, Voltas = 10;
        const QString doArmazem = QStringLiteral("select sum(qea), sum(qsa) from proacu where produto = ? and armazem = ?");
        const QString emTodos = QStringLiteral("select sum(qea), sum(qsa) from proacu where produto = ?");
        PisoMotor::Preparada num(h, doArmazem), todos(h, emTodos);
        std::vector<QByteArray> doPrograma, doPiso;
        for (int i = 0; i < 2 * Produtos; ++i) {
            const QString p = codigo(QStringLiteral("R0_"), i % Produtos);
            const QString armazem = i % 2 ? QStringLiteral("002") : QString();
            // to the eight places of the postings
            doPrograma.push_back(QByteArray::number(StockProduto(p, armazem) + 0.0, 'f', 8));
            const PisoMotor::Valores v = i % 2 ? num.valores({p, armazem}) : todos.valores({p});
            const double e = v.empty() ? 0 : v[0][0].toDouble(), s = v.empty() ? 0 : v[0][1].toDouble();
            doPiso.push_back(QByteArray::number(e - s + 0.0, 'f', 8));
        }
        PisoMotor::confere(QStringLiteral("the stock of every product, in all warehouses and in one"), doPrograma, doPiso);
        double soma = 0;
        const Medida::Alternadas alt = Medida::medianasAlternadas(
            Voltas,
            [&] {
                for (int i = 0; i < N / Voltas; ++i) {
                    if (i % 2)
                        num.corre({codigo(QStringLiteral("R0_"), i % Produtos), QStringLiteral("002")});
                    else
                        todos.corre({codigo(QStringLiteral("R0_"), i % Produtos)});
                }
            },
            [&] {
                for (int i = 0; i < N / Voltas; ++i)
                    soma += StockProduto(codigo(QStringLiteral("R0_"), i % Produtos),
                                         i % 2 ? QStringLiteral("002") : QString());
            });
        std::printf("%d StockProduto calls (3 rows a product; all warehouses and one), %d rounds of %d in turn\n", N,
                    Voltas, N / Voltas);
        linha("StockProduto", alt.b * Voltas, N, "calls");
        linha("floor (engine's own calls)", alt.a * Voltas, N, "calls");
        std::printf("  ratio routine / floor: %.2f  (processor time %.2f; checksum %.0f)\n\n", alt.b / alt.a,
                    alt.cpuB / alt.cpuA, soma);
        BaseServidor::anota(QStringLiteral("stock queries / floor"), alt.b / alt.a);
    }

    // 4. 10,000 cost-history appends in one transaction, three rounds in
    // turn, each round's rows of both compared.
    {
        constexpr int N = 10000;
        const QString hist = QStringLiteral("%1.histpmc").arg(DbFiles::schemaName(DbFile::HistPmc));
        const auto numfact = [](int i) { return QString::number(i / 10).rightJustified(10, QLatin1Char('0')); };
        // The floor: the row added with its supplier read from the product in
        // the same statement, as the routine adds it, through the engine's
        // own calls; on the server the whole transaction in libpq's pipeline,
        // as the routine sends its rows inside a posting.
        const QString acrescenta =
            QStringLiteral("insert into %1 (produto, fornecedor, quant, tipoproduto, data, pmc, tipofact, numfact, "
                           "destnum) values (?, coalesce((select fornec_ext from produto where Codigo = ?), ''), ?, "
                           "?, ?, %2, ?, ?, ?)")
                .arg(hist, Sql::arredonda(QStringLiteral("?"), 4));
        PisoMotor::Preparadas chao(h);
        const QString desde = QStringLiteral("select * from %1 where %2 > ?").arg(hist, Sql::idLinha());
        const auto ultima = [&] {
            return db().scalar(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(Sql::idLinha(), hist)).toLongLong();
        };
        std::vector<double> t, tf;
        for (int k = 0; k < 3; ++k) {
            qint64 marca = ultima();
            const auto programa = [&] {
                t.push_back(ms([&] {
                    Transaction tx;
                    for (int i = 0; i < N; ++i)
                        RegistaHistPmc(codigo(QStringLiteral("R0_"), i % Produtos), 1 + i % 3, QStringLiteral("P"),
                                       Currency::fromRaw(25000 + i), QStringLiteral("FAC"), numfact(i),
                                       QStringLiteral("2024-03-01"), 0);
                    tx.commit();
                }));
            };
            const auto piso = [&] {
                tf.push_back(ms([&] {
                    chao.corre(QStringLiteral("begin"));
                    for (int i = 0; i < N; ++i) {
                        const QString p = codigo(QStringLiteral("R0_"), i % Produtos);
                        chao.corre(acrescenta, {p, p, 1 + i % 3, QStringLiteral("P"), QStringLiteral("2024-03-01"),
                                                Currency::fromRaw(25000 + i).toDb(), QStringLiteral("FAC"), numfact(i), 0});
                    }
                    chao.corre(QStringLiteral("commit"));
                }));
            };
            std::vector<QByteArray> lados[2];
            for (int j = 0; j < 2; ++j) {
                const int lado = (j + k) % 2;
                if (lado == 0)
                    programa();
                else
                    piso();
                lados[lado] = PisoMotor::guardadas(h, desde, {marca});
                marca = ultima();
            }
            PisoMotor::confere(QStringLiteral("round %1, the history rows").arg(k + 1), lados[0], lados[1]);
        }
        std::printf("%d RegistaHistPmc appends in one transaction (median of 3, in turn)\n", N);
        linha("RegistaHistPmc", median(t), N, "rows");
        linha("floor (engine's own calls)", median(tf), N, "rows");
        std::printf("  ratio routine / floor: %.2f\n", median(t) / median(tf));
        BaseServidor::anota(QStringLiteral("cost-history appends / floor"), median(t) / median(tf));
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    soTransaccao = argc > 1 && qstrcmp(argv[1], "transaccao") == 0;
    soSozinhas = argc > 1 && qstrcmp(argv[1], "sozinhas") == 0;
    BaseServidor::emCadaMotor(corre);
    return 0;
}
