#include "support/Fixtures.h"

#include "platform/DbFiles.h"
#include "platform/Ligacao.h"
#include "platform/loja/Schema.h"
#include "platform/Servidor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QThread>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlError>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
// Whether the engine the suite runs for was asked since the last look: a test
// that never asks runs the same on either.
std::atomic<bool> motorPerguntado{false};

QString socketServidor()
{
    motorPerguntado = true;
    return qEnvironmentVariable("LUMORA_TEST_SERVIDOR");
}

// Notes, in the folder LUMORA_TESTES_SEM_MOTOR names, one file a test program,
// every test that never asked which engine the suite runs for (neither
// directly nor by opening a database for it, nor in its suite's or program's
// set-up): the server's run of the suite leaves those out (test.sh).
class TestesSemMotor : public ::testing::EmptyTestEventListener {
public:
    explicit TestesSemMotor(const QString& pasta) : m_pasta(pasta) {}

private:
    void OnTestProgramStart(const ::testing::UnitTest&) override { m_programa = motorPerguntado.exchange(false); }
    void OnTestSuiteStart(const ::testing::TestSuite&) override { motorPerguntado = false; }
    void OnTestStart(const ::testing::TestInfo&) override { m_conjunto = motorPerguntado.exchange(false); }
    void OnTestEnd(const ::testing::TestInfo& t) override
    {
        if (motorPerguntado || m_conjunto || m_programa)
            return;
        QDir().mkpath(m_pasta);
        QFile f(QDir(m_pasta).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".txt"));
        if (f.open(QIODevice::Append))
            f.write(QStringLiteral("%1.%2\n").arg(t.test_suite_name(), t.name()).toUtf8());
    }
    QString m_pasta;
    bool m_programa = false, m_conjunto = false;
};

Servidor servidorTeste(const QString& base) { return servidorDoTeste(base, QStringLiteral("lumora")); }

// The cluster's maintenance connection, kept for the process.
QSqlDatabase administracao()
{
    const QString nome = QStringLiteral("lumora_teste_admin");
    if (QSqlDatabase::contains(nome))
        return QSqlDatabase::database(nome);
    return servidorTeste(QStringLiteral("postgres")).liga(nome);
}

bool executa(const QString& sql)
{
    QSqlQuery q(administracao());
    return q.exec(sql);
}

// A database with every table made once per cluster and copied for each
// test: making 200 tables for every test would take most of the run.
const QString Modelo = QStringLiteral("lumora_modelo");
// What EstruturaSql gives on the model (and so on each fresh copy of it).
QString g_estruturaModelo;

// What stands for the objects of a database a test may change and its own
// settings: how many of each kind there are in the shop's schemas (relations
// and their columns, defaults, indexes, constraints, triggers, types,
// functions, collations, rules, sequences, statistics gathered, comments,
// large objects), the last transaction that wrote any of them, and the
// database's own settings. A statement that makes, changes or drops one
// writes its row in the catalogue, which a later transaction then shows; the
// stations' work tables, which come and go in schemas of their own, are left
// out.
const char* const EstruturaSql = R"(
with n as (select oid from pg_namespace where nspname !~ '^pg_' and nspname <> 'information_schema'),
c as (select oid, xmin from pg_class where relnamespace in (select oid from n)),
l(i, conta, ultima) as (
  select 1, count(*), max(xmin::text::bigint) from pg_namespace where oid in (select oid from n)
  union all select 2, count(*), max(xmin::text::bigint) from c
  union all select 3, count(*), max(a.xmin::text::bigint) from pg_attribute a where a.attrelid in (select oid from c)
  union all select 4, count(*), max(xmin::text::bigint) from pg_attrdef where adrelid in (select oid from c)
  union all select 5, count(*), max(xmin::text::bigint) from pg_index where indexrelid in (select oid from c)
  union all select 6, count(*), max(xmin::text::bigint) from pg_constraint where connamespace in (select oid from n)
  union all select 7, count(*), max(xmin::text::bigint) from pg_trigger where tgrelid in (select oid from c)
  union all select 8, count(*), max(xmin::text::bigint) from pg_type where typnamespace in (select oid from n)
  union all select 9, count(*), max(xmin::text::bigint) from pg_proc where pronamespace in (select oid from n)
  union all select 10, count(*), max(xmin::text::bigint) from pg_collation where collnamespace in (select oid from n)
  union all select 11, count(*), max(xmin::text::bigint) from pg_rewrite where ev_class in (select oid from c)
  union all select 12, count(*), max(xmin::text::bigint) from pg_sequence where seqrelid in (select oid from c)
  union all select 13, count(*), max(xmin::text::bigint) from pg_statistic where starelid in (select oid from c)
  union all select 14, count(*), max(xmin::text::bigint) from pg_extension
  union all select 15, count(*), max(xmin::text::bigint) from pg_description where objoid >= 16384
  union all select 16, count(*), null from pg_largeobject_metadata
)
select string_agg(conta::text, ',' order by i), max(ultima),
  (select concat_ws('/', datallowconn, datconnlimit) from pg_database where datname = current_database())
  || ' ' || (select count(*) from pg_db_role_setting s join pg_database d on d.oid = s.setdatabase
             where d.datname = current_database())
from l
)";

// EstruturaSql prepared in a session kept for the tests' stations (see
// Sessoes): a database made again for each step of a sweep asks for it at
// each step, and its planning was a third of its time.
const QString EstruturaPreparada = QStringLiteral("lumora_teste_estrutura");

// What EstruturaSql gives, on the query `q`, as one text; `ultima`, the last
// transaction that wrote the objects, apart. With `preparada`, through the
// session's EstruturaPreparada, prepared here when the session has none.
QString estrutura(QSqlQuery& q, qint64* ultima = nullptr, bool preparada = false)
{
    if (preparada) {
        if (!q.exec(QStringLiteral("select count(*) from pg_prepared_statements where name = '%1'").arg(EstruturaPreparada))
            || !q.next())
            return {};
        if (q.value(0).toInt() == 0
            && !q.exec(QStringLiteral("PREPARE %1 AS %2").arg(EstruturaPreparada, QString::fromLatin1(EstruturaSql))))
            return {};
    }
    if (!q.exec(preparada ? QStringLiteral("EXECUTE ") + EstruturaPreparada : QString::fromLatin1(EstruturaSql))
        || !q.next())
        return {};
    if (ultima)
        *ultima = q.value(1).toLongLong();
    return QStringLiteral("%1 %2 %3").arg(q.value(0).toString()).arg(q.value(1).toLongLong()).arg(q.value(2).toString());
}


void preparaModelo()
{
    static bool feito = false;
    if (feito)
        return;
    QSqlDatabase a = administracao();
    QSqlQuery q(a);
    q.exec(QStringLiteral("select pg_advisory_lock(7261999)"));
    q.exec(QStringLiteral("select count(*) from pg_database where datname = '%1'").arg(Modelo));
    const bool existe = q.next() && q.value(0).toInt() > 0;
    if (!existe) {
        executa(QStringLiteral("create database %1_novo").arg(Modelo));
        QTemporaryDir d;
        Servidor::escreve(d.path(), servidorTeste(Modelo + QStringLiteral("_novo")));
        { Db modelo(d.path(), QStringLiteral("lumora_teste_modelo")); }
        // what stands for its objects, kept with it, for the processes that
        // make their copies again in place (see Reutilizadas)
        {
            const QString nome = QStringLiteral("lumora_teste_modelo_estrutura");
            {
                QSqlQuery e(servidorTeste(Modelo + QStringLiteral("_novo")).liga(nome));
                const QString texto = estrutura(e);
                if (!texto.isEmpty())
                    executa(QStringLiteral("comment on database %1_novo is '%2'").arg(Modelo, texto));
            }
            QSqlDatabase::removeDatabase(nome);
        }
        // renamed only once whole: a process killed half-way leaves no half model
        for (int i = 0; i < 100 && !executa(QStringLiteral("alter database %1_novo rename to %1").arg(Modelo)); ++i)
            QThread::msleep(50);
    }
    q.exec(QStringLiteral("select pg_advisory_unlock(7261999)"));
    if (q.exec(QStringLiteral("select shobj_description(oid, 'pg_database') from pg_database where datname = '%1'").arg(Modelo))
        && q.next())
        g_estruturaModelo = q.value(0).toString();
    feito = true;
}

QString estruturaModelo() { return g_estruturaModelo; }
}

bool BaseTeste::servidor() { return !socketServidor().isEmpty(); }

Servidor servidorDoTeste(const QString& base, const QString& utilizador)
{
    Servidor s;
    s.host = socketServidor();
    const int porta = qEnvironmentVariableIntValue("LUMORA_TEST_PORTA");
    if (porta > 0)
        s.porta = porta;
    s.base = base;
    s.utilizador = utilizador;
    return s;
}

QString BaseTeste::socket() { return socketServidor(); }

void BaseTeste::notaTestesSemMotor()
{
    const QString pasta = qEnvironmentVariable("LUMORA_TESTES_SEM_MOTOR");
    if (!pasta.isEmpty())
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestesSemMotor(pasta));
}

namespace {
// Drops the tests' databases on a thread of its own, with its own connection,
// while the test goes on: after a test closes its connections their server
// processes still take a moment to leave (dropping their work tables), and a
// sweep that makes a database for every step would wait for that and for the
// drop at each step.
class Largadas {
public:
    static Largadas& instancia()
    {
        static Largadas l;
        return l;
    }
    void larga(const QString& base)
    {
        std::lock_guard g(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { corre(); });
        m_fila.push_back(base);
        m_cond.notify_one();
    }
    ~Largadas() { termina(); }
    // Waits until every database handed over is gone.
    void termina()
    {
        {
            std::lock_guard g(m_mutex);
            m_fim = true;
            m_cond.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void corre()
    {
        const QString nome = QStringLiteral("lumora_teste_largadas");
        {
            QSqlDatabase c;
            try {
                c = servidorTeste(QStringLiteral("postgres")).liga(nome);
            } catch (const Erro&) {
            }
            for (;;) {
                QString base;
                {
                    std::unique_lock g(m_mutex);
                    m_cond.wait(g, [this] { return m_fim || !m_fila.empty(); });
                    if (m_fila.empty())
                        break;
                    base = m_fila.front();
                    m_fila.pop_front();
                }
                if (c.isOpen())
                    largaBase(c, base);
            }
        }
        QSqlDatabase::removeDatabase(nome);
    }
    // The test's connections are closed by now, but their server processes
    // leave a moment later; a drop that still finds one waits a tenth of a
    // second before it looks again. Waiting here for them to be gone takes a
    // few milliseconds. One that stays (a connection the test left open) is
    // ended by the drop.
    static void largaBase(const QSqlDatabase& c, const QString& base)
    {
        QSqlQuery q(c);
        QDeadlineTimer limite(250);
        for (;;) {
            q.prepare(QStringLiteral("select count(*) from pg_stat_activity where datname = ?"));
            q.addBindValue(base);
            if (!(q.exec() && q.next() && q.value(0).toInt() > 0) || limite.hasExpired())
                break;
            QThread::msleep(2);
        }
        q.exec(QStringLiteral("drop database if exists %1 with (force)").arg(base));
    }

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<QString> m_fila;
    bool m_fim = false;
    std::thread m_thread;
};
}

// A database as a test may change it: its objects' signature, the rows of
// its tables that hold any (in the order they lie) and where its sequences
// stand.
struct FotoServidor {
    QString estrutura;   // EstruturaSql's, then
    bool inteira = false; // its objects still a fresh copy's of the model
    QMap<QString, QString> linhas;     // by table: an insert of its rows
    QHash<QString, QString> conteudos; // by table: ConteudoSql's for its rows
    QString sequencias;  // a statement setting every sequence back
};

namespace {
QString literal(const QString& t) { return QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// What stands for the objects of the session's own schema (its work tables
// and whatever else it made there): each relation with its fields and their
// types, each index's definition, each constraint, trigger and function, by
// name; the same text in any session holding the same.
const char* const TemporariasSql =
    "select coalesce(string_agg(x, ';' order by x), '') from ("
    "select c.relkind::text || ' ' || c.relname || ' ' || coalesce((select string_agg(a.attname || ' ' || "
    "format_type(a.atttypid, a.atttypmod) || ' ' || a.attnotnull, ',' order by a.attnum) from pg_attribute a "
    "where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped), '') || ' ' || "
    "coalesce(regexp_replace(pg_get_indexdef(c.oid), 'pg_temp_[0-9]+', 'pg_temp', 'g'), '') x "
    "from pg_class c where c.relnamespace = pg_my_temp_schema() "
    "union all select 'k ' || r.relname || ' ' || k.conname || ' ' || pg_get_constraintdef(k.oid) from pg_constraint k "
    "join pg_class r on r.oid = k.conrelid where r.relnamespace = pg_my_temp_schema() "
    "union all select 't ' || r.relname || ' ' || t.tgname from pg_trigger t join pg_class r on r.oid = t.tgrelid "
    "where r.relnamespace = pg_my_temp_schema() "
    "union all select 'f ' || proname from pg_proc where pronamespace = pg_my_temp_schema()) s";

// The sessions on the server that the tests' stations end on a database the
// process makes again for its next test (see Reutilizadas), kept for the
// stations of the next test on it (Servidor::Reserva): each one ended and
// made again costs the server a process and the caches of its first
// statements, half of a step of a failure sweep. A kept session is made as
// new at once and given to a station only once the database is made again
// for the next test: no station gets a session of the test before it, and no
// test sees one it did not open but as an idle session of the server. At most
// two of a database: its station's and its error log's.
class Sessoes : public Servidor::Reserva {
public:
    static Sessoes& instancia()
    {
        static Sessoes s;
        return s;
    }
    QString toma(const Servidor& s, const QString& nome) override
    {
        if (!principal() || m_medindo)
            return {};
        const QString procurada = chave(s.host, s.porta, s.base, s.utilizador);
        // nothing kept under the name asked for stays so for another database
        for (qsizetype i = 0; i < m_guardadas.size(); ++i)
            if (m_guardadas[i].nome == nome && m_guardadas[i].chave != procurada) {
                fecha(m_guardadas.takeAt(i).nome);
                break;
            }
        m_conferida.clear();
        for (qsizetype i = 0; i < m_guardadas.size(); ++i)
            if (m_guardadas[i].chave == procurada && m_guardadas[i].pronta) {
                const Guardada g = m_guardadas.takeAt(i);
                if (g.conferida)
                    m_conferida = g.nome;
                // the test may change the database's objects from now on
                for (Guardada& outra : m_guardadas)
                    if (outra.base == g.base)
                        outra.conferida = false;
                return g.nome;
            }
        return {};
    }
    // The session toma gave last is on a database made again from a picture
    // whose objects were still the model's, which a station's start made
    // whole (see refaz): the start given it need not look at them again.
    bool conferida(const QString& nome) const override { return !nome.isEmpty() && nome == m_conferida; }
    bool guarda(const QString& nome) override
    {
        if (!principal())
            return false;
        QSqlDatabase c = QSqlDatabase::database(nome, false);
        const QString base = c.databaseName();
        if (!m_bases.contains(base)
            || std::count_if(m_guardadas.cbegin(), m_guardadas.cend(), [&](const Guardada& g) { return g.base == base; }) >= 2)
            return false;
        // The session made as new (its prepared statements, settings, locks
        // and notifications gone: what DISCARD ALL does, but for the fixtures'
        // own prepared statement and its plan), with the settings the driver
        // gives a connection it opens; in one round trip. Its work tables
        // kept when they are those a station's start makes, as it makes
        // them (the next start then finds them made), those written emptied
        // and their counters set back; else gone with all else the session
        // made in its own schema.
        const QString temporarias = assinaturaTemporarias(base);
        if (temporarias.isEmpty())
            return false;
        QSqlQuery q(c);
        if (!q.exec(QStringLiteral(
                        "do $$ declare p record; begin "
                        "execute 'close all'; execute 'set session authorization default'; execute 'reset all'; "
                        "for p in select name from pg_prepared_statements where name <> %1 loop "
                        "execute format('deallocate %I', p.name); end loop; "
                        "execute 'unlisten *'; perform pg_advisory_unlock_all(); "
                        "if (%2) = %3 then "
                        "for p in select oid::regclass::text t from pg_class where relnamespace = pg_my_temp_schema() "
                        "and relkind = 'r' and pg_relation_size(oid) > 0 loop execute 'truncate ' || p.t; end loop; "
                        "perform setval(format('%I.%I', schemaname, sequencename), start_value, false) from pg_sequences "
                        "where schemaname = pg_my_temp_schema()::regnamespace::text and last_value is not null; "
                        "else execute 'discard temp'; end if; "
                        "execute 'discard sequences'; execute 'set client_encoding to ''UNICODE'''; "
                        "execute 'set datestyle to ''ISO'''; execute 'set bytea_output to escape'; end $$")
                        .arg(literal(EstruturaPreparada), QString::fromLatin1(TemporariasSql), literal(temporarias))))
            return false;
        m_guardadas.append(
            {nome, base, chave(c.hostName(), c.port(), base, c.userName()), m_deImediato.contains(base), false});
        return true;
    }
    // The sessions ended on `base` kept from now on; with `deImediato`, given
    // to its next connection at once, the database being the same test's.
    void aceita(const QString& base, bool deImediato = false)
    {
        m_bases.insert(base);
        if (deImediato)
            m_deImediato.insert(base);
    }
    // A kept session on `base`, taken out (given back by devolve(), or closed
    // by fecha()); empty when none.
    QString tomaDe(const QString& base)
    {
        for (qsizetype i = 0; i < m_guardadas.size(); ++i)
            if (m_guardadas[i].base == base)
                return m_guardadas.takeAt(i).nome;
        return {};
    }
    void devolve(const QString& nome, const QString& base)
    {
        const QSqlDatabase c = QSqlDatabase::database(nome, false);
        m_guardadas.append({nome, base, chave(c.hostName(), c.port(), base, c.userName()), false, false});
    }
    // The sessions kept on `base` given to its stations from now on: the
    // database has just been made again, its objects the model's.
    void prontas(const QString& base)
    {
        for (Guardada& g : m_guardadas)
            if (g.base == base)
                g.pronta = g.conferida = true;
    }
    // Closes the sessions kept on `base` and keeps none again.
    void largaBase(const QString& base)
    {
        m_bases.remove(base);
        m_deImediato.remove(base);
        for (qsizetype i = m_guardadas.size() - 1; i >= 0; --i)
            if (m_guardadas[i].base == base)
                fecha(m_guardadas.takeAt(i).nome);
    }
    static void fecha(const QString& nome)
    {
        {
            QSqlDatabase c = QSqlDatabase::database(nome, false);
            c.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }

private:
    struct Guardada {
        QString nome, base, chave;
        bool pronta;
        bool conferida;  // its database's objects the model's, made again since the session was kept
    };
    // What TemporariasSql gives for the work tables a station's start makes
    // on `base`, taken once on a session of its own; empty when it cannot be.
    QString assinaturaTemporarias(const QString& base)
    {
        if (!m_temporarias.isEmpty() || m_medindo)
            return m_temporarias;
        m_medindo = true;
        const auto fim = qScopeGuard([this] { m_medindo = false; });
        const QString nome = QStringLiteral("lumora_teste_temporarias");
        try {
            Db d(servidorTeste(base), nome);
            Schema::ensureTemporarias(d);
            QSqlQuery q(QSqlDatabase::database(nome, false));
            if (q.exec(QString::fromLatin1(TemporariasSql)) && q.next() && !q.value(0).toString().isEmpty())
                m_temporarias = q.value(0).toString();
        } catch (const Erro&) {
        }
        return m_temporarias;
    }
    static bool principal()
    {
        const QCoreApplication* app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }
    static QString chave(const QString& host, int porta, const QString& base, const QString& utilizador)
    {
        return QStringLiteral("%1|%2|%3|%4").arg(host).arg(porta).arg(base, utilizador);
    }
    QList<Guardada> m_guardadas;
    QSet<QString> m_bases;
    QSet<QString> m_deImediato;
    QString m_conferida;
    QString m_temporarias;
    bool m_medindo = false;
};

// What stands for the rows of table %1, whatever order they lie in and
// whatever rows a rollback left dead in its pages: every row's text in the
// settings of Exacto, its digest, sorted; empty for a table without rows.
const char* const ConteudoSql =
    "select coalesce(md5(string_agg(l, ',' order by l)), '') from (select md5(t::text) l from %1 t) r";
// A transaction's settings for reading every name qualified and every value
// to its last digit, the same in any session.
const char* const ExactoSql =
    "select set_config('search_path', 'pg_catalog', true), set_config('datestyle', 'ISO, YMD', true), "
    "set_config('intervalstyle', 'postgres', true), set_config('timezone', 'UTC', true), "
    "set_config('extra_float_digits', '3', true), set_config('bytea_output', 'hex', true)";

// The tables that hold a page or more (a row, or one a rollback left).
const char* const TabelasUsadasSql =
    "select c.oid::regclass::text from pg_class c join pg_namespace n on n.oid = c.relnamespace "
    "where c.relkind = 'r' and n.nspname !~ '^pg_' and n.nspname <> 'information_schema' "
    "and pg_relation_size(c.oid) > 0 order by 1";


QString primeiro(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql) || !q.next())
        throw Erro(3000, QStringLiteral("base de teste: ") + q.lastError().text());
    return q.value(0).toString();
}

QStringList todos(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        throw Erro(3000, QStringLiteral("base de teste: ") + q.lastError().text());
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

FotoServidor fotografa(const QSqlDatabase& c)
{
    QSqlQuery q(c);
    FotoServidor f;
    todos(q, QStringLiteral("BEGIN"));
    todos(q, QString::fromLatin1(ExactoSql));
    f.estrutura = estrutura(q);
    for (const QString& t : todos(q, QString::fromLatin1(TabelasUsadasSql))) {
        const QString linhas = primeiro(q, QStringLiteral("select json_agg(t order by ctid)::text from %1 t").arg(t));
        if (linhas.isEmpty())
            continue;
        f.conteudos.insert(t, primeiro(q, QString::fromLatin1(ConteudoSql).arg(t)));
        const QString colunas = primeiro(q, QStringLiteral("select string_agg(quote_ident(attname), ',' order by attnum) "
                                                           "from pg_attribute where attrelid = %1::regclass and attnum > 0 "
                                                           "and not attisdropped and attgenerated = ''")
                                                .arg(literal(t)));
        f.linhas.insert(t, QStringLiteral("insert into %1 (%2) overriding system value select %2 from "
                                          "json_populate_recordset(null::%1, %3)")
                               .arg(t, colunas, literal(linhas)));
    }
    const QString valores =
        primeiro(q, QStringLiteral("select string_agg(format('(%L::regclass, %s, %s)', quote_ident(schemaname) || '.' || "
                                   "quote_ident(sequencename), coalesce(last_value, start_value), case when last_value is null then 'false' else 'true' end), ',') "
                                   "from pg_sequences where schemaname !~ '^pg_' and schemaname <> 'information_schema'"));
    if (!valores.isEmpty())
        f.sequencias = QStringLiteral("select count(setval(s, v, c)) from (values %1) l(s, v, c)").arg(valores);
    todos(q, QStringLiteral("COMMIT"));
    return f;
}

// The database of connection `c` made again as `f` holds it: every table
// whose rows are not `f`'s (by ConteudoSql) emptied and `f`'s rows put back,
// every sequence where it stood; `estrutura` then what EstruturaSql gives
// after it. A failed step of a sweep rolled back, and the next one starts on
// its database as it is: only a table it wrote is made again. Nao when its
// objects or settings changed since `estrutura` was taken (a test changed
// them), or `f`'s since its database was a fresh copy, or it could not be
// done; SemLigacao when the connection no longer works.
enum class Refeita { Sim, Nao, SemLigacao };
Refeita refaz(const QSqlDatabase& c, const FotoServidor& f, QString& estrutura)
{
    if (!f.inteira)
        return Refeita::Nao;
    QSqlQuery q(c);
    try {
        todos(q, QStringLiteral("BEGIN"));
        todos(q, QStringLiteral("set local lock_timeout = 5000"));
        todos(q, QString::fromLatin1(ExactoSql));
        // the rows put back as they were, without the triggers that number
        // them or note their numbers as they go in
        todos(q, QStringLiteral("set local session_replication_role = replica"));
        qint64 ultima = 0;
        const QString antes = ::estrutura(q, &ultima, true);
        if (antes.isEmpty() || antes != estrutura) {
            todos(q, QStringLiteral("ROLLBACK"));
            return Refeita::Nao;
        }
        QString depois = antes;
        // the tables whose rows are not the picture's: those holding a page
        // whose rows differ, and those of the picture holding none
        const QStringList usadas = todos(q, QString::fromLatin1(TabelasUsadasSql));
        QStringList refazer;
        for (auto i = f.linhas.cbegin(); i != f.linhas.cend(); ++i)
            if (!usadas.contains(i.key()))
                refazer << i.key();
        if (!usadas.isEmpty()) {
            QStringList partes;
            for (const QString& t : usadas)
                partes << QStringLiteral("select %1, (%2)").arg(literal(t), QString::fromLatin1(ConteudoSql).arg(t));
            if (!q.exec(partes.join(QStringLiteral(" union all "))))
                throw Erro(3000, QStringLiteral("base de teste: ") + q.lastError().text());
            while (q.next())
                if (q.value(1).toString() != f.conteudos.value(q.value(0).toString()))
                    refazer << q.value(0).toString();
        }
        if (!refazer.isEmpty()) {
            todos(q, QStringLiteral("truncate ") + refazer.join(QStringLiteral(", ")));
            // the emptied tables' rows in the catalogue, written by this transaction
            const QStringList partes = antes.split(QLatin1Char(' '));
            const qint64 esta = primeiro(q, QStringLiteral("select pg_current_xact_id()::xid::text")).toLongLong();
            depois = QStringLiteral("%1 %2 %3").arg(partes.at(0)).arg(std::max(ultima, esta)).arg(partes.mid(2).join(QLatin1Char(' ')));
        }
        for (const QString& t : refazer)
            if (f.linhas.contains(t))
                todos(q, f.linhas.value(t));
        if (!f.sequencias.isEmpty())
            todos(q, f.sequencias);
        todos(q, QStringLiteral("COMMIT"));
        estrutura = depois;
    } catch (const Erro&) {
        const bool ligada = q.lastError().type() != QSqlError::ConnectionError && c.isOpen();
        q.exec(QStringLiteral("ROLLBACK"));
        return ligada ? Refeita::Nao : Refeita::SemLigacao;
    }
    return Refeita::Sim;
}

// The shop's databases this process made, for its next tests: a process
// that makes several (a failure sweep makes one for each step) makes one
// again in place for each test after its first instead of having the server
// copy the model, drop the copy and read the next one anew from its files.
// The first it makes it drops; the second, photographed as it comes (the
// model's rows and sequences), and every later one it keeps and makes again.
class Reutilizadas {
public:
    static Reutilizadas& instancia()
    {
        static Reutilizadas r;
        return r;
    }
    // A database of the process's made again as a fresh copy of the model,
    // its session of the making kept for the test's station; empty when none.
    QString toma() { return m_foto ? toma(*m_foto) : QString(); }
    // One made again as `foto` holds it; empty when none.
    QString toma(const FotoServidor& foto)
    {
        while (!m_livres.isEmpty()) {
            const QString base = m_livres.takeLast();
            if (refazBase(base, foto))
                return base;
            larga(base);
        }
        return {};
    }
    // `base`, a fresh copy of the model the process made: whether it keeps it
    // for its next tests.
    bool feita(const QString& base)
    {
        m_estruturas.insert(base, estruturaModelo());
        if (estruturaModelo().isEmpty() || ++m_feitas < 2)
            return false;
        if (!m_foto) {
            try {
                const QString nome = QStringLiteral("lumora_teste_foto");
                {
                    const QSqlDatabase c = servidorTeste(base).liga(nome);
                    m_foto = fotografa(c, base);
                }
                Sessoes::fecha(nome);
            } catch (const Erro&) {
                return false;
            }
        }
        Sessoes::instancia().aceita(base);
        return true;
    }
    void devolve(const QString& base) { m_livres << base; }
    // Drops them all (their sessions first); waits for none.
    void largaTodas()
    {
        while (!m_livres.isEmpty())
            larga(m_livres.takeLast());
    }
    // `base` made again as `foto` holds it, on a session kept on it or, when
    // that one is gone (a test ended every session of the database), on a
    // new one; that session kept for the test's station.
    bool refazBase(const QString& base, const FotoServidor& foto)
    {
        Sessoes& sessoes = Sessoes::instancia();
        for (QString nome = sessoes.tomaDe(base);; nome = sessoes.tomaDe(base)) {
            const bool nova = nome.isEmpty();
            if (nova) {
                static std::atomic<int> n{0};
                nome = QStringLiteral("lumora_teste_refaz_%1").arg(++n);
                try {
                    servidorTeste(base).liga(nome);
                } catch (const Erro&) {
                    return false;
                }
            }
            const Refeita r = refaz(QSqlDatabase::database(nome, false), foto, m_estruturas[base]);
            if (r == Refeita::Sim) {
                sessoes.devolve(nome, base);
                sessoes.prontas(base);
                return true;
            }
            Sessoes::fecha(nome);
            if (r == Refeita::Nao || nova)
                return false;
        }
    }
    // The photograph of `base` on the connection `c`: whole when its objects
    // are still those the process last saw in it (a fresh copy's, or as the
    // last making again left them).
    FotoServidor fotografa(const QSqlDatabase& c, const QString& base)
    {
        FotoServidor f = ::fotografa(c);
        f.inteira = !f.estrutura.isEmpty() && f.estrutura == m_estruturas.value(base);
        return f;
    }
    void esquece(const QString& base) { m_estruturas.remove(base); }

private:
    static void larga(const QString& base)
    {
        instancia().esquece(base);
        Sessoes::instancia().largaBase(base);
        Largadas::instancia().larga(base);
    }
    std::optional<FotoServidor> m_foto;
    QStringList m_livres;
    QHash<QString, QString> m_estruturas;  // what EstruturaSql last gave for each
    int m_feitas = 0;
};
}

BaseTeste::BaseTeste(const QString& dir, Conteudo c) { cria(dir, c, nullptr); }

BaseTeste::BaseTeste(const QString& dir, const FotoLoja& foto) { cria(dir, Conteudo::Loja, foto.m_servidor.get()); }

void BaseTeste::cria(const QString& dir, Conteudo c, const FotoServidor* foto)
{
    if (!servidor())
        return;
    bool ok = false;
    if (c == Conteudo::Vazia) {
        m_base = novoNome();
        ok = executa(QStringLiteral("create database %1").arg(m_base));
    } else {
        preparaModelo();
        Servidor::defineReserva(&Sessoes::instancia());
        Reutilizadas& reutilizadas = Reutilizadas::instancia();
        m_base = foto ? reutilizadas.toma(*foto) : reutilizadas.toma();
        ok = m_reutilizavel = m_comoFoto = !m_base.isEmpty();
        if (!ok) {
            m_base = novoNome();
            // The model's files copied whole: its pages never pass through the
            // server's log or its buffers, which the checkpoint every drop of a
            // database asks for would then write out again. The model may still be
            // let go by the connection that made it.
            for (int i = 0; i < 100
                            && !(ok = executa(
                                     QStringLiteral("create database %1 template %2 strategy file_copy").arg(m_base, Modelo)));
                 ++i)
                QThread::msleep(50);
            m_reutilizavel = ok && reutilizadas.feita(m_base);
            m_comoFoto = ok && foto && reutilizadas.refazBase(m_base, *foto);
        }
    }
    if (!ok)
        throw Erro(3000, QStringLiteral("base de teste não criada: ") + m_base);
    Servidor::escreve(dir, servidorTeste(m_base));
}

void BaseTeste::guardaSessoes()
{
    if (m_base.isEmpty() || m_reutilizavel)
        return;
    Servidor::defineReserva(&Sessoes::instancia());
    Sessoes::instancia().aceita(m_base, true);
}

QString BaseTeste::novoNome()
{
    static std::atomic<int> n{0};
    return QStringLiteral("lumora_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
}

BaseTeste::~BaseTeste()
{
    if (m_base.isEmpty())
        return;
    if (m_reutilizavel) {
        Reutilizadas::instancia().devolve(m_base);
    } else {
        Reutilizadas::instancia().esquece(m_base);
        Sessoes::instancia().largaBase(m_base);
        Largadas::instancia().larga(m_base);
    }
}

void BaseTeste::terminaLargadas()
{
    if (!servidor())
        return;
    Reutilizadas::instancia().largaTodas();
    Largadas::instancia().termina();
}

namespace {
// Makes the files of a fresh shop in `pasta` (which must not exist yet) as a
// station opening an empty folder makes them, and closes them.
void criaModeloFicheiros(const QString& pasta)
{
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    Db modelo(pasta, QStringLiteral("lumora_teste_modelo_ficheiros"));
}

// The folder holding the files of a fresh shop, made once: in the run's
// folder LUMORA_TESTES_MODELO (by the first test program that needs it, the
// others waiting for it; renamed into place only once whole), else in a
// folder of the process.
QString modeloFicheiros()
{
    static QString pasta;
    if (!pasta.isEmpty())
        return pasta;
    const QString daCorrida = qEnvironmentVariable("LUMORA_TESTES_MODELO");
    if (daCorrida.isEmpty()) {
        static QTemporaryDir propria;
        pasta = QDir(propria.path()).filePath(QStringLiteral("ficheiros"));
        criaModeloFicheiros(pasta);
        return pasta;
    }
    QDir().mkpath(daCorrida);
    const QString alvo = QDir(daCorrida).filePath(QStringLiteral("ficheiros"));
    QLockFile vez(alvo + QStringLiteral(".lock"));
    if (!vez.tryLock(120000))
        throw Erro(3000, QStringLiteral("modelo de teste sem vez: ") + alvo);
    if (!QFileInfo::exists(alvo)) {
        const QString novo = alvo + QStringLiteral(".novo");
        criaModeloFicheiros(novo);
        if (!QDir().rename(novo, alvo))
            throw Erro(3000, QStringLiteral("modelo de teste não criado: ") + alvo);
    }
    pasta = alvo;
    return pasta;
}

// The database files of the folder `de` alone, into the folder `para`: the
// lock file and its marks are made by the station that opens the copy, as on
// an empty folder.
void copiaFicheiros(const QString& de, const QString& para)
{
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros}) {
        const QString nome = DbFiles::fileName(f);
        if (QFileInfo::exists(QDir(de).filePath(nome)) && !QFile::copy(QDir(de).filePath(nome), QDir(para).filePath(nome)))
            throw Erro(3000, QStringLiteral("base de teste não copiada: ") + nome);
    }
}
}

TempDb::TempDb(Origem origem)
{
    if (origem == Origem::Copia && !BaseTeste::servidor())
        copiaFicheiros(modeloFicheiros(), m_dir.path());
    Db::openMain(m_dir.path());
}

TempDb::TempDb(const FotoLoja& foto) : m_base(m_dir.path(), foto)
{
    m_comoFoto = BaseTeste::servidor() ? m_base.comoFoto() : true;
    if (!BaseTeste::servidor())
        copiaFicheiros(foto.m_ficheiros.path(), m_dir.path());
    Db::openMain(m_dir.path());
}

FotoLoja::FotoLoja(const TempDb& t)
{
    if (!BaseTeste::servidor()) {
        copiaFicheiros(t.dir(), m_ficheiros.path());
        return;
    }
    static std::atomic<int> n{0};
    const QString nome = QStringLiteral("lumora_teste_fotoloja_%1").arg(++n);
    {
        const Servidor s = *Servidor::daPasta(t.dir());
        const QSqlDatabase c = s.liga(nome);
        m_servidor = std::make_unique<FotoServidor>(Reutilizadas::instancia().fotografa(c, s.base));
    }
    Sessoes::fecha(nome);
}

FotoLoja::~FotoLoja() = default;

TempDb::~TempDb() { Db::closeMain(); }

std::unique_ptr<Db> TempDb::outraEstacao()
{
    static std::atomic<int> n{0};
    return std::make_unique<Db>(m_dir.path(), QStringLiteral("outra_estacao_%1").arg(++n));
}

void TempDb::danificaTabela(const QString& tabela)
{
    const QVariant pagina = db().scalar(
        "select max(pageno) from dbstat where name = ? and pagetype = 'leaf' having count(*) > 1", {tabela});
    ASSERT_TRUE(pagina.isValid()) << "the table's rows fit on one page";
    const qint64 tamanho = db().scalar("PRAGMA page_size").toLongLong();
    const QString ficheiro = db().path(DbFile::Principal);
    Db::closeMain();
    QFile f(ficheiro);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((pagina.toLongLong() - 1) * tamanho));
    f.write(QByteArray(tamanho, '\x7f'));
    f.close();
    Db::openMain(m_dir.path());
}

namespace {
// Writes zeros over the pages, or, with `lixo`, bytes of no meaning (the same
// ones on every run).
void escrevePaginas(const QString& ficheiro, const QList<qint64>& paginas, qint64 tamanho, bool lixo = false)
{
    QFile f(ficheiro);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    QRandomGenerator gerador(20261214);
    for (qint64 p : paginas) {
        QByteArray bytes(tamanho, '\0');
        if (lixo)
            for (char& c : bytes)
                c = char(gerador.bounded(256));
        f.seek((p - 1) * tamanho);
        f.write(bytes);
    }
}

QList<qint64> paginasDe(const QString& ficheiro, const QString& condicao, qint64* tamanho)
{
    QList<qint64> paginas;
    const Ligacao l(ficheiro, QString());
    QSqlQuery t = l.executa("PRAGMA page_size");
    t.next();
    *tamanho = t.value(0).toLongLong();
    QSqlQuery q = l.executa("select pageno from dbstat where " + condicao);
    while (q.next())
        paginas << q.value(0).toLongLong();
    return paginas;
}
}

qint64 zeraPaginasDoMeio(const QString& ficheiro, const QString& tabela, int quantas)
{
    QList<qint64> paginas;
    qint64 linhas = 0;
    qint64 tamanho = 0;
    {
        const Ligacao l(ficheiro, QString());
        QSqlQuery t = l.executa("PRAGMA page_size");
        t.next();
        tamanho = t.value(0).toLongLong();
        QSqlQuery q = l.executa("select pageno, ncell from dbstat where name = ? and pagetype = 'leaf' order by pageno",
                                {tabela});
        QList<std::pair<qint64, qint64>> folhas;
        while (q.next())
            folhas.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
        EXPECT_GT(folhas.size(), quantas + 2) << "too few pages of rows in " << tabela.toStdString();
        const qsizetype meio = folhas.size() / 2;
        for (qsizetype i = meio; i < meio + quantas && i < folhas.size(); ++i) {
            paginas << folhas[i].first;
            linhas += folhas[i].second;
        }
    }
    escrevePaginas(ficheiro, paginas, tamanho);
    return linhas;
}

int zeraPaginas(const QString& ficheiro, const QString& condicao)
{
    qint64 tamanho = 0;
    const QList<qint64> paginas = paginasDe(ficheiro, condicao, &tamanho);
    escrevePaginas(ficheiro, paginas, tamanho);
    return int(paginas.size());
}

int sujaPaginas(const QString& ficheiro, const QString& condicao)
{
    qint64 tamanho = 0;
    const QList<qint64> paginas = paginasDe(ficheiro, condicao, &tamanho);
    escrevePaginas(ficheiro, paginas, tamanho, true);
    return int(paginas.size());
}

QMap<qint64, QString> linhasPorId(const QString& ficheiro, const QString& tabela)
{
    QMap<qint64, QString> out;
    const Ligacao l(ficheiro, QString());
    QSqlQuery q = l.consulta();
    if (!q.exec("select rowid, * from " + tabela))
        return out;
    while (q.next()) {
        QStringList campos;
        for (int i = 1; i < q.record().count(); ++i)
            campos << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
        out.insert(q.value(0).toLongLong(), campos.join('|'));
    }
    return out;
}

void aceitaLigacoes(const QString& pasta, bool sim)
{
    const std::optional<Servidor> s = Servidor::daPasta(pasta);
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(executa(QStringLiteral("alter database %1 allow_connections = %2")
                            .arg(s->base, sim ? QStringLiteral("true") : QStringLiteral("false"))));
    // The clerk's next action comes from the event loop, after the notice of
    // the last one: a station told the server was not there asks again then.
    if (sim)
        novaAccao();
}

QByteArray bytes(const QString& ficheiro)
{
    QFile f(ficheiro);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QStringList linhasRegistoErros(const QString& pasta)
{
    QStringList out;
    const Ligacao l(QDir(pasta).filePath("DBErros.db"), QString());
    QSqlQuery q = l.executa("select ErrNum || ' ' || ErrDesc from ErrorLog order by rowid");
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void encheLoja(int clientes, int movimentos, int historico)
{
    Transaction tx;
    for (int i = 1; i <= clientes; ++i)
        db().exec("insert into clientes (CODIGO, NOME, MORADA) values (?, ?, ?)",
                  {QString("%1").arg(i, 8, 10, QChar('0')), QString("Cliente %1").arg(i),
                   QString("Rua %1, número %2").arg(i * 7).arg(i % 90)});
    for (int i = 1; i <= movimentos; ++i)
        db().exec("insert into movpro (produto, nomep, armazem, data, tipo, numero, quant, obs) values "
                  "(?, ?, '001', '2026-03-01', 'VD', ?, ?, ?)",
                  {QString("P%1").arg(i % 300), QString("Produto %1").arg(i % 300),
                   QString("%1").arg(i / 3, 10, 10, QChar('0')), i % 17 + 0.5, QString(40, QChar('a' + i % 26))});
    for (int i = 1; i <= historico; ++i)
        db().exec("insert into whistpmc.histpmc (produto, fornecedor, quant, data, pmc) values (?, '00000001', ?, "
                  "'2026-03-01', ?)",
                  {QString("P%1").arg(i), i, i * 1.25});
    tx.commit();
}

DefinicoesSemEscrita::DefinicoesSemEscrita() : m_antes(qgetenv("LUMORA_SETTINGS_DIR"))
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("ficheiro")));
    f.open(QIODevice::WriteOnly);
    qputenv("LUMORA_SETTINGS_DIR", QDir(m_dir.path()).filePath(QStringLiteral("ficheiro/lumora")).toLocal8Bit());
}

DefinicoesSemEscrita::~DefinicoesSemEscrita() { qputenv("LUMORA_SETTINGS_DIR", m_antes); }

MsgRecorder::MsgRecorder() { retoma(); }

void MsgRecorder::retoma()
{
    setMsgSink([this](const QString& t, const QString& c, Icone i) { msgs.append({t, c, i}); });
}

MsgRecorder::~MsgRecorder() { setMsgSink({}); }

QStringList MsgRecorder::textos() const
{
    QStringList out;
    for (const Msg& m : msgs)
        out << m.texto;
    return out;
}

QStringList historicoEscrito()
{
    QStringList out;
    QSqlQuery q = Db::main().exec(QStringLiteral("select observa || '/' || Accao from History order by record"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList linhasTexto(const QString& sql, const QString& separador, const QVariantList& binds)
{
    QStringList out;
    QSqlQuery q = Db::main().exec(sql, binds);
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i)
            campos << (q.isNull(i) ? QString() : q.value(i).toString());
        out << campos.join(separador);
    }
    return out;
}

QString linhaTexto(const QString& sql, const QString& separador, const QVariantList& binds)
{
    return linhasTexto(sql, separador, binds).value(0);
}

bool avisoDeOcupado(const QString& texto, const QString& posto)
{
    if (!BaseTeste::servidor())
        return texto == QStringLiteral("Ficheiro bloqueado por outro utilizador");
    return texto.startsWith(QStringLiteral("Os dados da loja estão ocupados pelo posto ") + posto + QLatin1Char(' '))
           && texto.endsWith(QStringLiteral(". Aguarde ou peça a esse posto que termine."));
}
