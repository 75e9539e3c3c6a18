#include "support/Fixtures.h"

#include "platform/DbFiles.h"
#include "platform/Ligacao.h"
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
        // renamed only once whole: a process killed half-way leaves no half model
        for (int i = 0; i < 100 && !executa(QStringLiteral("alter database %1_novo rename to %1").arg(Modelo)); ++i)
            QThread::msleep(50);
    }
    q.exec(QStringLiteral("select pg_advisory_unlock(7261999)"));
    feito = true;
}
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

BaseTeste::BaseTeste(const QString& dir, Conteudo c)
{
    if (!servidor())
        return;
    static std::atomic<int> n{0};
    m_base = QStringLiteral("lumora_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    bool ok = false;
    if (c == Conteudo::Vazia) {
        ok = executa(QStringLiteral("create database %1").arg(m_base));
    } else {
        preparaModelo();
        // The model's files copied whole: its pages never pass through the
        // server's log or its buffers, which the checkpoint every drop of a
        // database asks for would then write out again. The model may still be
        // let go by the connection that made it.
        for (int i = 0;
             i < 100 && !(ok = executa(QStringLiteral("create database %1 template %2 strategy file_copy").arg(m_base, Modelo)));
             ++i)
            QThread::msleep(50);
    }
    if (!ok)
        throw Erro(3000, QStringLiteral("base de teste não criada: ") + m_base);
    Servidor::escreve(dir, servidorTeste(m_base));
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

BaseTeste::~BaseTeste()
{
    if (!m_base.isEmpty())
        Largadas::instancia().larga(m_base);
}

void BaseTeste::terminaLargadas()
{
    if (servidor())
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

// The model's database files alone: the lock file and its marks are made by
// the station that opens the copy, as on an empty folder.
void copiaModeloFicheiros(const QString& destino)
{
    const QDir modelo(modeloFicheiros());
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros}) {
        const QString nome = DbFiles::fileName(f);
        if (QFileInfo::exists(modelo.filePath(nome)) && !QFile::copy(modelo.filePath(nome), QDir(destino).filePath(nome)))
            throw Erro(3000, QStringLiteral("modelo de teste não copiado: ") + nome);
    }
}
}

TempDb::TempDb(Origem origem)
{
    if (origem == Origem::Copia && !BaseTeste::servidor())
        copiaModeloFicheiros(m_dir.path());
    Db::openMain(m_dir.path());
}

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
        QTest::qWait(100);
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

MsgRecorder::MsgRecorder()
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
