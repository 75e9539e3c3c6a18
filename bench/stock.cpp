// Stock posting throughput: ActualizaStock against the same rows written by
// bare statements on the same connection, in one long transaction and in many
// one-posting transactions (where the commit's flush to disk dominates), the
// latter also against the same rows committed in a file of their own, with no
// other file attached; then the stock query and the cost-history append.
// The floor of each is the same rows written or read through the engine's own
// calls; for many postings in one transaction each row written once for all
// its lines (on the server all in libpq's pipeline, none of their answers
// awaited before the commit), with a row written for each line, the floor
// given before, printed beside it, and the bare statements through the
// program's connection. On the SQLite files and, given a
// server (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there
// (where the file of its own does not apply).
//   bench_stock [transaccao: only the postings in one transaction]
#include "BaseServidor.h"
#include "PisoMotor.h"
#include "platform/Db.h"
#include "platform/Schema.h"
#include "stock/HistPmc.h"
#include "stock/Stock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <algorithm>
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

// A statement run for the bare postings: its rows changed.
using Executa = std::function<int(const QString& sql, const QVariantList& binds)>;

int executaDb(const QString& sql, const QVariantList& binds) { return db().execCount(sql, binds); }

// The same rows by hand: the counter, then the accumulator row updated in
// place or added when the update found none.
void bare(const QString& serie, int i, const Executa& exec = executaDb)
{
    const Lancamento l = lancamento(i);
    const QString p = codigo(serie, l.produto);
    exec(QStringLiteral("update produto set Contador = Contador + ? where Codigo = ?"), {l.quant, p});
    const bool entrada = l.afecta.startsWith(QLatin1Char('E'));
    const double s = l.afecta.endsWith(QLatin1Char('+')) ? 1.0 : -1.0;
    const QVariant q = s * l.quant, v = (s < 0 ? -l.valor : l.valor).toDb();
    const int n = exec(
        entrada ? QStringLiteral("update proacu set qea = qea + ?, vea = vea + ?, vetab = vetab + ? where produto = ? and armazem = ?")
                : QStringLiteral("update proacu set qsa = qsa + ?, vsa = vsa + ? where produto = ? and armazem = ?"),
        entrada ? QVariantList{q, v, 0.0, p, l.armazem} : QVariantList{q, v, p, l.armazem});
    if (n == 0)
        exec(entrada ? QStringLiteral("insert into proacu (produto, armazem, qea, vea, vetab) values (?, ?, ?, ?, ?)")
                     : QStringLiteral("insert into proacu (produto, armazem, qsa, vsa) values (?, ?, ?, ?)"),
             entrada ? QVariantList{p, l.armazem, q, v, 0.0} : QVariantList{p, l.armazem, q, v});
}

// The floor: the same rows through the engine's own calls, each statement
// prepared once as the program keeps its own, the accumulator row added in a
// statement of its own unless the update found it.
struct TextosPiso {
    QString contador = QStringLiteral("update produto set Contador = Contador + ? where Codigo = ?");
    QString entrada = QStringLiteral("update proacu set qea = qea + ?, vea = vea + ?, vetab = vetab + ? where produto = ? "
                                     "and armazem = ?");
    QString novaEntrada = QStringLiteral("insert into proacu (produto, armazem, qea, vea, vetab) select ?, ?, "
                                         "cast(? as double precision), cast(? as double precision), 0 where not exists "
                                         "(select 1 from proacu where produto = ? and armazem = ?)");
    QString saida = QStringLiteral("update proacu set qsa = qsa + ?, vsa = vsa + ? where produto = ? and armazem = ?");
    QString novaSaida = QStringLiteral("insert into proacu (produto, armazem, qsa, vsa) select ?, ?, "
                                       "cast(? as double precision), cast(? as double precision) where not exists "
                                       "(select 1 from proacu where produto = ? and armazem = ?)");
};
const TextosPiso textos;

struct Piso {
    explicit Piso(const QSqlDatabase& h)
        : contador(h, textos.contador), entrada(h, textos.entrada), novaEntrada(h, textos.novaEntrada),
          saida(h, textos.saida), novaSaida(h, textos.novaSaida)
    {
    }
    PisoMotor::Preparada contador, entrada, novaEntrada, saida, novaSaida;
};

void piso(Piso& f, const QString& serie, int i)
{
    const Lancamento l = lancamento(i);
    const QString p = codigo(serie, l.produto);
    f.contador.corre({l.quant, p});
    const bool entrada = l.afecta.startsWith(QLatin1Char('E'));
    const double s = l.afecta.endsWith(QLatin1Char('+')) ? 1.0 : -1.0;
    const QVariant q = s * l.quant, v = (s < 0 ? -l.valor : l.valor).toDb();
    if (entrada) {
        f.entrada.corre({q, v, 0.0, p, l.armazem});
        f.novaEntrada.corre({p, l.armazem, q, v, p, l.armazem});
    } else {
        f.saida.corre({q, v, p, l.armazem});
        f.novaSaida.corre({p, l.armazem, q, v, p, l.armazem});
    }
}

// The floor of many postings in one transaction: the same statements as
// piso()'s through the engine's own calls, each prepared on its first run in
// the transaction, over the tables as they are then; on the server the whole
// transaction goes in libpq's pipeline (PisoMotor::Preparadas), as a job that
// needs none of their answers before the commit sends them. Statements kept
// prepared from before the rows existed would read the whole accumulator
// table on every run once it has grown (a plan the server keeps), which no
// least work does.
void pisoEmLote(const QString& serie, int n)
{
    PisoMotor::Preparadas f(db().handle());
    f.corre(QStringLiteral("begin"));
    for (int i = 0; i < n; ++i) {
        const Lancamento l = lancamento(i);
        const QString p = codigo(serie, l.produto);
        f.corre(textos.contador, {l.quant, p});
        const bool entrada = l.afecta.startsWith(QLatin1Char('E'));
        const double s = l.afecta.endsWith(QLatin1Char('+')) ? 1.0 : -1.0;
        const QVariant q = s * l.quant, v = (s < 0 ? -l.valor : l.valor).toDb();
        if (entrada) {
            f.corre(textos.entrada, {q, v, 0.0, p, l.armazem});
            f.corre(textos.novaEntrada, {p, l.armazem, q, v, p, l.armazem});
        } else {
            f.corre(textos.saida, {q, v, p, l.armazem});
            f.corre(textos.novaSaida, {p, l.armazem, q, v, p, l.armazem});
        }
    }
    f.corre(QStringLiteral("commit"));
}

// The least work storing what many postings in one transaction store: each
// row written once for all its lines (what the postings add summed first),
// each product's counter by one statement, each pair's row moved by one
// statement or added by one unless the move found it, in the order of the
// pairs' first lines; through the engine's own calls, on the server all in
// libpq's pipeline, as pisoEmLote() sends them.
void pisoAgrupado(const QString& serie, int n)
{
    struct Par {
        QString produto, armazem;
        double qe = 0, ve = 0, qs = 0, vs = 0;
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
        const double s = l.afecta.endsWith(QLatin1Char('+')) ? 1.0 : -1.0;
        const double v = (s < 0 ? -l.valor : l.valor).toDouble();
        if (l.afecta.startsWith(QLatin1Char('E'))) {
            par.entradas = true;
            par.qe += s * l.quant;
            par.ve += v;
        } else {
            par.saidas = true;
            par.qs += s * l.quant;
            par.vs += v;
        }
    }
    PisoMotor::Preparadas f(db().handle());
    f.corre(QStringLiteral("begin"));
    for (int i = 0; i < Produtos; ++i)
        if (contadores.at(i) != 0)
            f.corre(textos.contador, {contadores.at(i), codigo(serie, i)});
    static const QString ambas = QStringLiteral(
        "update proacu set qea = qea + ?, vea = vea + ?, qsa = qsa + ?, vsa = vsa + ? where produto = ? and armazem = ?");
    static const QString novaAmbas = QStringLiteral(
        "insert into proacu (produto, armazem, qea, vea, vetab, qsa, vsa) select ?, ?, cast(? as double precision), "
        "cast(? as double precision), 0, cast(? as double precision), cast(? as double precision) where not exists "
        "(select 1 from proacu where produto = ? and armazem = ?)");
    for (const Par& p : std::as_const(pares)) {
        if (p.entradas && p.saidas) {
            f.corre(ambas, {p.qe, p.ve, p.qs, p.vs, p.produto, p.armazem});
            f.corre(novaAmbas, {p.produto, p.armazem, p.qe, p.ve, p.qs, p.vs, p.produto, p.armazem});
        } else if (p.entradas) {
            f.corre(textos.entrada, {p.qe, p.ve, 0.0, p.produto, p.armazem});
            f.corre(textos.novaEntrada, {p.produto, p.armazem, p.qe, p.ve, p.produto, p.armazem});
        } else {
            f.corre(textos.saida, {p.qs, p.vs, p.produto, p.armazem});
            f.corre(textos.novaSaida, {p.produto, p.armazem, p.qs, p.vs, p.produto, p.armazem});
        }
    }
    f.corre(QStringLiteral("commit"));
}

void pisoTransaccao(Piso& f, const QString& serie, int de, int ate)
{
    PisoMotor::corre(db().handle(), QStringLiteral("begin"));
    for (int i = de; i < ate; ++i)
        piso(f, serie, i);
    PisoMotor::corre(db().handle(), QStringLiteral("commit"));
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
        executa(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
        for (const char* nome : {"produto", "proacu"}) {
            const Schema::Tabela* t = Schema::tabela(QLatin1String(nome));
            executa(Schema::createSql(*t, QStringLiteral("main")), {});
            for (const Schema::Indice& i : t->indices)
                executa(QStringLiteral("create %1index \"%2\" on \"%3\" (%4)")
                            .arg(i.unico ? QStringLiteral("unique ") : QString(), i.nome, t->nome,
                                 i.campos.join(QLatin1Char(','))),
                        {});
        }
        executa(QStringLiteral("begin"), {});
        for (int i = 0; i < Produtos; ++i)
            executa(QStringLiteral("insert into produto (Codigo, NOME) values (?, ?)"),
                    {codigo(QStringLiteral("U0_"), i), QStringLiteral("Produto ") + QString::number(i)});
        executa(QStringLiteral("commit"), {});
    }
    ~FicheiroUnico()
    {
        m_c.close();
        m_c = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench_unico"));
    }
    int executa(const QString& sql, const QVariantList& binds)
    {
        QSqlQuery q(m_c);
        if (!q.prepare(sql))
            falha(q.lastError());
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (!q.exec())
            falha(q.lastError());
        return q.numRowsAffected();
    }
    // One posting in its own transaction.
    void lanca(int i)
    {
        executa(QStringLiteral("begin"), {});
        bare(QStringLiteral("U0_"), i, [this](const QString& s, const QVariantList& b) { return executa(s, b); });
        executa(QStringLiteral("commit"), {});
    }

private:
    [[noreturn]] static void falha(const QSqlError& e)
    {
        std::fprintf(stderr, "bench_stock: %s\n", qPrintable(e.text()));
        std::exit(1);
    }
    QSqlDatabase m_c;
};

double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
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

// `bench_stock transaccao`: only the postings in one transaction.
bool soTransaccao = false;

void corre()
{
    const int rondas = 3;
    const bool servidor = BaseServidor::noServidor();
    Piso chao(db().handle());

    // 1. 10,000 postings in one transaction.
    {
        constexpr int N = 10000;
        std::vector<double> r, b, f, g;
        for (int k = 0; k < rondas; ++k) {
            const QString sr = QStringLiteral("R%1_").arg(k), sb = QStringLiteral("B%1_").arg(k),
                          sf = QStringLiteral("F%1_").arg(k), sg = QStringLiteral("G%1_").arg(k);
            criaProdutos(sr);
            criaProdutos(sb);
            criaProdutos(sf);
            criaProdutos(sg);
            r.push_back(ms([&] { Transaction tx; for (int i = 0; i < N; ++i) rotina(sr, i); tx.commit(); }));
            g.push_back(ms([&] { pisoAgrupado(sg, N); }));
            f.push_back(ms([&] { pisoEmLote(sf, N); }));
            b.push_back(ms([&] { Transaction tx; for (int i = 0; i < N; ++i) bare(sb, i); tx.commit(); }));
        }
        std::printf("%d postings in one transaction, %d products x %d warehouses (median of %d)\n", N, Produtos,
                    Armazens, rondas);
        linha("ActualizaStock", median(r), N, "postings");
        linha("floor: a row once (engine's calls)", median(g), N, "postings");
        linha("a row a line (engine's own calls)", median(f), N, "postings");
        linha("bare statements (program's conn.)", median(b), N, "postings");
        std::printf("  ratio routine / floor: %.2f  (/ a row a line %.2f, / bare statements %.2f)\n\n",
                    median(r) / median(g), median(r) / median(f), median(r) / median(b));
        BaseServidor::anota(QStringLiteral("10,000 postings in one transaction / floor"), median(r) / median(g));
        BaseServidor::anota(QStringLiteral("10,000 postings in one transaction, ms"), median(r));
    }

    if (soTransaccao)
        return;

    // 2. 1,000 postings, each in its own transaction. The three kinds alternate
    // posting by posting, so that all meet the same disk. The single file is
    // the floor: the program's files cost no more than it when a posting
    // writes only the main file.
    {
        constexpr int N = 1000;
        QTemporaryDir pasta;
        std::optional<FicheiroUnico> unico;
        if (!servidor)
            unico.emplace(pasta.path());
        double r = 0, b = 0, u = 0, f = 0;
        for (int i = 0; i < N; ++i) {
            r += ms([&] { rotina(QStringLiteral("R0_"), i); });
            f += ms([&] { pisoTransaccao(chao, QStringLiteral("F0_"), i, i + 1); });
            b += ms([&] { Transaction tx; bare(QStringLiteral("B0_"), i); tx.commit(); });
            if (unico)
                u += ms([&] { unico->lanca(i); });
        }
        std::printf("%d postings, one transaction each (interleaved)\n", N);
        linha("ActualizaStock (own transaction)", r, N, "postings");
        linha("floor + commit (engine's own calls)", f, N, "postings");
        linha("bare statements + commit", b, N, "postings");
        if (unico)
            linha("bare, single file + commit", u, N, "postings");
        std::printf("  ratio routine / floor: %.2f  (/ bare statements %.2f)\n", r / f, r / b);
        if (unico)
            std::printf("  ratio routine / single-file commit: %.2f\n", r / u);
        std::printf("\n");
        BaseServidor::anota(QStringLiteral("1,000 postings, one transaction each / floor"), r / f);
    }

    // 3. 100,000 stock queries over products with 3 rows each.
    {
        constexpr int N = 100000;
        double soma = 0;
        const double t = ms([&] {
            for (int i = 0; i < N; ++i)
                soma += StockProduto(codigo(QStringLiteral("R0_"), i % Produtos),
                                     i % 2 ? QStringLiteral("002") : QString());
        });
        PisoMotor::Preparada num(db().handle(), QStringLiteral("select sum(qea), sum(qsa) from proacu where produto = ? and armazem = ?"));
        PisoMotor::Preparada emTodos(db().handle(), QStringLiteral("select sum(qea), sum(qsa) from proacu where produto = ?"));
        const double tf = ms([&] {
            for (int i = 0; i < N; ++i) {
                if (i % 2)
                    num.corre({codigo(QStringLiteral("R0_"), i % Produtos), QStringLiteral("002")});
                else
                    emTodos.corre({codigo(QStringLiteral("R0_"), i % Produtos)});
            }
        });
        double somaB = 0;
        const double tb = ms([&] {
            for (int i = 0; i < N; ++i) {
                QSqlQuery q = i % 2 ? db().exec(QStringLiteral("select sum(qea), sum(qsa) from proacu where produto = ? and armazem = ?"),
                                                {codigo(QStringLiteral("R0_"), i % Produtos), QStringLiteral("002")})
                                    : db().exec(QStringLiteral("select sum(qea), sum(qsa) from proacu where produto = ?"),
                                                {codigo(QStringLiteral("R0_"), i % Produtos)});
                if (q.next())
                    somaB += q.value(0).toDouble() - q.value(1).toDouble();
            }
        });
        std::printf("%d StockProduto calls (3 rows a product; all warehouses and one)\n", N);
        linha("StockProduto", t, N, "calls");
        linha("floor (engine's own calls)", tf, N, "calls");
        linha("bare select (program's conn.)", tb, N, "calls");
        std::printf("  ratio routine / floor: %.2f  (/ bare select %.2f; checksums %.0f, %.0f)\n\n", t / tf, t / tb, soma,
                    somaB);
        BaseServidor::anota(QStringLiteral("stock queries / floor"), t / tf);
    }

    // 4. 10,000 cost-history appends in one transaction.
    {
        constexpr int N = 10000;
        const double t = ms([&] {
            Transaction tx;
            for (int i = 0; i < N; ++i)
                RegistaHistPmc(codigo(QStringLiteral("R0_"), i % Produtos), 1 + i % 3, QStringLiteral("P"),
                               Currency::fromRaw(25000 + i), QStringLiteral("FAC"),
                               QString::number(i / 10).rightJustified(10, QLatin1Char('0')), QStringLiteral("2024-03-01"), 0);
            tx.commit();
        });
        // The floor: the row added with its supplier read from the product in
        // the same statement, through the engine's own calls.
        PisoMotor::Preparada acrescenta(db().handle(),
                                        QStringLiteral("insert into histpmc (produto, fornecedor, quant, tipoproduto, data, "
                                                       "pmc, tipofact, numfact, destnum) values (?, (select fornec_ext from "
                                                       "produto where Codigo = ?), ?, ?, ?, ?, ?, ?, ?)"));
        const double tf = ms([&] {
            const QSqlDatabase h = db().handle();
            PisoMotor::corre(h, QStringLiteral("begin"));
            for (int i = 0; i < N; ++i) {
                const QString p = codigo(QStringLiteral("R0_"), i % Produtos);
                acrescenta.corre({p, p, 1 + i % 3, QStringLiteral("P"), QStringLiteral("2024-03-01"),
                                  Currency::fromRaw(25000 + i).toDb(), QStringLiteral("FAC"),
                                  QString::number(i / 10).rightJustified(10, QLatin1Char('0')), 0});
            }
            PisoMotor::corre(h, QStringLiteral("commit"));
        });
        // By hand: the supplier read from the product, then the row added.
        const double tb = ms([&] {
            Transaction tx;
            for (int i = 0; i < N; ++i) {
                const QString p = codigo(QStringLiteral("R0_"), i % Produtos);
                const QVariant f = db().scalar(QStringLiteral("select fornec_ext from produto where Codigo = ?"), {p});
                db().exec(QStringLiteral("insert into histpmc (produto, fornecedor, quant, tipoproduto, data, pmc, "
                                         "tipofact, numfact, destnum) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {p, f.isValid() ? f.toString() : QString(), 1 + i % 3, QStringLiteral("P"),
                           QStringLiteral("2024-03-01"), Currency::fromRaw(25000 + i).toDb(), QStringLiteral("FAC"),
                           QString::number(i / 10).rightJustified(10, QLatin1Char('0')), 0});
            }
            tx.commit();
        });
        std::printf("%d RegistaHistPmc appends in one transaction\n", N);
        linha("RegistaHistPmc", t, N, "rows");
        linha("floor (engine's own calls)", tf, N, "rows");
        linha("bare lookup + insert", tb, N, "rows");
        std::printf("  ratio routine / floor: %.2f  (/ bare lookup + insert %.2f)\n", t / tf, t / tb);
        BaseServidor::anota(QStringLiteral("cost-history appends / floor"), t / tf);
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    soTransaccao = argc > 1 && qstrcmp(argv[1], "transaccao") == 0;
    BaseServidor::emCadaMotor(corre);
    return 0;
}
