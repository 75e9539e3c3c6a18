#include "platform/Db.h"

#include "platform/Currency.h"
#include "platform/DiarioMestre.h"
#include "platform/Escrita.h"
#include "platform/LibPq.h"
#include "platform/LojaPerdida.h"
#include "platform/Motor.h"
#include "platform/Mudanca.h"
#include "platform/RegistoErros.h"
#include "platform/Servidor.h"
#include "platform/Schema.h"
#include "platform/TextoSqlite.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/ChamadasSqlite.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbGuardadas.h"
#include "platform/db/EnvioFicheiros.h"
#include "platform/db/CanalPg.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/GuardadasFicheiros.h"
#include "platform/db/GuardadasServidor.h"
#include "platform/db/Partes.h"
#include "platform/db/SessaoFicheiros.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/TransaccaoServidor.h"
#include "platform/db/TextoInstrucao.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <memory>
#include <sqlite3.h>
#include <charconv>
#include <QDateTime>
#include <thread>
#include <utility>

using namespace TextoInstrucao;
using namespace ChamadasSqlite;

namespace {
std::unique_ptr<Db> g_main;
int g_serial = 0;

}

Erro erroFromSql(const QSqlError& e) { return Motor::actual().erro(e); }

namespace {
// The error log's entries that waited in the folder while the log refused
// them, copied into it now that the start has made it ready.
void copiaRegistosPendentes(const QString& dir)
{
    QString falha;
    if (!RegistoErros::copiaPendentes(dir, &falha))
        std::fprintf(stderr, "lumora: %s: %s\n", qPrintable(RegistoErros::ficheiroPendente(dir)), qPrintable(falha));
}
}

Db::Db(const QString& dir, const QString& connectionName)
    : m_dir(QDir(dir).absolutePath()), m_p(std::make_unique<PartesDb>(*this))
{
    if (!QFileInfo(m_dir).isDir())
        throw Erro(ErrNo::CaminhoNaoEncontrado, descricaoErro(ErrNo::CaminhoNaoEncontrado));
    const std::optional<Servidor> servidor = Servidor::daPasta(m_dir);
    m_servidor = servidor.has_value();
    Motor::usaServidor(m_servidor);
    if (m_servidor) {
        m_p->doServidor(connectionName).abre(*servidor, true);
        copiaRegistosPendentes(m_dir);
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
    if (const QFileInfo principal(path(DbFile::Principal)); !principal.exists() || principal.size() == 0) {
        const LojaPerdida::Exame exame = LojaPerdida::examina(m_dir);
        if (exame.perdida())
            throw LojaPerdida::ErroPerdida(m_dir, exame, false);
    }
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
    copiaRegistosPendentes(m_dir);
    // the start checks the files as they are now; a read checks them again once they change
    m_p->sessao->confereLeitura();
    m_p->sessao->defineVigiaMudanca();
}

Db::Db(const Servidor& s, const QString& connectionName) : m_p(std::make_unique<PartesDb>(*this)), m_servidor(true)
{
    Motor::usaServidor(true);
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

bool Db::leituraAberta() { return m_p->sessao->leituraAberta(); }

void Db::nomeiaPosto() noexcept { m_p->sessao->nomeiaPosto(); }

QStringList Db::outrasSessoes() { return m_p->sessao->outrasSessoes(); }

void Db::preparaServidor() { m_p->sessao->preparaServidor(); }

void Db::tomaExclusivo() { m_p->sessao->tomaExclusivo(); }

void Db::largaExclusivo() noexcept { m_p->sessao->largaExclusivo(); }

bool Db::exclusivo() const { return m_p->sessao->exclusivo(); }

void Db::avisaPossePerdida(std::function<void(bool retomada)> f) { m_p->sessao->avisaPossePerdida(std::move(f)); }

void Db::falhaAvisada() noexcept { m_p->sessao->falhaAvisada(); }

int Db::limite() const { return m_p->sessao->limite(); }

int Db::limitePosto() const { return m_p->sessao->limitePosto(); }

void Db::defineLimite(int ms) noexcept { m_p->sessao->defineLimite(ms); }

namespace {
std::atomic<int> g_limiteParado{10000};
}

int Db::limiteParado() { return g_limiteParado; }

void Db::defineLimiteParado(int ms) { g_limiteParado = std::max(ms, 1); }

int Db::limiteInstrucao() { return std::max(120000, 2 * FilaEscrita::espera()); }

LimiteInstrucao::LimiteInstrucao(Db& d, int ms) : m_db(d), m_antes(d.limite()) { m_db.defineLimite(ms); }

LimiteInstrucao::~LimiteInstrucao() { m_db.defineLimite(m_antes); }

SessaoServidor& Db::sessaoServidor() const { return SessaoServidor::de(*m_p); }

GuardadasServidor& Db::guardadasServidor() const { return GuardadasServidor::de(*m_p); }

QStringList Db::planoServidor(const QString& sql, const QVariantList& binds) { return m_p->guardadas->plano(sql, binds); }

QSqlQuery Db::exec(const QString& sql, const QVariantList& binds) { return m_p->envio->exec(sql, binds); }

bool Db::next(QSqlQuery& q) { return m_p->envio->next(q); }

QVariant Db::scalar(const QString& sql, const QVariantList& binds) { return m_p->envio->scalar(sql, binds); }

QList<int> Db::execLote(const QString& sql, const QList<QVariantList>& colunas) { return m_p->envio->execLote(sql, colunas); }

QList<int> Db::execVarias(const QList<Comando>& instrucoes) { return m_p->envio->execVarias(instrucoes); }

void Db::enviaVarias(const QList<Comando>& instrucoes) { m_p->envio->enviaVarias(instrucoes); }

bool Db::retem(const QList<Comando>& instrucoes, Retidas& r) { return m_p->envio->retem(instrucoes, r); }

void Db::enviaRetidas() { m_p->envio->enviaRetidas(); }

std::unique_ptr<Db::Retidas>& Db::suporte(std::type_index tipo) { return m_p->envio->suporte(tipo); }

int Db::execCount(const QString& sql, const QVariantList& binds) { return m_p->envio->execCount(sql, binds); }

qint64 Db::execInsert(const QString& sql, const QVariantList& binds) { return m_p->envio->execInsert(sql, binds); }

void Db::setFailureHook(std::function<bool(const QString& sql)> hook) { m_p->envio->defineGancho(std::move(hook)); }

void Db::esperaLeitor() const { m_p->envio->desimpede(); }

QSqlDatabase Db::handle() const
{
    esperaLeitor();
    return QSqlDatabase::database(m_p->sessao->nome(), false);
}

namespace {

}

int Db::leLinhas(const QString& sql, const QVariantList& binds, QVector<QVariant>& valores)
{
    return leEmBlocos(sql, binds, valores, 0, {});
}

int Db::percorreLinhas(const QString& sql, const QVariantList& binds, int porBloco,
                       const std::function<bool(const QVector<QVariant>&, int)>& bloco, bool curta)
{
    QVector<QVariant> valores;
    return leEmBlocos(sql, binds, valores, std::max(porBloco, 1), bloco, curta);
}

// A listing's column repeats a text down its rows (the date, the customer)
// or takes it from a handful (the kind of document, the side it posts to,
// the family): each such text of a block is kept once. Each column remembers
// the texts it read in a few places, each as its place among the block's
// texts; a text's place comes from its length and last 8 bytes (where
// codes, dates and names differ), and a text met there is compared in full
// with the bytes kept. Two texts of one place take it from each other: the
// second is then kept again, which only costs its bytes.
struct BlocoLinhas::TextosRecentes {
    struct Recente {
        quint64 fim = 0;
        quint32 tamanho = 0;
        qint64 inicio = -1;  // in the block's bytes, -1 for none in this block
    };
    static constexpr int Bits = 5;
    static constexpr int Lugares = 1 << Bits;
    struct Coluna {
        Recente r[Lugares];
    };
    std::vector<Coluna> colunas;
    // The cell's text, kept already in the block's bytes or added to them.
    void guarda(int coluna, const char* t, size_t n, BlocoLinhas& b, Celula& cel);
};

// A text of the block made for whoever asks, in a few places by its place
// in the block's bytes (where an empty text and the next share a start,
// told apart by their length): the same text asked for again down its
// column (a listing's date or customer) is the one made before, shared.
struct BlocoLinhas::TextosFeitos {
    static constexpr int Lugares = 64;
    struct Feito {
        qint64 inicio = -1;
        quint32 tamanho = 0;
        QString texto;
    };
    Feito f[Lugares];
    QString feito(const BlocoLinhas& b, const Celula& c)
    {
        Feito& x = f[c.texto.inicio % Lugares];
        if (x.inicio != c.texto.inicio || x.tamanho != c.texto.tamanho) {
            x.texto = QString::fromUtf8(b.bytes.data() + c.texto.inicio, c.texto.tamanho);
            x.inicio = c.texto.inicio;
            x.tamanho = c.texto.tamanho;
        }
        return x.texto;
    }
};

int Db::leEmBlocos(const QString& sql, const QVariantList& binds, QVector<QVariant>& valores, int porBloco,
                   const std::function<bool(const QVector<QVariant>&, int)>& bloco, bool curta)
{
    Leitor l(*this, sql, binds, porBloco > 0 && !curta ? Leitor::Entrega::EmBlocos : Leitor::Entrega::Inteira);
    int colunas = 0;
    // A listing's rows repeat a text down a column (the date, the
    // customer, the kind of document): one equal to the row above's is the
    // same text again, shared, not read and allocated anew.
    std::vector<std::string> textoAcima;
    std::vector<QVariant> valorAcima;
    int linhas = 0, noBloco = 0;
    while (l.next()) {
        // counted once the statement runs: the engine compiles it again when
        // its tables changed shape since it was kept
        if (linhas == 0) {
            colunas = l.colunas();
            textoAcima.assign(size_t(colunas), {});
            valorAcima.assign(size_t(colunas), {});
        }
        for (int c = 0; c < colunas; ++c) {
            if (l.tipo(c) != SQLITE_TEXT) {
                valores.append(l.valor(c));
                continue;
            }
            const QByteArrayView t = l.utf8(c);
            std::string& acima = textoAcima[size_t(c)];
            QVariant& v = valorAcima[size_t(c)];
            if (!v.isValid() || acima.size() != size_t(t.size())
                || std::memcmp(acima.data(), t.data(), size_t(t.size())) != 0) {
                acima.assign(t.data(), size_t(t.size()));
                v = QVariant(QString::fromUtf8(t));
            }
            valores.append(v);
        }
        ++linhas;
        if (porBloco > 0 && ++noBloco == porBloco) {
            noBloco = 0;
            // the rows handed on while the statement waits at the next one (a
            // walk told to stop drops it: the rows after are not read)
            const bool segue = bloco(valores, colunas);
            valores.clear();
            if (!segue)
                return linhas;
        }
    }
    if (noBloco > 0)
        bloco(valores, colunas);
    return linhas;
}

int Db::leBloco(const QString& sql, const QVariantList& binds, BlocoLinhas& b, int previstas)
{
    esperaLeitor();
    using Tipo = BlocoLinhas::Tipo;
    b.linhas = 0;
    b.colunas = 0;
    b.celulas.clear();
    b.bytes.clear();
    b.outros.clear();
    b.m_feitos.reset();
    // the texts kept belonged to the last block's list
    if (b.m_recentes)
        for (BlocoLinhas::TextosRecentes::Coluna& col : b.m_recentes->colunas)
            for (BlocoLinhas::TextosRecentes::Recente& r : col.r)
                r.inicio = -1;
    Leitor l(*this, sql, binds);
    // on the files, the engine's own statement (still the engine's, kept for
    // the next run of its text, once read to its end)
    sqlite3_stmt* const st = l.m_st;
    while (l.next()) {
        // counted once the statement runs: the engine compiles it again when
        // its tables changed shape since it was kept
        if (b.linhas == 0) {
            b.colunas = l.colunas();
            if (!b.m_recentes)
                b.m_recentes = std::make_shared<BlocoLinhas::TextosRecentes>();
            b.m_recentes->colunas.resize(size_t(b.colunas));
            // room for the rows at once: the server's are all here already
            // (a limit far above the rows a page holds only grows the block
            // as they come)
            const size_t linhas = size_t(std::clamp(l.m_res ? l.m_linhasRes : previstas, 1, 16384));
            b.celulas.reserve(linhas * size_t(b.colunas));
        }
        BlocoLinhas::TextosRecentes& recentes = *b.m_recentes;
        for (int c = 0; c < b.colunas; ++c) {
            BlocoLinhas::Celula cel;
            if (!st) {
                // the server's text or whole number as it sent it
                QByteArrayView t;
                cel.tipo = l.m_res ? l.tipoNoBloco(c, cel.inteiro, t) : Tipo::Outro;
                if (cel.tipo == Tipo::Texto) {
                    recentes.guarda(c, t.data(), size_t(t.size()), b, cel);
                } else if (cel.tipo == Tipo::Outro) {
                    cel.indice = b.outros.size();
                    b.outros.append(l.valor(c));
                }
                b.celulas.push_back(cel);
                continue;
            }
            // one call to the engine a cell: the value, then its parts
            sqlite3_value* v = sqlite3_column_value(st, c);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                cel.tipo = Tipo::Inteiro;
                cel.inteiro = sqlite3_value_int64(v);
                break;
            case SQLITE_FLOAT:
                cel.tipo = Tipo::Real;
                cel.real = sqlite3_value_double(v);
                break;
            case SQLITE_NULL: cel.tipo = Tipo::Nulo; break;
            case SQLITE_TEXT: {
                const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                cel.tipo = Tipo::Texto;
                recentes.guarda(c, t, size_t(sqlite3_value_bytes(v)), b, cel);
                break;
            }
            default:
                cel.tipo = Tipo::Outro;
                cel.indice = b.outros.size();
                b.outros.append(l.valor(c));
                break;
            }
            b.celulas.push_back(cel);
        }
        ++b.linhas;
    }
    // A read without rows: its columns as the engine tells them (the files'
    // statement as compiled for this run)
    if (b.linhas == 0)
        b.colunas = st ? sqlite3_column_count(st) : l.colunas();
    return b.linhas;
}

void BlocoLinhas::TextosRecentes::guarda(int coluna, const char* t, size_t n, BlocoLinhas& b, Celula& cel)
{
    quint64 fim = 0;
    if (n >= 8)
        std::memcpy(&fim, t + n - 8, 8);
    else
        for (size_t i = 0; i < n; ++i)
            fim = fim << 8 | quint8(t[i]);
    const size_t lugar = size_t(((fim ^ n) * 0x9E3779B97F4A7C15ULL) >> (64 - Bits));
    Recente& r = colunas[size_t(coluna)].r[lugar];
    // up to 8 bytes, the length and `fim` are the whole text
    if (r.inicio < 0 || r.fim != fim || r.tamanho != n || (n > 8 && std::memcmp(b.bytes.data() + r.inicio, t, n) != 0)) {
        // a block's texts are read into memory: far below 4 GB
        if (b.bytes.size() + n > std::numeric_limits<quint32>::max())
            throw Erro(ErrNo::SemMemoria, descricaoErro(ErrNo::SemMemoria));
        r.fim = fim;
        r.tamanho = quint32(n);
        r.inicio = qint64(b.bytes.size());
        b.bytes.append(t, n);
    }
    cel.texto.inicio = quint32(r.inicio);
    cel.texto.tamanho = quint32(n);
}

QVariant BlocoLinhas::valor(const Celula& c) const
{
    switch (c.tipo) {
    case Tipo::Inteiro: return QVariant(qlonglong(c.inteiro));
    case Tipo::Int: return QVariant(int(c.inteiro));
    case Tipo::Natural: return QVariant(qulonglong(c.inteiro));
    case Tipo::Real: return QVariant(c.real);
    case Tipo::Texto: return QVariant(texto(c));
    case Tipo::Outro: return outros.at(c.indice);
    case Tipo::Nulo: break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

QString BlocoLinhas::texto(const Celula& c) const
{
    switch (c.tipo) {
    case Tipo::Texto:
        if (!m_feitos)
            m_feitos = std::make_shared<TextosFeitos>();
        return m_feitos->feito(*this, c);
    case Tipo::Nulo: return {};
    case Tipo::Inteiro: return QString::number(c.inteiro);
    case Tipo::Int: return QString::number(int(c.inteiro));
    case Tipo::Natural: return QString::number(qulonglong(c.inteiro));
    case Tipo::Outro: {
        const QVariant& v = outros.at(c.indice);
        if (v.isNull())
            return {};
        return v.toString();
    }
    default: return valor(c).toString();
    }
}

namespace {
// Rows a block of a cursor: few enough to be nothing in memory, many enough
// that the round trips to the server cost little beside the rows.
constexpr int LinhasCursor = 2000;

// How the server's driver reads a column of each of the server's types
// (its type numbers): the value the program has always been given.
enum GeneroPg : quint8 { GTexto, GLogico, GInt, GLongo, GDecimal, GReal, GData, GHora, GDataHora, GBytes };

GeneroPg generoPg(Oid tipo)
{
    switch (tipo) {
    case 16: return GLogico;
    case 20: return GLongo;
    case 21:
    case 23:
    case 24:
    case 28:
    case 29:
    case 2278: return GInt;
    case 1700: return GDecimal;
    case 700:
    case 701: return GReal;
    case 702:
    case 703:
    case 1082: return GData;
    case 1083:
    case 1266: return GHora;
    case 1114:
    case 1184: return GDataHora;
    case 17: return GBytes;
    default: return GTexto;
    }
}

QMetaType tipoGenero(int g)
{
    switch (g) {
    case GLogico: return QMetaType::fromType<bool>();
    case GInt: return QMetaType::fromType<int>();
    case GLongo: return QMetaType::fromType<qlonglong>();
    case GDecimal:
    case GReal: return QMetaType::fromType<double>();
    case GData: return QMetaType::fromType<QDate>();
    case GHora: return QMetaType::fromType<QTime>();
    case GDataHora: return QMetaType::fromType<QDateTime>();
    case GBytes: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

// A number as the server writes it, whatever the locale: nothing unless the
// whole text is one.
template <typename T>
std::optional<T> numeroPg(QByteArrayView t)
{
    T v = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (erro != std::errc() || fim != t.data() + t.size())
        return std::nullopt;
    return v;
}
}

std::optional<qint64> Leitor::inteiroPg(QByteArrayView t) { return numeroPg<qint64>(t); }

std::optional<double> Leitor::realPg(QByteArrayView t) { return numeroPg<double>(t); }

Leitor::Leitor(Db& d, const QString& sql, const QVariantList& binds, Entrega entrega) : m_db(d), m_sql(sql)
{
    d.esperaLeitor();
    sqlite3* bd = d.m_servidor ? nullptr : motorDe(d.handle());
    if (d.m_servidor) {
        m_politica = int(d.handle().driver()->numericalPrecisionPolicy());
        if (entrega == Entrega::Listagem) {
            if (pg_result* r = d.abreListagemPg(sql, binds, m_fimLeitura)) {
                m_conn = ligacaoPg(d.handle().driver());
                m_linhaALinha = libpq().PQresultStatus(r) == PGRES_SINGLE_TUPLE;
                // a query without rows has ended already, and the read with it
                if (!m_linhaALinha && m_fimLeitura.recusa) {
                    libpq().PQclear(r);
                    throw *m_fimLeitura.recusa;
                }
                tomaResultado(r);
                if (!m_linhaALinha)
                    fimListagem();
                return;
            }
            entrega = Entrega::EmBlocos;
        }
        if (entrega != Entrega::Inteira) {
            static std::atomic<quint64> cursores{0};
            const QString nome = QStringLiteral("lumora_leitor_%1").arg(++cursores);
            m_fora = d.m_p->transaccao->profundidade() == 0;
            m_porBloco = LinhasCursor;
            m_excecoes = std::uncaught_exceptions();
            // held, the query runs whole when its transaction ends, and its
            // rows stay with the server
            const QString declaracao =
                QStringLiteral("declare %1 no scroll cursor %2 for ").arg(nome, m_fora ? QStringLiteral("with hold") : QString())
                + sql;
            // Inside a transaction the declaration and the first block go
            // together (with the read's BEGIN, when still to be sent).
            m_pedidas = m_porBloco;
            if (pg_result* r = m_fora ? nullptr
                                      : d.abreCursorPg(declaracao, binds,
                                                       QStringLiteral("fetch forward %1 from %2").arg(m_pedidas).arg(nome))) {
                m_cursor = nome;
                tomaResultado(r);
                m_noBloco = 0;
                return;
            }
            d.exec(declaracao, binds);
            m_cursor = nome;
            proximoBloco();
            return;
        }
        pg_result* r = nullptr;
        QSqlQuery q = d.leServidor(sql, binds, r);
        if (r)
            tomaResultado(r);
        else
            m_q = std::move(q);
        return;
    }
    // Only the default reading of decimals is repeated here (a double).
    if (!bd || d.handle().driver()->numericalPrecisionPolicy() != QSql::LowPrecisionDouble) {
        m_q = d.exec(sql, binds);
        return;
    }
    const FimEspera fim{*d.m_p->sessao};
    Instrucao st(EnvioFicheiros::de(*d.m_p).tomaMotor(bd, sql));
    for (int i = 0; i < binds.size(); ++i)
        if (const int rc = ligaValor(st.get(), i + 1, bindable(binds.at(i))); rc != SQLITE_OK)
            throw erroMotor(bd, rc);
    m_st = st.release();
}

Leitor::~Leitor()
{
    // rows left unread: the statement is not kept, so it holds no read of the files
    sqlite3_finalize(m_st);
    // a read on the files holds no result of the server's: the server's
    // library, never loaded for a shop on its files, is not called
    if (m_res)
        libpq().PQclear(m_res);
    if (m_resAparte)
        libpq().PQclear(m_resAparte);
    if (std::exchange(m_linhaALinha, false)) {
        // A query left before its last row: the server asked to stop it when
        // it is the read's own (its transaction ends with it), and what it
        // sends meanwhile read, under the watch, to free the connection.
        m_db.sessaoServidor().vigia().arma(m_conn, m_db.m_p->sessao->limitePosto());
        if (terminaSozinho()) {
            if (!m_cancel)
                m_cancel = libpq().PQgetCancel(m_conn);
            interrompe();
        }
        while (PGresult* r = libpq().PQgetResult(m_conn))
            libpq().PQclear(r);
        m_db.sessaoServidor().desarmaVigia();
        // the query ended before the stop came and its COMMIT ran: the
        // read's transaction ended with its message, as at its last row
        if (terminaSozinho() && libpq().PQstatus(m_conn) == CONNECTION_OK
            && libpq().PQtransactionStatus(m_conn) == PQTRANS_IDLE)
            leituraAcabada();
    }
    if (m_cancel)
        libpq().PQfreeCancel(m_cancel);
    // A job that failed rolls its transaction back, and the cursor with it;
    // one held outside any stays until it is closed.
    if (m_fora || std::uncaught_exceptions() <= m_excecoes)
        fechaCursor();
}

void Leitor::tomaResultado(pg_result* r)
{
    libpq().PQclear(std::exchange(m_res, r));
    m_linha = -1;
    m_linhasRes = r ? libpq().PQntuples(r) : 0;
    // a row at a time: the columns' kinds are the first row's
    if (!r || (m_linhaALinha && !m_generos.empty()))
        return;
    const int n = libpq().PQnfields(r);
    m_generos.resize(size_t(n));
    for (int c = 0; c < n; ++c)
        m_generos[size_t(c)] = generoPg(libpq().PQftype(r, c));
}

bool Leitor::terminaSozinho() const { return !m_fora && m_db.m_p->transaccao->leitura(); }

void Leitor::fechaCursor() noexcept
{
    if (m_cursor.isEmpty() || terminaSozinho())
        return;
    try {
        m_db.exec(QStringLiteral("close ") + std::exchange(m_cursor, QString()));
    } catch (...) {
    }
}

bool Leitor::proximoBloco()
{
    if (m_cursor.isEmpty())
        return false;
    // a block short of full was the last (a failure to close it is the
    // read's, as any other statement's of the job)
    const bool ultimo = (m_res || m_q) && m_noBloco < m_pedidas;
    m_q.reset();
    if (ultimo) {
        const QString cursor = std::exchange(m_cursor, QString());
        if (!terminaSozinho())
            m_db.exec(QStringLiteral("close ") + cursor);
        return false;
    }
    pg_result* r = nullptr;
    m_pedidas = m_porBloco;
    QSqlQuery q = m_db.leServidor(QStringLiteral("fetch forward %1 from %2").arg(m_pedidas).arg(m_cursor), {}, r);
    tomaResultado(r);
    if (!r)
        m_q = std::move(q);
    m_noBloco = 0;
    return true;
}

bool Leitor::aparte() const
{
    // the driver's own reads stay on its thread; on the server a cursor
    // whose blocks are read in its own transaction, with no failure met and
    // more rows to come (a block short of full was the last)
    if (m_st)
        return true;
    if (m_linhaALinha)
        return terminaSozinho() && !m_db.m_p->transaccao->perdida() && !m_db.sessaoServidor().semLigacao();
    return m_res && !m_cursor.isEmpty() && m_noBloco >= m_pedidas && terminaSozinho() && !m_db.m_p->transaccao->perdida()
           && !m_db.sessaoServidor().semLigacao();
}

void Leitor::preparaAparte()
{
    if (!m_st) {
        m_conn = ligacaoPg(m_db.handle().driver());
        m_limiteAparte = m_db.m_p->sessao->limitePosto();
        if (m_linhaALinha && !m_cancel)
            m_cancel = libpq().PQgetCancel(m_conn);
    }
}

void Leitor::interrompe() noexcept
{
    // a query already ended is not touched: the server drops a cancel that
    // finds its session waiting for the next statement
    char erro[256];
    if (m_cancel)
        libpq().PQcancel(m_cancel, erro, sizeof erro);
}

Leitor::Passo Leitor::passoAparte(VigiaInstrucao* vigia)
{
    if (m_st) {
        // the engine's stepping alone: the locks it needs were taken by the
        // first step, so it never waits for another station here
        m_rcAparte = sqlite3_step(m_st);
        return m_rcAparte == SQLITE_ROW ? Passo::Linha : m_rcAparte == SQLITE_DONE ? Passo::Fim : Passo::Falha;
    }
    // One statement as the connection's own go (Db::enviaPg): the test hook
    // asked, under a watch, the first result kept, the rest read to free the
    // connection; null, with the failure noted, unless it gave `esperado`.
    const auto envia = [&](const QString& sql, ExecStatusType esperado) -> PGresult* {
        if (m_db.m_p->envio->recusa(sql)) {
            m_recusaAparte = Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: ") + sql);
            return nullptr;
        }
        const QByteArray texto = sql.toUtf8();
        vigia->arma(m_conn, m_limiteAparte);
        PGresult* r = nullptr;
        if (libpq().PQsendQuery(m_conn, texto.constData()))
            while (PGresult* p = libpq().PQgetResult(m_conn)) {
                if (r)
                    libpq().PQclear(p);
                else
                    r = p;
            }
        const VigiaInstrucao::Fim fim = vigia->desarma();
        if (!r || libpq().PQresultStatus(r) != esperado || libpq().PQstatus(m_conn) != CONNECTION_OK) {
            m_resAparte = r;
            m_fimAparte = int(fim);
            return nullptr;
        }
        return r;
    };
    for (;;) {
        if (m_linha + 1 < m_linhasRes) {
            ++m_linha;
            ++m_noBloco;
            return Passo::Linha;
        }
        if (m_linhaALinha) {
            const Passo p = linhaPg(*vigia, m_limiteAparte);
            if (p == Passo::Linha)
                continue;
            if (p == Passo::Falha)
                return p;
            // its COMMIT came with it, or the test hook refused that
            if (std::exchange(m_fimLeitura.comCommit, false)) {
                m_acabadaAparte = true;
                return Passo::Fim;
            }
            if (m_fimLeitura.recusa) {
                m_recusaAparte = std::exchange(m_fimLeitura.recusa, std::nullopt);
                return Passo::Falha;
            }
        }
        // The query's end, or a block short of full, the last: the read's
        // transaction ended now (a cursor with it), its snapshot held no
        // longer than the read whatever the rows' user does meanwhile.
        if (m_cursor.isEmpty() || m_noBloco < m_pedidas) {
            PGresult* r = envia(QStringLiteral("COMMIT"), PGRES_COMMAND_OK);
            if (!r)
                return Passo::Falha;
            libpq().PQclear(r);
            m_acabadaAparte = true;
            return Passo::Fim;
        }
        PGresult* r = envia(QStringLiteral("fetch forward %1 from %2").arg(m_porBloco).arg(m_cursor), PGRES_TUPLES_OK);
        if (!r)
            return Passo::Falha;
        tomaResultado(r);
        m_pedidas = m_porBloco;
        m_noBloco = 0;
    }
}

void Leitor::acabaAparte()
{
    if (sqlite3_stmt* st = std::exchange(m_st, nullptr)) {
        if (m_rcAparte == SQLITE_DONE) {
            GuardadasFicheiros::de(*m_db.m_p).guardaMotor(m_sql, st);
            return;
        }
        const Erro e = erroMotor(sqlite3_db_handle(st), m_rcAparte);
        sqlite3_finalize(st);
        m_db.m_p->envio->falhou(e);
    }
    if (std::exchange(m_acabadaAparte, false)) {
        // the read's transaction ended there: as its COMMIT sent here ends it
        leituraAcabada();
        return;
    }
    if (m_recusaAparte)
        throw *std::exchange(m_recusaAparte, std::nullopt);
    if (m_fimAparte < 0)
        return;
    falhaPg();
}

void Leitor::leituraAcabada()
{
    m_cursor.clear();
    m_db.transaccaoServidor().leituraAcabada();
}

void Leitor::fimListagem()
{
    if (std::exchange(m_fimLeitura.comCommit, false))
        leituraAcabada();
    else if (m_fimLeitura.recusa)
        throw *std::exchange(m_fimLeitura.recusa, std::nullopt);
}

void Leitor::falhaPg()
{
    PGresult* r = std::exchange(m_resAparte, nullptr);
    const auto fim = VigiaInstrucao::Fim(std::exchange(m_fimAparte, -1));
    // told as the same statement run here would have been (Db::enviaPg, confereResultadoPg)
    m_db.sessaoServidor().notaVigia(int(fim));
    CanalPg(*m_db.m_p).confereResultadoPg(m_conn, r);
    libpq().PQclear(r);
    throw Erro(ErrNo::ErroIO, QStringLiteral("Erro ao ler as linhas da listagem"));
}

Leitor::Passo Leitor::linhaPg(VigiaInstrucao& vigia, int limite)
{
    // the worst end of the waits of this step
    VigiaInstrucao::Fim fim = VigiaInstrucao::Fim::Respondida;
    const auto proximo = [&]() -> PGresult* {
        // a result the library holds whole already is taken without a wait
        if (!libpq().PQisBusy(m_conn))
            return libpq().PQgetResult(m_conn);
        vigia.arma(m_conn, limite);
        PGresult* r = libpq().PQgetResult(m_conn);
        if (const VigiaInstrucao::Fim f = vigia.desarma(); f > fim)
            fim = f;
        return r;
    };
    PGresult* r = proximo();
    if (r && libpq().PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        tomaResultado(r);
        return Passo::Linha;
    }
    // The query's end or its failure: what follows read to free the
    // connection (nothing, once it answered), the first failure kept.
    m_linhaALinha = false;
    PGresult* falha = r && libpq().PQresultStatus(r) == PGRES_TUPLES_OK ? nullptr : r;
    const bool certa = r && !falha;
    if (certa)
        libpq().PQclear(r);
    while (r && libpq().PQstatus(m_conn) != CONNECTION_BAD) {
        r = proximo();
        if (r && !falha && libpq().PQresultStatus(r) != PGRES_TUPLES_OK
            && libpq().PQresultStatus(r) != PGRES_COMMAND_OK)
            falha = r;
        else
            libpq().PQclear(r);
    }
    if (certa && !falha && fim == VigiaInstrucao::Fim::Respondida && libpq().PQstatus(m_conn) == CONNECTION_OK)
        return Passo::Fim;
    libpq().PQclear(m_resAparte);
    m_resAparte = falha;
    m_fimAparte = int(fim);
    return Passo::Falha;
}

QString Leitor::nome(int c) const
{
    if (m_st)
        return QString::fromUtf8(sqlite3_column_name(m_st, c));
    if (m_res)
        return QString::fromUtf8(libpq().PQfname(m_res, c));
    return m_q ? m_q->record().fieldName(c) : QString();
}

bool Leitor::ehTexto(int c) const { return tipo(c) == SQLITE_TEXT; }

bool Leitor::next()
{
    if (!m_st) {
        for (;;) {
            if (m_res) {
                if (m_linha + 1 < m_linhasRes) {
                    ++m_linha;
                    ++m_noBloco;
                    return true;
                }
            } else if (m_q && m_db.next(*m_q)) {
                ++m_noBloco;
                return true;
            }
            if (m_linhaALinha) {
                const Passo p = linhaPg(m_db.sessaoServidor().vigia(), m_db.m_p->sessao->limitePosto());
                if (p == Passo::Falha)
                    falhaPg();
                if (p == Passo::Fim) {
                    fimListagem();
                    return false;
                }
                continue;
            }
            if (!proximoBloco())
                return false;
        }
    }
    const FimEspera fim{*m_db.m_p->sessao};
    const int rc = sqlite3_step(m_st);
    if (!std::exchange(m_passou, true) && (rc == SQLITE_ROW || rc == SQLITE_DONE))
        m_db.m_p->sessao->confereLeitura();
    if (rc == SQLITE_ROW)
        return true;
    sqlite3_stmt* st = std::exchange(m_st, nullptr);
    if (rc == SQLITE_DONE) {
        GuardadasFicheiros::de(*m_db.m_p).guardaMotor(m_sql, st);
        return false;
    }
    const Erro e = erroMotor(sqlite3_db_handle(st), rc);
    sqlite3_finalize(st);
    m_db.m_p->envio->falhou(e);
}

int Leitor::colunas() const
{
    if (m_st)
        return sqlite3_column_count(m_st);
    if (m_res)
        return libpq().PQnfields(m_res);
    return m_q ? m_q->record().count() : 0;
}

int Leitor::tipo(int c) const
{
    if (m_st)
        return sqlite3_column_type(m_st, c);
    return m_res && genero(c) == GTexto && !nuloPg(c) ? SQLITE_TEXT : 0;
}

bool Leitor::nuloPg(int c) const { return libpq().PQgetisnull(m_res, m_linha, c) != 0; }

QByteArrayView Leitor::textoPg(int c) const
{
    return QByteArrayView(libpq().PQgetvalue(m_res, m_linha, c), libpq().PQgetlength(m_res, m_linha, c));
}

std::optional<double> valorNumerico(const QVariant& v)
{
    switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

std::optional<double> Leitor::numero(int c) const
{
    if (m_res) {
        if (nuloPg(c))
            return std::nullopt;
        switch (genero(c)) {
        case GTexto:
        case GLogico: return std::nullopt;
        case GInt:
        case GLongo:
            if (const std::optional<qint64> v = numeroPg<qint64>(textoPg(c)))
                return double(*v);
            break;
        case GReal:
            if (const std::optional<double> v = numeroPg<double>(textoPg(c)))
                return v;
            break;
        case GDecimal:
            if (m_politica != QSql::LowPrecisionDouble)
                break;
            if (const std::optional<double> v = numeroPg<double>(textoPg(c)))
                return v;
            break;
        default: break;
        }
        return valorNumerico(valor(c));
    }
    if (!m_st)
        return valorNumerico(m_q->value(c));
    switch (sqlite3_column_type(m_st, c)) {
    case SQLITE_FLOAT: return sqlite3_column_double(m_st, c);
    case SQLITE_INTEGER: return double(sqlite3_column_int64(m_st, c));
    default: return std::nullopt;
    }
}

QVariant Leitor::valor(int c) const
{
    if (m_res)
        return valorPg(genero(c), m_politica, nuloPg(c), textoPg(c));
    return valorMotor(c);
}

QVariant Leitor::valorPg(int g, int politica, bool nulo, QByteArrayView t)
{
    if (nulo)
        return QVariant(tipoGenero(g), nullptr);
    switch (g) {
    case GTexto: return QVariant(QString::fromUtf8(t));
    case GLogico: return QVariant(t.size() > 0 && t.at(0) == 't');
    case GInt: return QVariant(QByteArray::fromRawData(t.data(), t.size()).toInt());
    case GLongo: {
        const QByteArray b = QByteArray::fromRawData(t.data(), t.size());
        // as the driver gives it: a number not below zero unsigned
        return t.size() > 0 && t.at(0) == '-' ? QVariant(b.toLongLong()) : QVariant(b.toULongLong());
    }
    case GDecimal:
    case GReal: {
        if (g == GDecimal && politica == QSql::HighPrecision)
            return QVariant(QString::fromLatin1(t));
        std::optional<double> v = numeroPg<double>(t);
        if (!v) {
            const QByteArray b = QByteArray::fromRawData(t.data(), t.size()).toLower();
            if (b == "nan")
                v = qQNaN();
            else if (b == "infinity")
                v = qInf();
            else if (b == "-infinity")
                v = -qInf();
            else
                return QVariant();
        }
        if (g == GDecimal && politica == QSql::LowPrecisionInt64)
            return QVariant(qlonglong(*v));
        if (g == GDecimal && politica == QSql::LowPrecisionInt32)
            return QVariant(int(*v));
        return QVariant(*v);
    }
    case GData: return QVariant(QDate::fromString(QString::fromLatin1(t), Qt::ISODate));
    case GHora: return QVariant(QTime::fromString(QString::fromLatin1(t), Qt::ISODate));
    case GDataHora: {
        QString d = QString::fromLatin1(t);
        return QVariant(QDateTime::fromString(d, Qt::ISODate).toLocalTime());
    }
    case GBytes: {
        size_t n = 0;
        unsigned char* b = libpq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(t.data()), &n);
        const QByteArray bytes(reinterpret_cast<const char*>(b), qsizetype(n));
        libpq().PQfreemem(b);
        return QVariant(bytes);
    }
    default: break;
    }
    return QVariant();
}

QVariant Leitor::valorMotor(int c) const
{
    if (!m_st)
        return m_q->value(c);
    switch (sqlite3_column_type(m_st, c)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_st, c));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(m_st, c)), sqlite3_column_bytes(m_st, c)));
    default: return QVariant(QString::fromUtf8(utf8(c)));
    }
}

qint64 Leitor::inteiro(int c) const
{
    if (m_res) {
        if (nuloPg(c))
            return 0;
        if (genero(c) == GInt || genero(c) == GLongo)
            if (const std::optional<qint64> v = numeroPg<qint64>(textoPg(c)))
                return *v;
        return valor(c).toLongLong();
    }
    if (m_st) {
        switch (sqlite3_column_type(m_st, c)) {
        case SQLITE_INTEGER: return sqlite3_column_int64(m_st, c);
        case SQLITE_NULL: return 0;
        default: break;
        }
    }
    return valor(c).toLongLong();
}

BlocoLinhas::Tipo Leitor::tipoNoBloco(int c, qint64& inteiro, QByteArrayView& texto) const
{
    using Tipo = BlocoLinhas::Tipo;
    // a missing value keeps the driver's type of its column: made as a value
    if (nuloPg(c))
        return Tipo::Outro;
    const int g = genero(c);
    if (g == GTexto) {
        texto = textoPg(c);
        return Tipo::Texto;
    }
    if (g == GInt || g == GLongo)
        if (const std::optional<qint64> v = numeroPg<qint64>(textoPg(c))) {
            inteiro = *v;
            return g == GInt ? Tipo::Int : *v < 0 ? Tipo::Inteiro : Tipo::Natural;
        }
    return Tipo::Outro;
}

double Leitor::real(int c) const
{
    if (m_res) {
        if (nuloPg(c))
            return 0;
        if (const std::optional<double> v = genero(c) == GTexto ? std::nullopt : numero(c))
            return *v;
        return valor(c).toDouble();
    }
    if (m_st) {
        switch (sqlite3_column_type(m_st, c)) {
        case SQLITE_FLOAT: return sqlite3_column_double(m_st, c);
        case SQLITE_INTEGER: return double(sqlite3_column_int64(m_st, c));
        case SQLITE_NULL: return 0;
        default: break;
        }
    }
    return valor(c).toDouble();
}

QString Leitor::texto(int c) const
{
    if (m_res && genero(c) == GTexto && !nuloPg(c))
        return QString::fromUtf8(textoPg(c));
    return valor(c).toString();
}

QByteArrayView Leitor::utf8(int c) const
{
    if (m_st) {
        switch (sqlite3_column_type(m_st, c)) {
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(m_st, c));
            return QByteArrayView(t, sqlite3_column_bytes(m_st, c));
        }
        case SQLITE_NULL: return {};
        default: break;  // a number as QVariant writes it, not as the engine does
        }
    }
    // the server's own text of a text or a whole number, as the driver's
    // value would write it
    if (m_res && !nuloPg(c) && (genero(c) == GTexto || genero(c) == GInt || genero(c) == GLongo))
        return textoPg(c);
    if (m_utf8.size() <= size_t(c))
        m_utf8.resize(size_t(c) + 1);
    m_utf8[size_t(c)] = valor(c).toString().toUtf8();
    return m_utf8[size_t(c)];
}

QByteArrayView textoPresente(QByteArrayView texto) { return texto.isNull() ? QByteArrayView("", 0) : texto; }

QByteArrayView Leitor::utf8OuNulo(int c) const
{
    if (m_st)
        return utf8(c);
    if (m_res)
        return nuloPg(c) ? QByteArrayView() : textoPresente(utf8(c));
    return m_q->isNull(c) ? QByteArrayView() : textoPresente(utf8(c));
}

int Db::transactionDepth() const
{
    // statements sent ahead (enviaVarias) or kept back (retem) change no
    // depth: left to go on
    if (!m_p->envio->adiando() && !m_p->envio->temRetidas())
        esperaLeitor();
    return m_p->transaccao->profundidade();
}

bool Db::seguraVez() const { return m_p->transaccao->seguraVez(); }

void Db::depoisDaVez(std::function<void()> f) { m_p->transaccao->depoisDaVez(std::move(f)); }

void Db::comOInicio(const QString& sql)
{
    esperaLeitor();
    m_p->transaccao->comOInicio(sql);
}

void Db::setRespostaPerdidaHook(std::function<bool()> hook) { m_p->transaccao->defineRespostaPerdida(std::move(hook)); }

TransaccaoServidor& Db::transaccaoServidor() const { return TransaccaoServidor::de(*m_p); }

void Db::exigeTransacao(const QString& oQue) const
{
    if (transactionDepth() == 0)
        throw Erro(ErrNo::SemTransaccao, oQue + QStringLiteral(" fora da transacção do lançamento"));
}
