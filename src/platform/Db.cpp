// The face of the connection: the program's calls, each handed to the unit
// behind it that holds its concern (PartesDb). Here only what is the
// connection's as a whole: the engine chosen by the folder, the units made
// for it and the session opened with the start's own checks, and the
// process's connection.
#include "platform/Db.h"

#include "platform/Motor.h"
#include "platform/Servidor.h"
#include "platform/VidaLoja.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbGuardadas.h"
#include "platform/db/DbLeitura.h"
#include "platform/db/DbSessao.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/Partes.h"
#include "platform/db/SessaoFicheiros.h"
#include "platform/db/SessaoServidor.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace {
std::unique_ptr<Db> g_main;
int g_serial = 0;
std::atomic<int> g_limiteParado{10000};
}

Db::Db(const QString& dir, const QString& connectionName)
    : m_dir(QDir(dir).absolutePath()), m_p(std::make_unique<PartesDb>(*this))
{
    if (!QFileInfo(m_dir).isDir())
        throw Erro(ErrNo::CaminhoNaoEncontrado, descricaoErro(ErrNo::CaminhoNaoEncontrado));
    const std::optional<Servidor> servidor = Servidor::daPasta(m_dir);
    m_servidor = servidor.has_value();
    m_motor = &Motor::de(m_servidor);
    if (m_servidor) {
        m_p->doServidor(connectionName).abre(*servidor, true);
        // the error log's entries that waited in the folder while the log
        // refused them, copied into it now that the start made it ready
        vidaLoja().copiaRegistosPendentes(m_dir);
        m_p->sessao->defineVigiaMudanca();
        return;
    }
    SessaoFicheiros& ficheiros = m_p->dosFicheiros(connectionName);
    // The files are opened for writing. The engine would open a file it may
    // not write as read-only without a word, and a folder it may not write
    // leaves it no room for the journal: the program would start and then
    // refuse every save. Either ends the start instead.
    if (!QFileInfo(m_dir).isWritable())
        throw Erro(ErrNo::PermissaoNegada,
                   QDir::toNativeSeparators(m_dir) + QStringLiteral(": pasta sem permissão de escrita"));
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao}) {
        const QFileInfo ficheiro(path(f));
        if (ficheiro.exists() && !ficheiro.isWritable())
            throw Erro(ErrNo::PermissaoNegada, QDir::toNativeSeparators(ficheiro.filePath())
                                                   + QStringLiteral(": ficheiro sem permissão de escrita"));
    }
    // A main file missing or empty beside the rest of a shop is never made
    // a new, empty shop by opening it, whatever opens it: the start says so
    // and offers what can bring it back.
    if (const QFileInfo principal(path(DbFile::Principal)); !principal.exists() || principal.size() == 0)
        vidaLoja().confereFaltaPrincipal(m_dir);
    try {
        ficheiros.abre();
    } catch (const Erro& e) {
        // Stations committing one posting after another hold the files
        // locked for most of each moment, and a reader polling for a gap
        // can miss every one: a station starting then reads them in its
        // turn, between two postings.
        if (e.numero() != ErrNo::RegistoBloqueado)
            throw;
        const auto vez = FilaEscrita::toma(m_dir);
        ficheiros.abre();
    }
    ficheiros.preparaRegistoErros();
    vidaLoja().copiaRegistosPendentes(m_dir);
    // the start checks the files as they are now; a read checks them again once they change
    m_p->sessao->confereLeitura();
    m_p->sessao->defineVigiaMudanca();
}

Db::Db(const Servidor& s, const QString& connectionName)
    : m_motor(&Motor::deServidor()), m_p(std::make_unique<PartesDb>(*this)), m_servidor(true)
{
    m_p->doServidor(connectionName).abre(s, false);
}

Db::~Db()
{
    // writes still kept back belong to a transaction that never ends now
    m_p->envio->largaRetidas();
    m_p->guardadas->esqueceTodas();
    m_p->sessao->fecha(m_p->transaccao->profundidade() == 0 && !m_p->transaccao->perdida());
}

Db& Db::main()
{
    if (!g_main)
        throw Erro(ErrNo::FicheiroNaoEncontrado, QStringLiteral("A base de dados não está aberta"));
    return *g_main;
}

bool Db::hasMain() { return bool(g_main); }

void Db::openMain(const QString& dir)
{
    closeMain();
    g_main = std::make_unique<Db>(dir, QStringLiteral("lumora_%1").arg(++g_serial));
}

void Db::closeMain() { g_main.reset(); }

QString Db::path(DbFile f) const { return QDir(m_dir).filePath(DbFiles::fileName(f)); }

QSqlDatabase Db::handle() const { return QSqlDatabase::database(m_p->sessao->nome(), false); }

void Db::esperaLeitor() const { m_p->envio->desimpede(); }

// The sending (DbEnvio).

QSqlQuery Db::exec(const QString& sql, const QVariantList& binds) { return m_p->envio->exec(sql, binds); }

bool Db::next(QSqlQuery& q) { return m_p->envio->next(q); }

QVariant Db::scalar(const QString& sql, const QVariantList& binds) { return m_p->envio->scalar(sql, binds); }

QList<int> Db::execLote(const QString& sql, const QList<QVariantList>& colunas)
{
    return m_p->envio->execLote(sql, colunas);
}

QList<int> Db::execVarias(const QList<Comando>& instrucoes) { return m_p->envio->execVarias(instrucoes); }

void Db::enviaVarias(const QList<Comando>& instrucoes) { m_p->envio->enviaVarias(instrucoes); }

bool Db::retem(const QList<Comando>& instrucoes, Retidas& r) { return m_p->envio->retem(instrucoes, r); }

void Db::enviaRetidas() { m_p->envio->enviaRetidas(); }

std::unique_ptr<Db::Retidas>& Db::suporte(std::type_index tipo) { return m_p->envio->suporte(tipo); }

int Db::execCount(const QString& sql, const QVariantList& binds) { return m_p->envio->execCount(sql, binds); }

qint64 Db::execInsert(const QString& sql, const QVariantList& binds) { return m_p->envio->execInsert(sql, binds); }

void Db::setFailureHook(std::function<bool(const QString& sql)> hook) { m_p->envio->defineGancho(std::move(hook)); }

// The reading (DbLeitura).

int Db::leLinhas(const QString& sql, const QVariantList& binds, QVector<QVariant>& valores)
{
    return m_p->leitura->leLinhas(sql, binds, valores);
}

int Db::leBloco(const QString& sql, const QVariantList& binds, BlocoLinhas& bloco, int previstas)
{
    return m_p->leitura->leBloco(sql, binds, bloco, previstas);
}

int Db::percorreLinhas(const QString& sql, const QVariantList& binds, int porBloco,
                       const std::function<bool(const QVector<QVariant>&, int)>& bloco, bool curta)
{
    return m_p->leitura->percorreLinhas(sql, binds, porBloco, bloco, curta);
}

// The transaction (DbTransaccao).

int Db::transactionDepth() const
{
    // A listing's read still under way on its own thread: its own
    // transaction, which ends with the read, is no posting's.
    const int n = m_p->transaccao->profundidade();
    return n > 0 && m_p->transaccao->leitura() && m_p->leitura->aparte() ? n - 1 : n;
}

bool Db::seguraVez() const { return m_p->transaccao->seguraVez(); }

void Db::depoisDaVez(std::function<void()> f) { m_p->transaccao->depoisDaVez(std::move(f)); }

void Db::comOInicio(const QString& sql)
{
    esperaLeitor();
    m_p->transaccao->comOInicio(sql);
}

void Db::exigeTransacao(const QString& oQue) const
{
    if (transactionDepth() == 0)
        throw Erro(ErrNo::SemTransaccao, oQue + QStringLiteral(" fora da transacção do lançamento"));
}

void Db::setRespostaPerdidaHook(std::function<bool()> hook) { m_p->transaccao->defineRespostaPerdida(std::move(hook)); }

// The session (DbSessao).

bool Db::leituraAberta()
{
    esperaLeitor();
    return m_p->sessao->leituraAberta();
}

void Db::nomeiaPosto() noexcept
{
    try {
        esperaLeitor();
    } catch (const Erro&) {
        // the name only informs: a failure of what went first is the posting's
        return;
    }
    m_p->sessao->nomeiaPosto();
}

QStringList Db::outrasSessoes() { return m_p->sessao->outrasSessoes(); }

void Db::preparaServidor() { m_p->sessao->preparaServidor(); }

void Db::tomaExclusivo() { m_p->sessao->tomaExclusivo(); }

void Db::largaExclusivo() noexcept { m_p->sessao->largaExclusivo(); }

bool Db::exclusivo() const { return m_p->sessao->exclusivo(); }

void Db::avisaPossePerdida(std::function<void(bool retomada)> f) { m_p->sessao->avisaPossePerdida(std::move(f)); }

void Db::falhaAvisada() noexcept { m_p->sessao->falhaAvisada(); }

int Db::limite() const { return m_p->sessao->limite(); }

int Db::limitePosto() const { return m_p->sessao->limitePosto(); }

void Db::defineLimite(int ms) noexcept
{
    try {
        esperaLeitor();
    } catch (const Erro&) {
        // met again by the statement that follows
    }
    m_p->sessao->defineLimite(ms);
}

int Db::limiteInstrucao() { return std::max(120000, 2 * FilaEscrita::espera()); }

int Db::limiteParado() { return g_limiteParado; }

void Db::defineLimiteParado(int ms) { g_limiteParado = std::max(ms, 1); }

LimiteInstrucao::LimiteInstrucao(Db& d, int ms) : m_db(d), m_antes(d.limite()) { m_db.defineLimite(ms); }

LimiteInstrucao::~LimiteInstrucao() { m_db.defineLimite(m_antes); }

// The kept statements (DbGuardadas).

QStringList Db::planoServidor(const QString& sql, const QVariantList& binds)
{
    esperaLeitor();
    return m_p->guardadas->plano(sql, binds);
}
