// The connection's side on the server: the folder's servidor.ini names the
// database; the side files' tables live in schemas of their files' names in
// that one database, so a posting that spans them is one transaction.
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/FilaEscrita.h"
#include "platform/LibPq.h"
#include "platform/Motor.h"
#include "platform/Mudanca.h"
#include "platform/Relogio.h"
#include "platform/Schema.h"
#include "platform/Servidor.h"
#include "platform/Sessao.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/TextoInstrucao.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QScopedValueRollback>
#include <QSet>
#include <QThread>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <QSysInfo>
#include <optional>

using namespace TextoInstrucao;

namespace {
// The advisory locks every station agrees on: postings share the first and
// take the second one at a time; the exclusive hold takes the first alone.
constexpr qint64 ChaveHold = 7261001;
constexpr qint64 ChaveEscrita = 7261002;
constexpr qint64 ChavePreparacao = 7261003;

// A bound value as the server is given it: its text, which the server reads
// as the type its place asks (a number into a number field, a text into a
// text), so a value reads back the same as from the files; nothing for a
// missing one. Written into the statement as a literal, or sent beside a
// prepared one as a parameter of no stated type: the same text either way.
std::optional<QString> textoValor(const QVariant& v)
{
    if (v.isNull() && v.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    QString t;
    switch (v.typeId()) {
    case QMetaType::Bool:
        t = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        t = QString::number(v.toDouble(), 'g', 17);
        break;
    case QMetaType::QDate:
        t = v.toDate().toString(Qt::ISODate);
        break;
    default:
        if (v.metaType() == QMetaType::fromType<Currency>())
            return textoValor(v.value<Currency>().toDb());
        t = v.toString();
        // half a surrogate pair would reach the server as a "?": refused
        Escrita::confereTexto({}, t);
        // the server keeps no NUL in a text: another character stands for
        // it, counted as one by a width check (Motor::textoLido reads it back)
        t.replace(QChar(0), QChar(Motor::NulGuardado));
    }
    return t;
}

// A bound value as a literal of the statement: its text quoted.
QString literal(const QVariant& v)
{
    std::optional<QString> t = textoValor(v);
    if (!t)
        return QStringLiteral("NULL");
    t->replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + *t + QLatin1Char('\'');
}

// The driver's words for what the server's library was told: a connection
// its state says is broken; and a statement refused, with the server's code,
// from its result `r` (the connection's message when there is none).
QSqlError erroLigacaoPg(pg_conn* conn)
{
    return QSqlError(QStringLiteral("Unable to create query"),
                     QString::fromUtf8(libpq().PQerrorMessage(conn)).trimmed(), QSqlError::ConnectionError,
                     QStringLiteral("08006"));
}

QSqlError erroInstrucaoPg(const PGresult* r, pg_conn* conn)
{
    const char* codigo = r ? libpq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(QStringLiteral("Unable to create query"),
                     QString::fromUtf8(r ? libpq().PQresultErrorMessage(r) : libpq().PQerrorMessage(conn)).trimmed(),
                     QSqlError::StatementError, QString::fromLatin1(codigo ? codigo : ""));
}

// What a message of `esperadas` statements came to, `falha` the first refusal
// read from its answers: a connection its state says is broken, a message
// that could not be sent, or fewer answers than statements; none when every
// statement was answered.
std::optional<QSqlError> fimDaMensagem(pg_conn* conn, bool enviada, const std::optional<QSqlError>& falha,
                                       qsizetype respostas, qsizetype esperadas)
{
    // The connection's own state tells a broken one, whatever the words.
    if (libpq().PQstatus(conn) == CONNECTION_BAD)
        return erroLigacaoPg(conn);
    if (!enviada && !falha)
        return erroInstrucaoPg(nullptr, conn);
    if (!falha && respostas != esperadas)
        return QSqlError(QStringLiteral("Unable to create query"),
                         QStringLiteral("O servidor respondeu a %1 de %2 instruções").arg(respostas).arg(esperadas),
                         QSqlError::StatementError);
    return falha;
}

// `sql` with each "?" outside quotes and comments, as far as `valores` of
// them, replaced by what `marca` gives for its place (from 0).
QString comMarcas(const QString& sql, qsizetype valores, const std::function<QString(qsizetype)>& marca)
{
    QString out;
    out.reserve(sql.size() + 16 * valores);
    qsizetype n = 0;
    QChar aspa;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspa = c;
            out += c;
        } else if (c == QLatin1Char('?') && n < valores) {
            out += marca(n++);
        } else {
            out += c;
        }
    }
    if (n != valores)
        throw Erro(3000, QStringLiteral("Valores a mais para a instrução: ") + sql);
    return out;
}

// `sql` with each "?" replaced by its value.
QString comValores(const QString& sql, const QVariantList& binds)
{
    return comMarcas(sql, binds.size(), [&](qsizetype n) { return literal(binds.at(n)); });
}


// A session's name (application_name), which the server shows every other
// station: "machine/station|user", and while it holds the shop's data alone,
// "|yyyy-mm-dd hh:mi", the moment it took them. The server keeps 63 bytes of
// printable ASCII (any other byte becomes "?"): a character outside it, and
// the "%" and "|" that mark them, go as "%" and the two hex digits of each of
// their UTF-8 bytes. The station and the user are cut so that both keep their
// place and the moment always fits.
constexpr int BytesNome = 63;
constexpr int BytesDesde = 17;
constexpr int BytesUtilizador = 20;

// `s` as the name keeps it, at most `bytes` bytes, cut at a whole character.
QString codificado(const QString& s, qsizetype bytes)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const qsizetype n = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        QString c;
        for (const char b : s.mid(i, n).toUtf8()) {
            const auto u = static_cast<unsigned char>(b);
            if (u >= 0x20 && u < 0x7f && u != '%' && u != '|')
                c += QLatin1Char(b);
            else
                c += QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
        }
        if (out.size() + c.size() > bytes)
            break;
        out += c;
        i += n - 1;
    }
    return out;
}

// A part of a name as the station wrote it.
QString descodificado(const QString& parte) { return QString::fromUtf8(QByteArray::fromPercentEncoding(parte.toLatin1())); }

// The session's name as the station gave it, without the moment of a hold.
const QLatin1String NomeSemDesde("split_part(current_setting('application_name'), '|', 1) || '|' || "
                                 "split_part(current_setting('application_name'), '|', 2)");

QString nomeDoPosto()
{
    const Sessao& s = sessao();
    QString posto = QSysInfo::machineHostName();
    if (!s.NomePosto.trimmed().isEmpty())
        posto += QLatin1Char('/') + s.NomePosto.trimmed();
    const QString utilizador =
        codificado((s.CodUtilizador.trimmed() + QLatin1Char(' ') + s.NomeUtilizador.trimmed()).trimmed(), BytesUtilizador);
    return codificado(posto, BytesNome - BytesDesde - 1 - utilizador.size()) + QLatin1Char('|') + utilizador;
}

// A statement on the session through the query given, as QSqlQuery::exec
// runs it (under the station's watch: Db::execVigiado).
using Corre = std::function<bool(QSqlQuery&, const QString&)>;

// The session of another station holding what this one was refused.
struct Ocupante {
    QString posto, utilizador;
    QDateTime desde;
};

// Who holds the shop's data alone or the writers' turn (and, for a station
// asking the shop's data alone, `tambemPartilhada`: who holds them shared,
// a posting under way), on this database; none when no other session does
// by now, or when it cannot be asked.
std::optional<Ocupante> quemSegura(const QSqlDatabase& h, const Corre& corre, bool tambemPartilhada)
{
    QSqlQuery q(h);
    if (!corre(q, QStringLiteral("select a.application_name, host(a.client_addr), l.objid = %1 and l.mode = 'ExclusiveLock', "
                               "to_char(coalesce(a.xact_start, a.backend_start), 'YYYY-MM-DD HH24:MI') "
                               "from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                               "where l.locktype = 'advisory' and l.granted and l.pid <> pg_backend_pid() "
                               "and l.database = (select oid from pg_database where datname = current_database()) "
                               "and l.classid = 0 and l.objsubid = 1 "
                               "and (l.objid = %2 or (l.objid = %1 and (l.mode = 'ExclusiveLock' or %3))) "
                               "order by l.objid = %1 and l.mode = 'ExclusiveLock' desc, l.objid = %2 desc limit 1")
                    .arg(ChaveHold)
                    .arg(ChaveEscrita)
                    .arg(tambemPartilhada ? QStringLiteral("true") : QStringLiteral("false")))
        || !q.next())
        return std::nullopt;
    const QString nome = q.value(0).toString();
    const bool exclusiva = q.value(2).toBool();
    const QString formato = QStringLiteral("yyyy-MM-dd HH:mm");
    Ocupante o;
    o.desde = QDateTime::fromString(q.value(3).toString(), formato);
    const QStringList partes = nome.split(QLatin1Char('|'));
    if (partes.size() >= 2) {
        o.posto = descodificado(partes.at(0));
        o.utilizador = descodificado(partes.at(1));
        // the hold's own moment, rather than the session's start
        const QDateTime tomada = QDateTime::fromString(partes.value(2), formato);
        if (exclusiva && tomada.isValid())
            o.desde = tomada;
    } else {
        // not a station of the program (a tool on the server)
        o.posto = !nome.isEmpty() ? nome : q.value(1).toString();
    }
    q.finish();
    return o;
}

// `e`, a refusal for want of the writers' turn or of the shop's data alone,
// told with the station that holds them, since when, and what to do.
Erro recusaComOcupante(const QSqlDatabase& h, const Corre& corre, const Erro& e, bool tambemPartilhada)
{
    if (e.numero() != ErrNo::RegistoBloqueado)
        return e;
    const std::optional<Ocupante> o = quemSegura(h, corre, tambemPartilhada);
    if (!o)
        return e;
    QString aviso = QStringLiteral("Os dados da loja estão ocupados pelo posto %1")
                        .arg(o->posto.isEmpty() ? QStringLiteral("do servidor") : o->posto);
    if (!o->utilizador.isEmpty())
        aviso += QStringLiteral(" (utilizador %1)").arg(o->utilizador);
    if (o->desde.isValid())
        aviso += o->desde.date() == Relogio::hoje()
                     ? QStringLiteral(" desde as %1").arg(o->desde.toString(QStringLiteral("HH:mm")))
                     : QStringLiteral(" desde %1 às %2")
                           .arg(o->desde.toString(QStringLiteral("dd/MM/yyyy")), o->desde.toString(QStringLiteral("HH:mm")));
    aviso += QStringLiteral(". Aguarde ou peça a esse posto que termine.");
    return Erro(e.numero(), e.descricao() + QStringLiteral(": ") + aviso, aviso);
}

// The writers' turn inside the transaction just begun on `h`, served in the
// order asked; readers never wait. As patient as a station in the folder's
// queue, and like it with the hourglass when the turn is not free at once.
// A turn that does not come rolls the transaction back and throws. (One
// statement a call: the driver reads only the first answer of several.)
void tomaVez(const QSqlDatabase& h, const Corre& corre, const std::function<Erro(const QSqlError&)>& falha)
{
    QSqlQuery q(h);
    const auto recusa = [&] {
        const Erro e = falha(q.lastError());
        q.finish();
        corre(q, QStringLiteral("ROLLBACK"));
        return recusaComOcupante(h, corre, e, false);
    };
    if (!corre(q, QStringLiteral("set local lock_timeout = %1").arg(FilaEscrita::espera())))
        throw recusa();
    // The hold first, shared: a station holding the shop alone keeps the turn out.
    if (!corre(q, QStringLiteral("select case when pg_try_advisory_xact_lock_shared(%1) "
                               "then pg_try_advisory_xact_lock(%2) else false end")
                    .arg(ChaveHold)
                    .arg(ChaveEscrita)))
        throw recusa();
    if (q.next() && q.value(0).toBool()) {
        q.finish();
        return;
    }
    FilaEscrita::avisa(true);
    const bool vez = corre(q,
        QStringLiteral("select pg_advisory_xact_lock_shared(%1), pg_advisory_xact_lock(%2)").arg(ChaveHold).arg(ChaveEscrita));
    FilaEscrita::avisa(false);
    if (!vez)
        throw recusa();
    q.finish();
}

// Whether the database holds what preparaServidor makes, as this version
// makes it: a database prepared by an older one (its counters written at
// every row) lacks the function that writes them once a transaction.
bool preparada(Db& d)
{
    // one round trip
    return d.scalar(QStringLiteral(
                        "select cast((select count(*) from pg_collation c join pg_namespace n on n.oid = c.collnamespace "
                        "where n.nspname = 'main' and c.collname in ('alfabetica', 'nocase')) = 2 "
                        "and (select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                        "where n.nspname = 'main' and p.proname in "
                        "('data_valida', 'contador_linha', 'contador_fecha', 'group_concat')) = 5 "
                        "and (select count(*) from pg_namespace where nspname = 'dberros') = 1 as integer)"))
               .toInt()
           == 1;
}
}

namespace {
// Whether the database holds a table of a shop's main file.
bool temLoja(Db& d)
{
    QSet<QString> declaradas;
    for (const Schema::Tabela& t : Schema::tabelas())
        if (t.ficheiro == DbFile::Principal && !t.temporaria)
            declaradas.insert(t.nome.toLower());
    QSqlQuery q = d.exec(QStringLiteral("select lower(c.relname) from pg_catalog.pg_class c "
                                        "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                                        "where n.nspname = 'main' and c.relkind in ('r', 'p')"));
    while (d.next(q))
        if (declaradas.contains(q.value(0).toString()))
            return true;
    return false;
}
}

void Db::abreServidor(const Servidor& s, bool prepara)
{
    // the hourglass only for the connection of the program's windows
    const QCoreApplication* app = QCoreApplication::instance();
    m_vigia = std::make_unique<VigiaInstrucao>(app && QThread::currentThread() == app->thread());
    bool conferida = false;
    m_name = s.abreSessao(m_name, &conferida).connectionName();
    const QScopedValueRollback preparaSessao(m_preparaSessao, true);
    try {
        preparaSessaoServidor();
        if (!prepara)
            return;
        // a database whose objects the tests' keeper of sessions vouches for
        // (unchanged since a start checked them): the session's own work
        // tables alone
        if (conferida) {
            Schema::ensureTemporarias(*this);
            return;
        }
        // A database without a shop becomes one only from a folder that
        // holds none on its files: nothing is made on it before that is known.
        if (!temLoja(*this))
            Mudanca::confereServidorVazio(m_dir, s);
        if (!preparada(*this)) {
            exec(QStringLiteral("BEGIN"));
            preparaServidor();
            exec(QStringLiteral("COMMIT"));
        }
        Schema::ensure(*this);
        Schema::ensureAttached(*this, DbFile::Erros);
    } catch (...) {
        handle().close();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

void Db::preparaSessaoServidor()
{
    // What the program relies on, whatever the database or the role sets
    // for its sessions: every number read back with all its digits (the
    // double the server holds, so that money computed on the server is the
    // program's to the last digit); a text's quotes doubled and nothing else
    // escaped, as `literal` writes it; dates in ISO order; texts in UTF-8;
    // transactions that see what was committed before each statement, that
    // may write, and whose commit is on the server's disk when answered; a
    // session that lives while the station sits idle (its work tables, the
    // shop held alone). And the session's own limits and names, below. One
    // round trip for them all; a setting an older server lacks left out.
    const QStringList valores = {
        QStringLiteral("('extra_float_digits', '3')"), QStringLiteral("('standard_conforming_strings', 'on')"),
        QStringLiteral("('datestyle', 'ISO, YMD')"), QStringLiteral("('intervalstyle', 'postgres')"),
        QStringLiteral("('client_encoding', 'UTF8')"),
        QStringLiteral("('default_transaction_isolation', 'read committed')"),
        QStringLiteral("('default_transaction_read_only', 'off')"), QStringLiteral("('synchronous_commit', 'on')"),
        QStringLiteral("('idle_session_timeout', '0')"), QStringLiteral("('client_min_messages', 'warning')"),
        QStringLiteral("('search_path', 'main, wcontadores, whistpmc, wcartao, dberros, public')"),
        // a posting waits its turn as long as a station waits in the folder's queue
        QStringLiteral("('lock_timeout', '%1')").arg(FilaEscrita::espera()),
        // A station unplugged in the middle of a posting says nothing more:
        // the server asks after it within half a minute and, with no
        // answer, undoes its posting and frees its turn (and its exclusive
        // hold) for the others, instead of keeping them out for the
        // system's two hours.
        QStringLiteral("('tcp_keepalives_idle', '10')"), QStringLiteral("('tcp_keepalives_interval', '5')"),
        QStringLiteral("('tcp_keepalives_count', '3')"),
        // A station stopped in the middle of a posting (paused, its program
        // hung) while its network still answers: the server ends its
        // session once it has sat that long inside a transaction, undoing
        // the posting and freeing the writers' turn well before the others
        // give up waiting for it. The station is told at its next statement
        // that the posting was not stored. No posting sits that long
        // between two statements.
        QStringLiteral("('idle_in_transaction_session_timeout', '%1')").arg(limiteParado()),
        // A statement the server does not answer within the limit is given up.
        QStringLiteral("('statement_timeout', '%1')").arg(m_limite)};
    exec(QStringLiteral("select set_config(s.nome, s.valor, false) from (values %1) s(nome, valor) "
                        "where exists (select 1 from pg_settings p where lower(p.name) = s.nome)")
             .arg(valores.join(QStringLiteral(", "))));
    // The moments the server gives (since when a station holds the shop's
    // data) in the station's own time, as the program's clock reads it: by
    // the zone's name, or where the server does not know it, by its offset now.
    {
        QSqlQuery q(handle());
        const QString zona = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        if (zona.isEmpty() || !execVigiado(q, QStringLiteral("set time zone %1").arg(literal(zona)))) {
            q.finish();
            exec(QStringLiteral("set time zone interval '%1 seconds'")
                     .arg(Relogio::agora().offsetFromUtc()));
        }
    }
    nomeiaPosto();
    // A move of the shop away tells the stations open on the database: the
    // word comes with the answer to their next statement, a read refused
    // then at no cost of its own. A session made again may have missed it.
    exec(QStringLiteral("listen ") + QLatin1String(Mudanca::AvisoMudanca));
    m_marcaPorConferir = m_vigiaLeituras;
}

void Db::nomeiaPosto() noexcept
{
    if (!m_servidor) {
        FilaEscrita::nomeiaPresenca(m_dir);
        return;
    }
    QSqlQuery q(handle());
    execVigiado(q, QStringLiteral("select set_config('application_name', %1, false)").arg(literal(nomeDoPosto())));
}

namespace {
std::atomic<int> g_limiteParado{10000};
}

int Db::limiteParado() { return g_limiteParado; }

void Db::defineLimiteParado(int ms) { g_limiteParado = std::max(ms, 1); }

int Db::limiteInstrucao() { return std::max(120000, 2 * FilaEscrita::espera()); }

void Db::defineLimite(int ms) noexcept
{
    if (ms == m_limite)
        return;
    m_limite = ms;
    // A setting of the session, not a step of any action (the test hook is
    // not asked): a connection lost meanwhile takes it when made again.
    if (m_servidor) {
        QSqlQuery q(handle());
        execVigiado(q, QStringLiteral("set statement_timeout = %1").arg(ms));
    }
}

int Db::limitePosto() const { return m_limite > 0 ? m_limite + VigiaInstrucao::folga() : 0; }

void Db::desarmaVigia()
{
    const VigiaInstrucao::Fim fim = m_vigia->desarma();
    m_semResposta = fim != VigiaInstrucao::Fim::Respondida;
    if (fim == VigiaInstrucao::Fim::Cortada)
        m_semLigacao = true;
}

bool Db::execVigiado(QSqlQuery& q, const QString& texto)
{
    pg_conn* conn = ligacaoPg(q.driver());
    m_vigia->arma(conn, limitePosto());
    const bool feita = q.exec(texto);
    desarmaVigia();
    return feita;
}

namespace {
QString segundos(int ms) { return QString::number(ms / 1000.0, 'g', 4); }
}

Erro Db::semResposta(int ms, bool lancamento)
{
    QString texto = QStringLiteral("O servidor não respondeu em %1 s: a operação foi interrompida").arg(segundos(ms));
    if (lancamento)
        texto += QStringLiteral(" e o lançamento não foi guardado");
    texto += QLatin1Char('.');
    Erro e(ErrNo::SemResposta, texto);
    e.comPormenor(lancamento ? QStringLiteral("Verifique se o servidor está a funcionar e faça o lançamento de novo.")
                             : QStringLiteral("Verifique se o servidor está a funcionar e repita a operação."));
    return e;
}

Erro Db::semRespostaAoGuardar(int ms)
{
    // the outcome not known: never told to post it again as it stands
    Erro e(ErrNo::SemResposta,
           QStringLiteral("O servidor não respondeu em %1 s ao guardar: não se sabe se o lançamento foi guardado.")
               .arg(segundos(ms)));
    e.comPormenor(QStringLiteral("Verifique se o servidor está a funcionar e se o lançamento ficou guardado "
                                 "antes de o lançar de novo."));
    return e;
}

LimiteInstrucao::LimiteInstrucao(Db& d, int ms) : m_db(d), m_antes(d.limite()) { m_db.defineLimite(ms); }

LimiteInstrucao::~LimiteInstrucao() { m_db.defineLimite(m_antes); }

Erro Db::falhaServidor(const QSqlError& falha)
{
    const Erro e = Motor::actual().erroNaLigacao(falha, handle());
    // Given up by the station: whether the server cancelled it or the
    // connection was cut, the statement did nothing, and a posting under
    // way is undone with it (the server undoes it when the session ends).
    // Either ends the action: its next statement would wait as long again,
    // or connect again in its middle.
    if (m_semResposta)
        return lembraFalha(semResposta(limitePosto(), seguraVez()));
    if (e.numero() == ErrNo::ErroRedeDisco) {
        m_semLigacao = true;
        // The server undoes the open transaction when the session ends,
        // whatever ended it: the posting is not stored (its COMMIT, which
        // the server may have stored, is asked after in commitServidor). A
        // transaction of the connection's own work tables or reads posts
        // nothing: the operation is lost, as outside any.
        if (seguraVez())
            return lembraFalha(lancamentoNaoGuardado(e.descricao()));
        return lembraFalha(perdaServidor(e));
    }
    if (falha.nativeErrorCode() == QLatin1String("57014") && e.descricao().contains(QLatin1String("statement timeout")))
        return lembraFalha(semResposta(m_limite, m_depth > 0));
    // Cancelled neither by the server's limit nor by the station's: asked
    // on the server for another statement (by hand). Nothing was locked,
    // and the statement did nothing.
    if (falha.nativeErrorCode() == QLatin1String("57014")) {
        Erro c(3000, QStringLiteral("Instrução cancelada no servidor: ") + e.descricao());
        c.comPormenor(m_depth > 0 ? QStringLiteral("O lançamento não foi guardado: faça-o de novo.")
                                  : QStringLiteral("Repita a operação."));
        return c;
    }
    return e;
}

bool Db::religaServidor()
{
    // What the server held for the session went with it: a posting under
    // way was undone there, the work tables and the exclusive hold are gone.
    QSqlDatabase c = handle();
    c.close();
    m_vigia->esquece();
    m_preparadasPg.clear();
    m_largarPg.clear();
    m_ligacaoPg = nullptr;
    // a server that does not answer keeps the station up to the connection's
    // own limit: the hourglass meanwhile
    FilaEscrita::avisa(true);
    const bool aberta = c.open();
    FilaEscrita::avisa(false);
    if (!aberta) {
        QString razao = c.lastError().databaseText().trimmed();
        if (razao.isEmpty())
            razao = c.lastError().text().trimmed();
        // told as the start tells it: the server, its reason, the advice
        std::optional<Servidor> s;
        try {
            s = Servidor::daPasta(m_dir);
        } catch (const Erro&) {
        }
        if (!s) {
            s = Servidor();
            s->host = c.hostName();
            s->porta = c.port();
            s->base = c.databaseName();
        }
        throw ErroLigacao(*s, razao);
    }
    m_semLigacao = false;
    {
        const QScopedValueRollback prepara(m_preparaSessao, true);
        preparaSessaoServidor();
        Schema::ensure(*this);
    }
    // A new session: the work tables the old one wrote are not in it.
    ++m_geracao;
    // the settings the program made on the old one, made again in their order
    const QList<std::pair<QString, QString>> ajustes = m_ajustes;
    for (const auto& [nome, texto] : ajustes)
        exec(texto);
    if (!m_exclusivo)
        return false;
    // The hold went with the old session, and another station may have
    // posted meanwhile: taken again when free, its name keeping the moment
    // it was first taken; those who rely on it are told.
    const bool retomada =
        scalar(QStringLiteral("select case when pg_try_advisory_lock(%1) "
                              "then set_config('application_name', ?, false) is not null else false end")
                   .arg(ChaveHold),
               {m_nomeExclusivo})
            .toBool();
    if (!retomada)
        m_exclusivo = false;
    if (m_aoPerderPosse)
        m_aoPerderPosse(retomada);
    return true;
}

void Db::notaAjuste(const QString& sql)
{
    // "set [session] name ..." and "reset name": a setting of the session
    // ("set local" and a transaction's own last only as long as it).
    static const QRegularExpression ajuste(QStringLiteral(R"(^\s*(set|reset)\s+(?:session\s+)?([\w.]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (m_preparaSessao)
        return;
    const QRegularExpressionMatch m = ajuste.match(sql);
    if (!m.hasMatch())
        return;
    const QString nome = m.captured(2).toLower();
    if (nome == QLatin1String("local") || nome == QLatin1String("transaction") || nome == QLatin1String("constraints")
        || nome == QLatin1String("characteristics"))
        return;
    if (nome == QLatin1String("all")) {
        // every setting back to the database's: the session's own pinned again
        m_ajustes.clear();
        const QScopedValueRollback prepara(m_preparaSessao, true);
        preparaSessaoServidor();
        return;
    }
    m_ajustes.removeIf([&](const std::pair<QString, QString>& a) { return a.first == nome; });
    if (m.captured(1).compare(QLatin1String("set"), Qt::CaseInsensitive) == 0)
        m_ajustes.append({nome, sql});
}

Erro Db::perdaServidor(const Erro& e) const
{
    std::optional<Servidor> s;
    try {
        s = Servidor::daPasta(m_dir);
    } catch (const Erro&) {
    }
    QString razao = e.descricao().section(QStringLiteral(": "), 1, -1).trimmed();
    razao.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" "));
    Erro perda = e;
    perda.comPormenor(QStringLiteral("Perdeu-se a ligação ao %1.\nO servidor respondeu: %2\n"
                                     "A operação não terminou: repita-a, e o programa volta a ligar ao servidor.")
                          .arg(s ? s->descricao() : QStringLiteral("servidor"),
                               razao.isEmpty() ? QStringLiteral("a ligação foi cortada") : razao));
    return perda;
}

void Db::preparaServidor()
{
    // One station at a time; a station opening the database meanwhile waits
    // for the end of this transaction, and then finds it prepared: an older
    // database is brought up to date once.
    exec(QStringLiteral("select pg_advisory_xact_lock(%1)").arg(ChavePreparacao));
    if (preparada(*this))
        return;
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros})
        exec(QStringLiteral("create schema if not exists %1").arg(DbFiles::schemaName(f)));
    // The order of names: letters without accents and case first, then
    // the plain letter before the accented one, then capitals first.
    exec(QStringLiteral("create collation if not exists main.alfabetica "
                        "(provider = icu, locale = 'pt-PT-u-kf-upper')"));
    // The case-blind fields (codes): letters without regard to case,
    // in the order of the characters' codes as on the files, as far
    // as the collation's groups go: a blank, then the symbols ("+"),
    // then the punctuation ("-", ".", "/"), then the digits, then
    // the letters, so "TF+" comes before "TF-".
    exec(QStringLiteral("create collation if not exists main.nocase "
                        "(provider = icu, locale = 'und-u-ks-level2-kr-space-symbol-punct-currency-digit', "
                        "deterministic = false)"));
    exec(QStringLiteral(
        "create or replace function main.data_valida(t text) returns boolean language plpgsql immutable as $f$ "
        "begin "
        "  if t is null or t !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' then return false; end if; "
        "  return to_char(t::date, 'YYYY-MM-DD') = t; "
        "exception when others then return false; "
        "end $f$"));
    // The counters' last numbers (see MotorServidor::numeraContador). A
    // transaction keeps the numbers it gives in a setting of its own, local
    // to it, one a table: the row of main.sequencias is read and locked at
    // the transaction's first row into the table, and written once, at its
    // commit, by the deferred trigger `fecha`. A row version a row would have
    // every row of a long transaction walk past all those of the rows before
    // it. A savepoint or transaction rolled back takes its setting with it,
    // and so gives its numbers back; the lock keeps any other writer of the
    // table waiting for the commit, so two stations never take one number.
    exec(QStringLiteral("create table if not exists main.sequencias "
                        "(tabela text primary key, ultimo bigint not null)"));
    exec(QStringLiteral(
        "create or replace function main.contador_linha() returns trigger language plpgsql as $f$ "
        "declare "
        "  v_tabela text := tg_table_schema || '.' || tg_table_name; "
        "  v_dado bigint := (to_jsonb(new) ->> tg_argv[0])::bigint; "
        "  v_ultimo bigint := nullif(current_setting('lumora_contador.' || v_tabela, true), '')::bigint; "
        "begin "
        "  if v_ultimo is null then "
        // the largest number ever stored: the table's row, or a larger row
        // still in the table (a row stored before the table had its row)
        "    insert into main.sequencias as s (tabela, ultimo) values (v_tabela, 0) "
        "      on conflict (tabela) do update set ultimo = s.ultimo "
        "      returning s.ultimo into v_ultimo; "
        "    execute format('select greatest($1, max(%I)) from %I.%I', tg_argv[0], tg_table_schema, tg_table_name) "
        "      into v_ultimo using v_ultimo; "
        "  end if; "
        "  if v_dado is null then "
        "    v_ultimo := v_ultimo + 1; "
        "    new := jsonb_populate_record(new, jsonb_build_object(tg_argv[0], v_ultimo)); "
        "  elsif v_dado > v_ultimo then "
        "    v_ultimo := v_dado; "
        "  end if; "
        "  perform set_config('lumora_contador.' || v_tabela, v_ultimo::text, true); "
        "  return new; "
        "end $f$"));
    exec(QStringLiteral(
        "create or replace function main.contador_fecha() returns trigger language plpgsql as $f$ "
        "declare "
        "  v_ultimo bigint := nullif(current_setting('lumora_contador.' || new.tabela, true), '')::bigint; "
        "begin "
        "  if v_ultimo is not null then "
        "    update main.sequencias set ultimo = v_ultimo where tabela = new.tabela and ultimo <> v_ultimo; "
        "  end if; "
        "  return null; "
        "end $f$"));
    if (scalar(QStringLiteral("select count(*) from pg_trigger where tgname = 'fecha' "
                              "and tgrelid = 'main.sequencias'::regclass"))
            .toInt()
        == 0)
        exec(QStringLiteral("create constraint trigger fecha after insert or update on main.sequencias "
                            "deferrable initially deferred for each row execute function main.contador_fecha()"));
    // The values of a group joined by a separator, a missing one
    // left out, as the files' engine joins them.
    exec(QStringLiteral(
        "create or replace function main.group_concat_passo(a text, v anynonarray, sep text) returns text "
        "language sql immutable as $f$ "
        "select case when v is null then a when a is null then cast(v as text) "
        "else a || sep || cast(v as text) end $f$"));
    exec(QStringLiteral(
        "create or replace function main.group_concat_passo(a text, v anynonarray) returns text "
        "language sql immutable as $f$ select main.group_concat_passo(a, v, ',') $f$"));
    exec(QStringLiteral("create or replace aggregate main.group_concat(anynonarray, text) "
                        "(sfunc = main.group_concat_passo, stype = text)"));
    exec(QStringLiteral("create or replace aggregate main.group_concat(anynonarray) "
                        "(sfunc = main.group_concat_passo, stype = text)"));
}

Leitor::Leitor(Db& d, pg_result* r) : m_db(d)
{
    m_politica = int(d.handle().driver()->numericalPrecisionPolicy());
    tomaResultado(r);
}

// A statement's result from the server's library as a query of the driver's
// gives it: the whole rows, each value made as the driver makes it.
class ResultadoPg : public QSqlResult {
public:
    ResultadoPg(Db& d, pg_result* r, const QString& sql)
        : QSqlResult(d.handle().driver()), m_l(d, r), m_mudadas(QByteArray(libpq().PQcmdTuples(r)).toInt())
    {
        setQuery(sql);
        setSelect(libpq().PQresultStatus(r) == PGRES_TUPLES_OK);
        setActive(true);
    }

protected:
    QVariant data(int c) override { return m_l.valor(c); }
    bool isNull(int c) override { return m_l.nuloPg(c); }
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override
    {
        if (i < 0 || i >= m_l.m_linhasRes)
            return false;
        m_l.m_linha = i;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(m_l.m_linhasRes - 1); }
    int size() override { return isSelect() ? m_l.m_linhasRes : -1; }
    int numRowsAffected() override { return m_mudadas; }
    QSqlRecord record() const override
    {
        QSqlRecord r;
        for (int c = 0; c < m_l.colunas(); ++c)
            r.append(QSqlField(m_l.nome(c)));
        return r;
    }

private:
    Leitor m_l;
    int m_mudadas;
};

QSqlQuery Db::execServidor(const QString& sql, const QVariantList& binds, bool gancho, pg_result** linhas)
{
    esperaLeitor();
    confereAccao();
    if (gancho && m_failHook && m_failHook(sql))
        throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: ") + sql);
    // a read's BEGIN still to be sent goes first
    if (!m_inicioPorEnviar.isEmpty())
        enviaInicio();
    if (m_perdida)
        throw *m_perdida;
    // the statement with its values written in, made only for a way that sends it so
    std::optional<QString> texto;
    const auto escrito = [&]() -> const QString& {
        if (!texto)
            texto = binds.isEmpty() ? sql : comValores(sql, binds);
        return *texto;
    };
    const bool propria = m_depth == 0 && escreveTabelaPrincipal(sql);
    // Outside a posting, a statement that finds the connection gone (the
    // server restarted, the network back, while the station sat idle)
    // connects again and runs once more before anything is shown, when
    // running it again stores nothing twice: a read, a setting, or a write
    // in a transaction of its own, which the server undid with the session
    // (its COMMIT, once sent, is asked after instead).
    const bool repete = m_depth == 0 && (propria || repetivel(sql));
    for (int vez = 0;; ++vez) {
        // Made again, the connection is a new session: a statement that went
        // on from the shop held alone by the old one is not run.
        if (m_semLigacao && m_depth == 0) {
            bool tinhaPosse = false;
            try {
                tinhaPosse = religaServidor();
            } catch (const Erro& e) {
                // refused: told once, not waited for again in this action
                lembraFalha(e);
                throw;
            }
            if (tinhaPosse)
                throw trabalhoPerdido({});
        }
        confereObra(sql);
        try {
            const auto corre = [&]() -> QSqlQuery {
                if (propria)
                    return escreveSozinha(sql, binds, escrito());
                if (linhas)
                    return (*linhas = correPg(sql, binds)) ? QSqlQuery() : correServidor(escrito());
                if (pg_result* r = binds.isEmpty() ? nullptr : correPreparadaPg(sql, binds))
                    return QSqlQuery(new ResultadoPg(*this, r, sql));
                return correServidor(escrito());
            };
            QSqlQuery q = corre();
            notaObra(sql);
            notaAjuste(texto ? *texto : sql);
            esquecePreparadasPg(sql);
            return q;
        } catch (const Erro& e) {
            if (vez > 0 || !repete || !m_semLigacao || e.numero() != ErrNo::ErroRedeDisco)
                throw;
            // met and mended here: no failure of the action
            m_falhaAccao.reset();
        }
    }
}

void Db::emPropria(bool loja, const std::function<void()>& corpo)
{
    // Outside a posting the statements are a transaction of their own, all
    // or nothing: on the shop's tables in the writers' turn, as each of them
    // alone would be. The test hook was asked of the statements given: their
    // transaction's own are not asked again.
    if (m_depth > 0) {
        corpo();
        return;
    }
    struct SemGancho {
        Db& d;
        std::function<bool(const QString&)> gancho = std::exchange(d.m_failHook, {});
        ~SemGancho() { d.m_failHook = std::move(gancho); }
    };
    std::optional<Transaction> propria;
    {
        const SemGancho sem{*this};
        propria.emplace(*this, loja ? Transaction::Alcance::Ficheiros : Transaction::Alcance::Temporarias);
    }
    corpo();
    const SemGancho sem{*this};
    propria->commit();
}

QList<int> Db::execLoteServidor(const QString& sql, const QList<QVariantList>& colunas)
{
    confereAccao();
    if (m_perdida)
        throw *m_perdida;
    const qsizetype linhas = colunas.isEmpty() ? 0 : colunas.first().size();
    if (linhas == 0)
        return {};
    // a work table written before the connection was made again is not
    // added to as if it still held its rows
    confereObra(sql);
    // A row a statement is a round trip a row: the rows' statements go many
    // to a message instead, which the server runs one after another as it
    // would run them one at a time, each with its own figure, stopping at the
    // first that fails. The values are the same literals a statement alone
    // gets, so the server reads them as the same types. An insert of bound
    // values goes as inserts of many rows: the server coerces every row's
    // values to the fields' types as for one row, and plans each once.
    constexpr int PorInsercao = 500;
    constexpr qsizetype PorMensagem = 1 << 20;
    const QString grupo = insercaoMultipla(sql, colunas.size(), 1);
    const QString inicio = grupo.isEmpty() ? QString() : insercaoMultipla(sql, colunas.size(), 0);
    const QString umaLinha = grupo.mid(inicio.size());
    QList<int> mudadas;
    mudadas.reserve(linhas);
    QStringList textos;
    QList<int> porTexto;
    qsizetype tamanho = 0;
    auto envia = [&] {
        if (textos.isEmpty())
            return;
        const QList<int> feitas = correVarias(textos);
        for (qsizetype t = 0; t < textos.size(); ++t) {
            // an insert of many rows adds one for each, or fails whole
            if (porTexto.at(t) > 1)
                mudadas.insert(mudadas.size(), porTexto.at(t), 1);
            else
                mudadas << feitas.at(t);
        }
        textos.clear();
        porTexto.clear();
        tamanho = 0;
    };
    QVariantList valores;
    emPropria(escreveTabelaPrincipal(sql), [&] {
        for (qsizetype i = 0; i < linhas;) {
            const qsizetype ate = umaLinha.isEmpty() ? i + 1 : std::min(linhas, i + PorInsercao);
            QString texto = inicio;
            for (qsizetype l = i; l < ate; ++l) {
                valores.clear();
                for (const QVariantList& coluna : colunas)
                    valores << coluna.at(l);
                if (umaLinha.isEmpty()) {
                    texto = comValores(sql, valores);
                } else {
                    if (l > i)
                        texto += QStringLiteral(", ");
                    texto += comValores(umaLinha, valores);
                }
            }
            tamanho += texto.size();
            textos << texto;
            porTexto << int(ate - i);
            i = ate;
            if (tamanho >= PorMensagem)
                envia();
        }
        envia();
    });
    notaObra(sql);
    return mudadas;
}

QSqlQuery Db::leServidor(const QString& sql, const QVariantList& binds, pg_result*& linhas)
{
    linhas = nullptr;
    QSqlQuery q = execServidor(sql, binds, true, &linhas);
    if (linhas ? libpq().PQresultStatus(linhas) == PGRES_TUPLES_OK : q.isSelect()) {
        try {
            confereLeitura();
        } catch (...) {
            libpq().PQclear(std::exchange(linhas, nullptr));
            throw;
        }
    }
    return q;
}

bool Db::enviaPg(pg_conn* conn, const QString& texto, const std::function<bool(pg_result*)>& cada)
{
    const QByteArray utf8 = texto.toUtf8();
    return enviaPg(conn, [&] { return libpq().PQsendQuery(conn, utf8.constData()); }, cada);
}

bool Db::enviaPg(pg_conn* conn, const std::function<int()>& envia, const std::function<bool(pg_result*)>& cada)
{
    m_vigia->arma(conn, limitePosto());
    const int enviada = envia();
    // Statements sent in a row (libpq's pipeline): each one's results end
    // with nothing, and the sync's closes them all.
    const bool emFila = libpq().PQpipelineStatus(conn) != PQ_PIPELINE_OFF;
    while (enviada) {
        PGresult* r = libpq().PQgetResult(conn);
        if (!r) {
            if (emFila && libpq().PQstatus(conn) == CONNECTION_OK)
                continue;
            break;
        }
        const bool fim = libpq().PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        if (!cada(r))
            libpq().PQclear(r);
        if (fim)
            break;
    }
    desarmaVigia();
    return enviada != 0;
}

pg_result* Db::umResultadoPg(pg_conn* conn, const std::function<int()>& envia)
{
    PGresult* r = nullptr;
    // one statement, one result (the rest, if any, read to free the connection)
    enviaPg(conn, envia, [&r](PGresult* p) {
        if (r)
            return false;
        r = p;
        return true;
    });
    return r;
}

void Db::confereResultadoPg(pg_conn* conn, pg_result* r)
{
    const ExecStatusType estado = r ? libpq().PQresultStatus(r) : PGRES_FATAL_ERROR;
    std::optional<QSqlError> falha;
    // The connection's own state tells a broken one, whatever the words.
    if (libpq().PQstatus(conn) == CONNECTION_BAD)
        falha = erroLigacaoPg(conn);
    else if (estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK)
        falha = erroInstrucaoPg(r, conn);
    if (falha) {
        libpq().PQclear(r);
        const Erro e = falhaServidor(*falha);
        verificaTransacao(e);
        throw e;
    }
}

bool Db::simplesPg(pg_conn* conn, const char* texto)
{
    bool certa = true;
    const bool enviada = enviaPg(conn, [&] { return libpq().PQsendQuery(conn, texto); }, [&](PGresult* r) {
        certa = certa && libpq().PQresultStatus(r) == PGRES_COMMAND_OK;
        return false;
    });
    return enviada && certa && libpq().PQstatus(conn) == CONNECTION_OK;
}

pg_result* Db::correPg(const QString& sql, const QVariantList& binds)
{
    if (PGresult* r = binds.isEmpty() ? nullptr : correPreparadaPg(sql, binds))
        return r;
    pg_conn* conn = ligacaoPg(handle().driver());
    // a read of the driver's still being answered: the driver waits for it
    if (!conn || libpq().PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return nullptr;
    const QByteArray texto = (binds.isEmpty() ? sql : comValores(sql, binds)).toUtf8();
    PGresult* r = umResultadoPg(conn, [&] { return libpq().PQsendQuery(conn, texto.constData()); });
    confereResultadoPg(conn, r);
    return r;
}

namespace {

// A connection keeps this many statements prepared at most.
constexpr qsizetype MaximoPreparadasPg = 256;

// The rows an index may give and its read still be a lookup.
constexpr double PoucasLinhas = 100;

// Whether a plan made for no value (a node of EXPLAIN's JSON, with those
// under it) reads a table other than by an index giving few rows: a table
// read whole, however small it is now (one met nearly empty grows), or many
// of its rows by an index or a bitmap. An index read in its order right
// under a Limit, with nothing to filter, reads no more than the Limit takes
// (`limite`, its rows; none, below 0).
bool leMuito(const QJsonObject& no, double limite = -1)
{
    const QString tipo = no.value(QLatin1String("Node Type")).toString();
    const double linhas = no.value(QLatin1String("Plan Rows")).toDouble();
    if (tipo == QLatin1String("Seq Scan") || tipo == QLatin1String("Sample Scan"))
        return true;
    if (tipo == QLatin1String("Index Scan") || tipo == QLatin1String("Index Only Scan")) {
        if ((limite >= 0 && !no.contains(QLatin1String("Filter")) ? std::min(linhas, limite) : linhas) > PoucasLinhas)
            return true;
    } else if (tipo == QLatin1String("Bitmap Index Scan") && linhas > PoucasLinhas) {
        return true;
    }
    const double abaixo = tipo == QLatin1String("Limit") ? linhas : -1;
    const QJsonArray filhos = no.value(QLatin1String("Plans")).toArray();
    return std::any_of(filhos.begin(), filhos.end(), [&](const QJsonValue& v) { return leMuito(v.toObject(), abaixo); });
}

// The same of EXPLAIN (FORMAT JSON)'s text; true for one it cannot read.
bool planoLeMuito(const QByteArray& json)
{
    const QJsonObject plano = QJsonDocument::fromJson(json).array().at(0).toObject().value(QLatin1String("Plan")).toObject();
    return plano.isEmpty() || leMuito(plano);
}

// The values as a prepared statement's parameters: each one's text (kept in
// `textos`), null for a missing one.
std::vector<const char*> parametros(const QVariantList& binds, std::vector<QByteArray>& textos)
{
    textos.assign(size_t(binds.size()), QByteArray());
    std::vector<const char*> valores(size_t(binds.size()), nullptr);
    for (qsizetype i = 0; i < binds.size(); ++i)
        if (const std::optional<QString> t = textoValor(binds.at(i))) {
            textos[size_t(i)] = t->toUtf8();
            valores[size_t(i)] = textos[size_t(i)].constData();
        }
    return valores;
}
}

int Db::CorridaPg::envia(pg_conn* conn, const std::vector<const char*>& valores) const
{
    // unnamed, the server plans the statement for the values bound to it
    return texto.isEmpty() ? libpq().PQsendQueryPrepared(conn, nome.constData(), int(valores.size()), valores.data(),
                                                         nullptr, nullptr, 0)
                           : libpq().PQsendQueryParams(conn, texto.constData(), int(valores.size()), nullptr,
                                                       valores.data(), nullptr, nullptr, 0);
}

Db::CorridaPg Db::preparadaPg(pg_conn* conn, const QString& sql, qsizetype valores)
{
    // a connection made again holds none of the old one's
    if (conn != m_ligacaoPg) {
        m_preparadasPg.clear();
        m_largarPg.clear();
        m_ligacaoPg = conn;
    }
    if (valores == 0 || !preparavel(sql))
        return {};
    // After its first five runs the server may keep one plan of a statement
    // for good, made for no value in particular (plan_cache_mode left to
    // the server), which saves planning every run: most of the program's
    // statements look up a row by its key, and that plan reads that row
    // whatever the values. But one that reads a table whole, or many of its
    // rows by an index, is a cliff: over a column of few values (a
    // document's type, a warehouse, a situation) it reads the whole table
    // for the rare value after the common one, and one made over a table
    // still nearly empty reads it whole once it has grown. So that plan is
    // read back when the statement is prepared (leMuito), and a statement
    // it would read much with is sent with its text every run, planned for
    // the run's values. A statement is prepared afresh, and judged again,
    // after 32 runs, then after twice as many each time: a table that has
    // grown since gets the plan of its index, kept from then on.
    quint32 renova = 32;
    if (auto it = m_preparadasPg.find(sql); it != m_preparadasPg.end()) {
        if (it->valores != valores)
            return {};
        it->uso = ++m_usosPg;
        if (it->nome.isEmpty() || ++it->corridas < it->renova)
            return {it->nome, it->texto};
        renova = it->renova < (1u << 30) ? 2 * it->renova : it->renova;
        m_largarPg << it->nome;
        m_preparadasPg.erase(it);
    }
    // A transaction a refusal broke refuses whatever comes: the statement
    // itself tells it, as ever.
    const PGTransactionStatusType estado = libpq().PQtransactionStatus(conn);
    if (m_semLigacao || (estado != PQTRANS_IDLE && estado != PQTRANS_INTRANS))
        return {};
    const QByteArray texto =
        comMarcas(sql, valores, [](qsizetype n) { return QLatin1Char('$') + QString::number(n + 1); }).toUtf8();
    if (m_preparadasPg.size() >= MaximoPreparadasPg) {
        auto menos = m_preparadasPg.begin();
        for (auto it = m_preparadasPg.begin(); it != m_preparadasPg.end(); ++it)
            if (it->uso < menos->uso)
                menos = it;
        if (!menos->nome.isEmpty())
            m_largarPg << menos->nome;
        m_preparadasPg.erase(menos);
    }
    largaPreparadasPg(conn);
    const QByteArray nome = "lumora_" + QByteArray::number(++m_nomesPg);
    // Prepared, its plan for no value read back and the server's choice of
    // plans given back, in one round trip (the statement is not run: its
    // values are nulls). Inside a transaction a refused preparation would
    // undo it: it is a step the server undoes alone (a statement prepared
    // stays prepared whatever becomes of the transaction), and so is the
    // setting, undone with a step that fails.
    QByteArray explica = "explain (format json) execute " + nome + '(';
    for (qsizetype i = 0; i < valores; ++i)
        explica += i == 0 ? "null" : ", null";
    explica += ')';
    const bool dentro = estado == PQTRANS_INTRANS;
    const auto manda = [conn](const char* t) {
        return libpq().PQsendQueryParams(conn, t, 0, nullptr, nullptr, nullptr, nullptr, 0);
    };
    if (!libpq().PQenterPipelineMode(conn))
        return {};
    int resposta = dentro ? -1 : 0;
    bool feita = false, falhou = false;
    QByteArray codigo, plano;
    const bool enviada = enviaPg(conn, [&] {
        return (!dentro || manda("savepoint lumora_prepara"))
               && libpq().PQsendPrepare(conn, nome.constData(), texto.constData(), int(valores), nullptr)
               && manda("set plan_cache_mode = force_generic_plan") && manda(explica.constData())
               && manda("reset plan_cache_mode") && (!dentro || manda("release savepoint lumora_prepara"))
               && libpq().PQpipelineSync(conn);
    }, [&](PGresult* r) {
        const ExecStatusType e = libpq().PQresultStatus(r);
        if (e == PGRES_FATAL_ERROR)
            falhou = true;
        if (resposta == 0) {
            feita = e == PGRES_COMMAND_OK;
            if (const char* c = libpq().PQresultErrorField(r, PG_DIAG_SQLSTATE))
                codigo = c;
        } else if (resposta == 2 && e == PGRES_TUPLES_OK) {
            for (int l = 0; l < libpq().PQntuples(r); ++l)
                plano += libpq().PQgetvalue(r, l, 0);
        }
        ++resposta;
        return false;
    });
    libpq().PQexitPipelineMode(conn);
    // Refused for the statement's own sake (a value whose type its place
    // does not tell, a name not there yet): remembered, it goes with its
    // values written in from now on. Another refusal (a lock waited for too
    // long) is the statement's to meet.
    const bool recusada = !feita && codigo.startsWith("42");
    if (!enviada || libpq().PQstatus(conn) != CONNECTION_OK || m_semLigacao)
        return {};
    if (dentro && falhou && !simplesPg(conn, "rollback to savepoint lumora_prepara; release savepoint lumora_prepara"))
        return {};
    if (!feita && !recusada)
        return {};
    // its plan not read back (how it could not be is not known): planned
    // for its values
    const QByteArray porValores = feita && planoLeMuito(plano) ? texto : QByteArray();
    m_preparadasPg.insert(sql, PreparadaPg{feita ? nome : QByteArray(), ++m_usosPg, valores, 0, renova, porValores});
    return {feita ? nome : QByteArray(), porValores};
}

QStringList Db::planoServidor(const QString& sql, const QVariantList& binds)
{
    pg_conn* conn = ligacaoPg(handle().driver());
    const auto it = m_preparadasPg.constFind(sql);
    if (!conn || conn != m_ligacaoPg || it == m_preparadasPg.cend() || it->nome.isEmpty())
        return {};
    // EXECUTE takes its values written in
    QString execute = QStringLiteral("explain execute ") + QString::fromUtf8(it->nome) + QLatin1Char('(');
    for (qsizetype i = 0; i < binds.size(); ++i)
        execute += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    execute += QLatin1Char(')');
    const QByteArray explica =
        it->texto.isEmpty() ? comValores(execute, binds).toUtf8() : QByteArray("explain ") + it->texto;
    std::vector<QByteArray> textos;
    const std::vector<const char*> valores = it->texto.isEmpty() ? std::vector<const char*>() : parametros(binds, textos);
    PGresult* r = umResultadoPg(conn, [&] {
        return libpq().PQsendQueryParams(conn, explica.constData(), int(valores.size()), nullptr, valores.data(),
                                         nullptr, nullptr, 0);
    });
    confereResultadoPg(conn, r);
    QStringList linhas;
    for (int l = 0; l < libpq().PQntuples(r); ++l)
        linhas << QString::fromUtf8(libpq().PQgetvalue(r, l, 0));
    libpq().PQclear(r);
    return linhas;
}

void Db::largaPreparadasPg(pg_conn* conn)
{
    if (m_largarPg.isEmpty() || libpq().PQtransactionStatus(conn) != PQTRANS_IDLE)
        return;
    QByteArray texto;
    for (const QByteArray& nome : std::as_const(m_largarPg))
        texto += "deallocate " + nome + ';';
    m_largarPg.clear();
    simplesPg(conn, texto.constData());
}

pg_result* Db::correPreparadaPg(const QString& sql, const QVariantList& binds)
{
    pg_conn* conn = ligacaoPg(handle().driver());
    if (!conn || libpq().PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return nullptr;
    std::vector<QByteArray> textos;
    const std::vector<const char*> valores = parametros(binds, textos);
    for (int vez = 0;; ++vez) {
        const CorridaPg corrida = preparadaPg(conn, sql, binds.size());
        const QByteArray& nome = corrida.nome;
        if (nome.isEmpty())
            return nullptr;
        const auto envia = [&] { return corrida.envia(conn, valores); };
        // A posting's first write asks for the transaction's id in the same
        // round trip (the server gives it one with the write), which its
        // COMMIT needs should the answer be lost.
        PGresult* r = nullptr;
        if (m_depth > 0 && !m_leitura && m_idTransacao == 0 && escreveLinhas(sql)
            && libpq().PQenterPipelineMode(conn)) {
            enviaPg(conn, [&] {
                return envia()
                       && libpq().PQsendQueryParams(conn, "select txid_current_if_assigned()", 0, nullptr, nullptr,
                                                    nullptr, nullptr, 0)
                       && libpq().PQpipelineSync(conn);
            }, [&](PGresult* p) {
                if (!r && libpq().PQresultStatus(p) != PGRES_PIPELINE_SYNC) {
                    r = p;
                    return true;
                }
                if (libpq().PQresultStatus(p) == PGRES_TUPLES_OK && libpq().PQntuples(p) == 1
                    && libpq().PQnfields(p) == 1 && !libpq().PQgetisnull(p, 0, 0))
                    m_idTransacao = QByteArray(libpq().PQgetvalue(p, 0, 0)).toLongLong();
                return false;
            });
            libpq().PQexitPipelineMode(conn);
        } else {
            r = umResultadoPg(conn, envia);
        }
        const char* codigo = r && libpq().PQresultStatus(r) == PGRES_FATAL_ERROR
                                 ? libpq().PQresultErrorField(r, PG_DIAG_SQLSTATE)
                                 : nullptr;
        // The statement kept over a table made again with other fields
        // (by another station, or by ways that do not tell): prepared again.
        // Refused outside a transaction it undid nothing and runs once more.
        if (codigo && qstrcmp(codigo, "0A000") == 0 && libpq().PQstatus(conn) == CONNECTION_OK) {
            m_preparadasPg.remove(sql);
            m_largarPg << nome;
            if (vez == 0 && m_depth == 0 && libpq().PQtransactionStatus(conn) == PQTRANS_IDLE) {
                libpq().PQclear(r);
                continue;
            }
        }
        confereResultadoPg(conn, r);
        return r;
    }
}

QList<int> Db::execVariasServidor(const QList<Comando>& instrucoes)
{
    confereAccao();
    if (m_perdida)
        throw *m_perdida;
    if (instrucoes.isEmpty())
        return {};
    confereVarias(instrucoes);
    // A statement that matters only when the one before changed no row
    // finds so itself: it goes with the others, one round trip for them
    // all, instead of waiting for that one's answer.
    QList<int> feitas;
    QList<const Comando*> comandos;
    comandos.reserve(instrucoes.size());
    for (const Comando& i : instrucoes)
        comandos << &i;
    emPropria(m_depth == 0 && std::any_of(instrucoes.cbegin(), instrucoes.cend(),
                                          [](const Comando& i) { return escreveTabelaPrincipal(i.sql); }),
              [&] { feitas = correVarias({}, comandos); });
    for (const Comando& i : instrucoes)
        notaObra(i.sql);
    return feitas;
}

void Db::confereVarias(const QList<Comando>& instrucoes)
{
    // as exec() would ask and check each
    for (const Comando& i : instrucoes) {
        if (m_failHook && m_failHook(i.sql))
            throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: ") + i.sql);
        confereObra(i.sql);
    }
}

bool Db::adiaServidor(const QList<Comando>& instrucoes)
{
    if (m_perdida)
        throw *m_perdida;
    if (instrucoes.isEmpty() || m_semLigacao || m_falhaAccao)
        return false;
    // The statements kept prepared on this very connection, none due to be
    // prepared afresh (that goes the ordinary way, its answer awaited).
    pg_conn* conn = m_ligacaoPg;
    if (!conn || libpq().PQstatus(conn) != CONNECTION_OK)
        return false;
    if (!m_adiando
        && (ligacaoPg(QSqlDatabase::database(m_name, false).driver()) != conn
            || libpq().PQtransactionStatus(conn) != PQTRANS_INTRANS))
        return false;
    for (const Comando& c : instrucoes) {
        const auto it = m_preparadasPg.constFind(c.sql);
        if (it == m_preparadasPg.cend() || it->nome.isEmpty() || it->valores != c.valores.size()
            || it->corridas + 1 >= it->renova)
            return false;
    }
    confereVarias(instrucoes);
    if (!m_adiando) {
        if (!libpq().PQenterPipelineMode(conn))
            return false;
        m_adiando = true;
        // any other use of the connection reads their answers first
        m_leitorAparte = [this] { recolheAdiadas(); };
    }
    m_vigia->arma(conn, limitePosto());
    bool enviadas = true;
    std::vector<QByteArray> guardados;
    for (const Comando& c : instrucoes) {
        PreparadaPg& p = m_preparadasPg[c.sql];
        ++p.corridas;
        p.uso = ++m_usosPg;
        const std::vector<const char*> valores = parametros(c.valores, guardados);
        enviadas = CorridaPg{p.nome, p.texto}.envia(conn, valores);
        if (!enviadas)
            break;
        ++m_porLer;
    }
    desarmaVigia();
    // the answers that have come read now, so that they never pile up
    if (enviadas)
        leAdiadas(conn);
    if (!enviadas || m_falhaAdiada || libpq().PQstatus(conn) != CONNECTION_OK)
        recolheAdiadas();
    for (const Comando& i : instrucoes) {
        PreparadaPg& p = m_preparadasPg[i.sql];
        if (!p.obra)
            p.obra = tocaObra(i.sql);
        if (*p.obra)
            notaObra(i.sql);
    }
    return true;
}

void Db::leAdiadas(pg_conn* conn)
{
    if (!libpq().PQconsumeInput(conn))
        return;
    // each statement's result, then nothing: the next one's
    while (m_porLer > 0 && !libpq().PQisBusy(conn)) {
        PGresult* r = libpq().PQgetResult(conn);
        if (!r) {
            --m_porLer;
            continue;
        }
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK && estado != PGRES_PIPELINE_ABORTED
            && !m_falhaAdiada)
            m_falhaAdiada = erroInstrucaoPg(r, conn);
        libpq().PQclear(r);
    }
}

void Db::recolheAdiadas()
{
    if (!m_adiando)
        return;
    m_adiando = false;
    m_leitorAparte = {};
    pg_conn* conn = m_ligacaoPg;
    std::optional<QSqlError> falha = std::exchange(m_falhaAdiada, {});
    const bool enviada = enviaPg(conn, [&] { return libpq().PQpipelineSync(conn); }, [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK && estado != PGRES_PIPELINE_ABORTED
            && estado != PGRES_PIPELINE_SYNC && !falha)
            falha = erroInstrucaoPg(r, conn);
        return false;
    });
    libpq().PQexitPipelineMode(conn);
    m_porLer = 0;
    falha = fimDaMensagem(conn, enviada, falha, 0, 0);
    if (!falha)
        return;
    // kept over a table made again with other fields: prepared again next time
    if (falha->nativeErrorCode() == QLatin1String("0A000")) {
        for (const PreparadaPg& p : std::as_const(m_preparadasPg))
            if (!p.nome.isEmpty())
                m_largarPg << p.nome;
        m_preparadasPg.clear();
    }
    const Erro e = falhaServidor(*falha);
    verificaTransacao(e);
    throw e;
}

QList<int> Db::correVarias(const QStringList& textos, const QList<const Comando*>& comandos)
{
    if (!textos.isEmpty() || comandos.isEmpty())
        return correVarias(textos.size(), comandos, [&](qsizetype k) { return textos.at(k); });
    // Given as statements with their values: a statement's values are
    // written into its text only where it goes so.
    return correVarias(comandos.size(), comandos, [&](qsizetype k) {
        const Comando* c = comandos.at(k);
        return c->valores.isEmpty() ? c->sql : comValores(c->sql, c->valores);
    });
}

QList<int> Db::correVarias(qsizetype n, const QList<const Comando*>& comandos,
                           const std::function<QString(qsizetype)>& texto)
{
    pg_conn* conn = ligacaoPg(handle().driver());
    QList<int> feitas;
    if (!conn || libpq().PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
        // a read of the driver's still being answered: each statement
        // through the driver, which waits for it
        for (qsizetype k = 0; k < n; ++k)
            feitas << correServidor(texto(k)).numRowsAffected();
        return feitas;
    }
    // Those the server keeps prepared go as such, in a row with the others
    // (each alone, with its values written in): one round trip still, run
    // as one message's statements are, stopping at the first that fails.
    QList<CorridaPg> corridas;
    bool preparadas = false, sos = true;
    for (const Comando* c : comandos) {
        corridas << preparadaPg(conn, c->sql, c->valores.size());
        preparadas = preparadas || !corridas.constLast().nome.isEmpty();
        sos = sos && (!corridas.constLast().nome.isEmpty() || !c->sql.contains(QLatin1Char(';')));
    }
    std::optional<QSqlError> falha;
    const auto cada = [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK)
            feitas << QByteArray(libpq().PQcmdTuples(r)).toInt();
        else if (estado != PGRES_PIPELINE_ABORTED && estado != PGRES_PIPELINE_SYNC && !falha)
            falha = erroInstrucaoPg(r, conn);
        return false;
    };
    bool enviada = false;
    if (preparadas && sos && comandos.size() == n && libpq().PQenterPipelineMode(conn)) {
        enviada = enviaPg(conn, [&] {
            for (qsizetype k = 0; k < n; ++k) {
                std::vector<QByteArray> guardados;
                const std::vector<const char*> valores = parametros(comandos.at(k)->valores, guardados);
                const int posta = corridas.at(k).nome.isEmpty()
                                      ? libpq().PQsendQueryParams(conn, texto(k).toUtf8().constData(), 0, nullptr,
                                                                  nullptr, nullptr, nullptr, 0)
                                      : corridas.at(k).envia(conn, valores);
                if (!posta)
                    return 0;
            }
            return libpq().PQpipelineSync(conn);
        }, cada);
        libpq().PQexitPipelineMode(conn);
    } else {
        QStringList todos;
        todos.reserve(n);
        for (qsizetype k = 0; k < n; ++k)
            todos << texto(k);
        enviada = enviaPg(conn, todos.join(QStringLiteral(";\n")), cada);
    }
    falha = fimDaMensagem(conn, enviada, falha, feitas.size(), n);
    // kept over a table made again with other fields: prepared again next time
    if (falha && falha->nativeErrorCode() == QLatin1String("0A000"))
        for (qsizetype k = 0; k < corridas.size(); ++k)
            if (!corridas.at(k).nome.isEmpty() && m_preparadasPg.remove(comandos.at(k)->sql))
                m_largarPg << corridas.at(k).nome;
    if (falha) {
        const Erro e = falhaServidor(*falha);
        verificaTransacao(e);
        throw e;
    }
    return feitas;
}

QSqlQuery Db::correServidor(const QString& texto)
{
    // The rows come whole: a query still being read leaves the connection
    // free for the statements a loop over it runs.
    QSqlQuery q(handle());
    if (!execVigiado(q, texto)) {
        const Erro e = falhaServidor(q.lastError());
        q.finish();
        verificaTransacao(e);
        throw e;
    }
    return q;
}

QSqlQuery Db::escreveSozinha(const QString& sql, const QVariantList& binds, const QString& texto)
{
    QSqlQuery inicio(handle());
    if (!execVigiado(inicio, QStringLiteral("BEGIN")))
        throw falhaServidor(inicio.lastError());
    tomaVezServidor();
    QSqlQuery q(handle());
    std::optional<qint64> id;
    // kept prepared, or with its values written in
    pg_result* r = nullptr;
    try {
        r = binds.isEmpty() ? nullptr : correPreparadaPg(sql, binds);
    } catch (const Erro&) {
        QSqlQuery fim(handle());
        execVigiado(fim, QStringLiteral("ROLLBACK"));
        throw;
    }
    if (r)
        q = QSqlQuery(new ResultadoPg(*this, r, sql));
    if (r || execVigiado(q, texto)) {
        QSqlQuery t(handle());
        if (execVigiado(t, QStringLiteral("select txid_current_if_assigned()")) && t.next())
            id = t.value(0).isNull() ? 0 : t.value(0).toLongLong();
        else
            q = t;
    }
    if (!id) {
        const Erro e = falhaServidor(q.lastError());
        q.finish();
        QSqlQuery fim(handle());
        execVigiado(fim, QStringLiteral("ROLLBACK"));
        throw e;
    }
    confirmaServidor(*id);
    return q;
}

void Db::commitServidor()
{
    // writes kept back go with the rest of the posting
    enviaRetidas();
    // the answers of statements sent ahead first: a failure among them is
    // the posting's, which is not committed
    recolheAdiadas();
    // A posting one of whose steps failed is not committed, as its later
    // statements are not run.
    if (m_perdida && !m_leitura)
        throw *m_perdida;
    // The transaction's id, taken before the COMMIT: should its answer be
    // lost, the server is asked after it. Only a transaction that wrote has
    // one: asking for it would give one to a read as well, and with it a
    // commit record the server writes to its log and waits for the disk.
    // A read's wrote nothing: none to ask for. Given with the posting's
    // first write when that went through a kept statement; otherwise asked
    // now.
    qint64 id = std::exchange(m_idTransacao, 0);
    if (m_leitura)
        id = 0;
    else if (id == 0)
        id = scalar(QStringLiteral("select txid_current_if_assigned()")).toLongLong();
    if (m_failHook && m_failHook(QStringLiteral("COMMIT")))
        throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: COMMIT"));
    // whatever comes back, the transaction is over on the server
    m_depth = 0;
    m_leitura = false;
    // a read's BEGIN never sent: nothing to end
    if (!std::exchange(m_inicioPorEnviar, {}).isEmpty())
        return;
    confirmaServidor(id);
}

void Db::confirmaServidor(qint64 id)
{
    QSqlQuery q(handle());
    QSqlError falha;
    const bool guardado = execVigiado(q, QStringLiteral("COMMIT"));
    // the station gave it up past its limit (the server may still store it)
    const bool desistiu = m_semResposta;
    if (guardado) {
        if (!m_perdeResposta || !m_perdeResposta())
            return;
        // the answer lost after the server stored the posting, as when the
        // connection breaks at that moment
        q.finish();
        handle().close();
        falha = QSqlError(QStringLiteral("server closed the connection unexpectedly"),
                          QStringLiteral("server closed the connection unexpectedly"), QSqlError::ConnectionError,
                          QStringLiteral("08006"));
    } else {
        falha = q.lastError();
    }
    q.finish();
    const Erro e = Motor::actual().erroNaLigacao(falha, handle());
    // The server answered: it refused the commit (or cancelled it, the
    // station asking) and undid the transaction.
    if (e.numero() != ErrNo::ErroRedeDisco)
        throw desistiu ? lembraFalha(semResposta(limitePosto(), true)) : e;
    m_semLigacao = true;
    // A transaction that wrote nothing has nothing to lose: whatever became
    // of its COMMIT, the shop's data are as they were.
    if (id == 0)
        return;
    // The COMMIT went out and no answer came back: the server may have
    // stored the posting before the connection broke, or not. A posting
    // told "not stored" that was stored is posted again by the clerk (the
    // stock taken out twice); one told "stored" that was not is lost. So
    // the server is asked, on a new connection, what became of the
    // transaction. The old session may still be ending on the server
    // meanwhile (its transaction in progress): it ends within the time a
    // session may sit inside a transaction (a process frozen, resumed or
    // ended meanwhile). The new connection only asks: the posting's action
    // does nothing more on it.
    QString estado;
    FilaEscrita::avisa(true);
    try {
        religaServidor();
        const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(limiteParado() + 5000);
        for (;;) {
            estado = scalar(QStringLiteral("select txid_status(?)"), {id}).toString();
            if (estado != QLatin1String("in progress") || std::chrono::steady_clock::now() > limite)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } catch (const Erro&) {
        // the server not there to ask: what the clerk is told is the
        // posting's outcome, not the question's failure
        estado.clear();
        m_falhaAccao.reset();
    }
    FilaEscrita::avisa(false);
    if (estado == QLatin1String("committed"))
        return;
    if (estado == QLatin1String("aborted"))
        throw lembraFalha(desistiu ? semResposta(limitePosto(), true) : lancamentoNaoGuardado(e.descricao()));
    throw lembraFalha(desistiu ? semRespostaAoGuardar(limitePosto()) : lancamentoIncerto(e.descricao()));
}

void Db::tomaVezServidor()
{
    try {
        tomaVez(
            handle(), [this](QSqlQuery& q, const QString& texto) { return execVigiado(q, texto); },
            [this](const QSqlError& f) { return falhaServidor(f); });
    } catch (const Erro& e) {
        if (e.numero() == ErrNo::ErroRedeDisco)
            m_semLigacao = true;
        throw;
    }
    // the turn taken on a copy the shop has left: refused before anything is stored
    try {
        confereMudanca();
    } catch (...) {
        QSqlQuery q(handle());
        execVigiado(q, QStringLiteral("ROLLBACK"));
        throw;
    }
}

bool Db::comecaNumaIda()
{
    // A test's failing step, a connection found gone or lost: the steps one
    // at a time, which tell each case apart.
    if (m_perdida || m_semLigacao || m_failHook || m_falhaAccao)
        return false;
    pg_conn* conn = ligacaoPg(handle().driver());
    if (!conn || libpq().PQstatus(conn) != CONNECTION_OK || libpq().PQtransactionStatus(conn) != PQTRANS_IDLE)
        return false;
    // BEGIN, the turn asked for without waiting and the mark of a shop moved
    // away, as tomaVez() and tomaVezServidor() ask them, in one message: the
    // transaction the BEGIN opens goes on after it.
    const QString texto =
        QStringLiteral("BEGIN; set local lock_timeout = %1; select case when pg_try_advisory_xact_lock_shared(%2) "
                       "then pg_try_advisory_xact_lock(%3) else false end; %4")
            .arg(FilaEscrita::espera())
            .arg(ChaveHold)
            .arg(ChaveEscrita)
            .arg(Mudanca::existeMarcaSql(true));
    int respostas = 0;
    bool falhou = false, vez = false, marcada = true;
    const bool enviada = enviaPg(conn, texto, [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado == PGRES_TUPLES_OK && libpq().PQntuples(r) == 1 && libpq().PQnfields(r) == 1) {
            const QByteArrayView valor(libpq().PQgetvalue(r, 0, 0));
            if (respostas == 2)
                vez = valor == "t";
            else if (respostas == 3)
                marcada = valor != "0";
        } else if (estado != PGRES_COMMAND_OK) {
            falhou = true;
        }
        ++respostas;
        return false;
    });
    falhou = falhou || !enviada;
    // cut by the watch (enviaPg said so) or found broken
    if (m_semLigacao || libpq().PQstatus(conn) == CONNECTION_BAD) {
        m_semLigacao = true;
        return false;
    }
    if (!falhou && respostas == 4 && vez && !marcada)
        return true;
    // the turn taken by another station, the shop moved away or a refusal:
    // undone, and asked again a step at a time
    if (libpq().PQtransactionStatus(conn) != PQTRANS_IDLE) {
        QSqlQuery q(handle());
        execVigiado(q, QStringLiteral("ROLLBACK"));
    }
    return false;
}

void Db::comecaLeitura()
{
    // asked of the test hook as the BEGIN sent at once would be
    if (m_failHook && m_failHook(QStringLiteral("BEGIN")))
        throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: BEGIN"));
    m_inicioPorEnviar = {QStringLiteral("BEGIN")};
    m_depth = 1;
    m_soTemporarias = true;
    m_leitura = true;
}

void Db::enviaInicio()
{
    const QStringList textos = std::exchange(m_inicioPorEnviar, {});
    if (textos.isEmpty())
        return;
    // The BEGIN as outside any transaction: a connection found gone is made
    // again first. Refused, no transaction is left to end.
    m_depth = 0;
    try {
        execServidor(textos.first(), {}, false);
    } catch (...) {
        m_leitura = false;
        throw;
    }
    m_depth = 1;
    for (qsizetype i = 1; i < textos.size(); ++i)
        execServidor(textos.at(i), {}, false);
}

pg_result* Db::fimDoInicioPg(pg_conn* conn, const std::optional<QSqlError>& falha, pg_result* linhas,
                             const QStringList& textos, qsizetype inicio, qsizetype respostas)
{
    if (!falha)
        return linhas;
    libpq().PQclear(linhas);
    // Found gone before the BEGIN was answered, as a BEGIN sent alone would
    // find it: the connection made again, and the read begun afresh a
    // statement at a time (a server the station gave up on is not asked
    // again at once).
    if (inicio > 0 && respostas == 0 && !m_semResposta && libpq().PQstatus(conn) == CONNECTION_BAD) {
        m_semLigacao = true;
        m_inicioPorEnviar = textos.mid(0, inicio);
        enviaInicio();
        return nullptr;
    }
    const Erro e = falhaServidor(*falha);
    verificaTransacao(e);
    throw e;
}

pg_result* Db::abreCursorPg(const QString& declaracao, const QVariantList& binds, const QString& busca)
{
    pg_conn* conn = ligacaoPg(handle().driver());
    // A connection found gone, a posting's failure met, a read of the
    // driver's still being answered: a statement at a time.
    if (m_perdida || m_semLigacao || m_falhaAccao || !conn || libpq().PQstatus(conn) != CONNECTION_OK
        || libpq().PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
        enviaInicio();
        return nullptr;
    }
    // the test hook asked of each, as when sent alone
    for (const QString& s : {declaracao, busca})
        if (m_failHook && m_failHook(s))
            throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: ") + s);
    confereObra(declaracao);
    QStringList textos = std::exchange(m_inicioPorEnviar, {});
    const qsizetype inicio = textos.size();
    textos << (binds.isEmpty() ? declaracao : comValores(declaracao, binds)) << busca;
    // The server runs a message's statements in turn, stopping at the first
    // that fails; the BEGIN's transaction goes on after it.
    PGresult* linhas = nullptr;
    qsizetype respostas = 0;
    std::optional<QSqlError> falha;
    const bool enviada = enviaPg(conn, textos.join(QStringLiteral(";\n")), [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
            if (!falha)
                falha = erroInstrucaoPg(r, conn);
            return false;
        }
        if (++respostas < textos.size())
            return false;
        libpq().PQclear(linhas);
        linhas = r;
        return true;
    });
    return fimDoInicioPg(conn, fimDaMensagem(conn, enviada, falha, respostas, textos.size()), linhas, textos, inicio,
                         respostas);
}

pg_result* Db::abreListagemPg(const QString& sql, const QVariantList& binds, FimLeitura& fim)
{
    pg_conn* conn = ligacaoPg(handle().driver());
    // A connection found gone, a posting's failure met, a read of the
    // driver's still being answered: the read's start sent first (which
    // connects again), then through a cursor when it is still so.
    const auto pronta = [&] {
        return !m_perdida && !m_semLigacao && !m_falhaAccao && conn && libpq().PQstatus(conn) == CONNECTION_OK
               && libpq().PQtransactionStatus(conn) != PQTRANS_ACTIVE;
    };
    if (!pronta()) {
        enviaInicio();
        conn = ligacaoPg(handle().driver());
        if (!pronta())
            return nullptr;
    }
    // the test hook asked of the query, as when sent alone
    if (m_failHook && m_failHook(sql))
        throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: ") + sql);
    confereObra(sql);
    QStringList textos = std::exchange(m_inicioPorEnviar, {});
    const qsizetype inicio = textos.size();
    textos << (binds.isEmpty() ? sql : comValores(sql, binds));
    // the read's own transaction ends as its query does, in the same message
    fim = {};
    if (inicio > 0 && m_leitura) {
        if (m_failHook && m_failHook(QStringLiteral("COMMIT")))
            fim.recusa = Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: COMMIT"));
        else
            textos << QStringLiteral("COMMIT");
        fim.comCommit = !fim.recusa;
    }
    const QByteArray texto = textos.join(QStringLiteral(";\n")).toUtf8();
    // The statements before the query answered whole; the query's first
    // row, or its end, taken, its other rows (and its COMMIT) left to come.
    PGresult* linhas = nullptr;
    qsizetype respostas = 0;
    std::optional<QSqlError> falha;
    m_vigia->arma(conn, limitePosto());
    const bool enviada = libpq().PQsendQuery(conn, texto.constData());
    if (enviada)
        libpq().PQsetSingleRowMode(conn);
    while (enviada) {
        PGresult* r = libpq().PQgetResult(conn);
        if (!r)
            break;
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado == PGRES_SINGLE_TUPLE && !falha) {
            linhas = r;
            respostas = textos.size();
            break;
        }
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
            if (!falha)
                falha = erroInstrucaoPg(r, conn);
        } else if (respostas++ == inicio) {
            // the query's end, without rows
            libpq().PQclear(std::exchange(linhas, r));
            continue;
        }
        libpq().PQclear(r);
    }
    desarmaVigia();
    return fimDoInicioPg(conn, fimDaMensagem(conn, enviada, falha, respostas, textos.size()), linhas, textos, inicio,
                         respostas);
}

void Db::comecaServidor(bool soTemporarias)
{
    if (!soTemporarias && comecaNumaIda())
        return;
    // BEGIN finds a connection lost since the last statement and connects
    // again (execServidor); the turn, taken after it, is asked once more when
    // the connection breaks then.
    // A posting the server is not there for is told so, with the server's
    // reason and the advice: not stored, and to be posted again.
    const auto naoGuardado = [](const Erro& e) {
        if (e.numero() != ErrNo::ErroRedeDisco)
            return e;
        Erro n = lancamentoNaoGuardado(e.descricao());
        n.comPormenor(e.pormenor());
        return e.jaAvisado() ? n.avisado() : n;
    };
    for (int vez = 0;; ++vez) {
        try {
            exec(QStringLiteral("BEGIN"));
        } catch (const Erro& e) {
            throw naoGuardado(e);
        }
        if (soTemporarias)
            return;
        try {
            tomaVezServidor();
            return;
        } catch (const Erro& e) {
            // a server the station gave up on is not asked again at once
            if (vez > 0 || !m_semLigacao || e.numero() == ErrNo::SemResposta)
                throw naoGuardado(e);
            // asked again on a new connection: no failure of the action yet
            m_falhaAccao.reset();
        }
    }
}

void Db::tomaExclusivoServidor()
{
    // Held by the session: the server lets it go with the connection. The
    // session's name says from when, to the stations it keeps out.
    m_nomeExclusivo = scalar(QStringLiteral("select case when pg_try_advisory_lock(%1) then set_config('application_name', "
                                            "%2 || '|' || to_char(now(), 'YYYY-MM-DD HH24:MI'), false) end")
                                 .arg(ChaveHold)
                                 .arg(NomeSemDesde))
                          .toString();
    if (m_nomeExclusivo.isEmpty())
        throw recusaComOcupante(
            handle(), [this](QSqlQuery& q, const QString& texto) { return execVigiado(q, texto); },
            Erro(ErrNo::RegistoBloqueado, QStringLiteral("Ficheiro bloqueado por outro utilizador")), true);
}

void Db::largaExclusivoServidor() noexcept
{
    // the session's name no longer says since when
    QSqlQuery q(handle());
    execVigiado(q, QStringLiteral("select pg_advisory_unlock_all(), set_config('application_name', %1, false)").arg(NomeSemDesde));
}

bool Db::avisoMudanca()
{
    pg_conn* conn = ligacaoPg(handle().driver());
    if (!conn)
        return false;
    bool aviso = false;
    while (PGnotify* n = libpq().PQnotifies(conn)) {
        aviso = aviso || qstrcmp(n->relname, Mudanca::AvisoMudanca) == 0;
        libpq().PQfreemem(n);
    }
    return aviso;
}

QStringList Db::outrasSessoes()
{
    QStringList out;
    QSqlQuery q = exec(QStringLiteral("select application_name, host(client_addr) from pg_stat_activity "
                                      "where datname = current_database() and pid <> pg_backend_pid() "
                                      "and backend_type = 'client backend' order by backend_start"));
    while (next(q)) {
        const QString nome = q.value(0).toString();
        const QStringList partes = nome.split(QLatin1Char('|'));
        QString posto;
        if (partes.size() >= 2) {
            posto = descodificado(partes.at(0));
            const QString utilizador = descodificado(partes.at(1)).trimmed();
            if (!utilizador.isEmpty())
                posto += QStringLiteral(" (utilizador %1)").arg(utilizador);
        } else {
            // not a station of the program (a tool on the server)
            posto = !nome.isEmpty() ? nome : !q.value(1).toString().isEmpty() ? q.value(1).toString() : QStringLiteral("uma sessão sem nome");
        }
        if (!out.contains(posto))
            out << posto;
    }
    return out;
}
