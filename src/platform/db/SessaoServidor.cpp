#include "platform/db/SessaoServidor.h"

#include "platform/Db.h"
#include "platform/FilaEscrita.h"
#include "platform/LibPq.h"
#include "platform/Motor.h"
#include "platform/Relogio.h"
#include "platform/VidaLoja.h"
#include "platform/Servidor.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/LigacaoServidor.h"
#include "platform/db/Partes.h"
#include "platform/db/PostoServidor.h"
#include "platform/db/TextoInstrucao.h"
#include "platform/db/ValoresPg.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimeZone>

using namespace TextoInstrucao;

SessaoServidor::SessaoServidor(PartesDb& p, LigacaoServidor& l, const QString& nome) : DbSessao(p, nome), m_lig(l) {}

SessaoServidor::~SessaoServidor() = default;

void SessaoServidor::abre(const Servidor& s, bool prepara)
{
    // the hourglass only for the connection of the program's windows
    const QCoreApplication* app = QCoreApplication::instance();
    m_lig.criaVigia(app && QThread::currentThread() == app->thread());
    bool conferida = false;
    m_nome = s.abreSessao(m_nome, &conferida).connectionName();
    const QScopedValueRollback preparaSessao(m_preparaSessao, true);
    try {
        preparaSessaoServidor();
        if (!prepara)
            return;
        // A folder that holds a shop on its files works on no other one on
        // the server, and a database without a shop becomes one only from a
        // folder that holds none: nothing is made on it before that is known.
        // (A database the tests' keeper of sessions vouches for holds a shop.)
        vidaLoja().conferePastaServidor(m_p.db.dir(), s, conferida || temLoja(m_p.db));
        // a database whose objects the tests' keeper of sessions vouches for
        // (unchanged since a start checked them): the session's own work
        // tables alone
        if (conferida) {
            vidaLoja().completaTemporarias(m_p.db);
            return;
        }
        if (!preparada(m_p.db)) {
            m_p.db.exec(QStringLiteral("BEGIN"));
            preparaServidor();
            m_p.db.exec(QStringLiteral("COMMIT"));
        }
        vidaLoja().completa(m_p.db);
        vidaLoja().completaAnexado(m_p.db, DbFile::Erros);
    } catch (...) {
        m_p.db.handle().close();
        QSqlDatabase::removeDatabase(m_nome);
        throw;
    }
}

void SessaoServidor::preparaSessaoServidor()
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
        QStringLiteral("('idle_in_transaction_session_timeout', '%1')").arg(Db::limiteParado()),
        // A statement the server does not answer within the limit is given up.
        QStringLiteral("('statement_timeout', '%1')").arg(m_limite)};
    m_p.db.exec(QStringLiteral("select set_config(s.nome, s.valor, false) from (values %1) s(nome, valor) "
                               "where exists (select 1 from pg_settings p where lower(p.name) = s.nome)")
                    .arg(valores.join(QStringLiteral(", "))));
    // The moments the server gives (since when a station holds the shop's
    // data) in the station's own time, as the program's clock reads it: by
    // the zone's name, or where the server does not know it, by its offset now.
    {
        QSqlQuery q(m_p.db.handle());
        const QString zona = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        if (zona.isEmpty() || !execVigiado(q, QStringLiteral("set time zone %1").arg(ValoresPg::literal(zona)))) {
            q.finish();
            m_p.db.exec(QStringLiteral("set time zone interval '%1 seconds'").arg(Relogio::agora().offsetFromUtc()));
        }
    }
    nomeiaPosto();
    // A move of the shop away tells the stations open on the database: the
    // word comes with the answer to their next statement, a read refused
    // then at no cost of its own. A session made again may have missed it.
    m_p.db.exec(QStringLiteral("listen ") + QLatin1String(vidaLoja().avisoMudanca()));
    m_marcaPorConferir = m_vigiaLeituras;
}

void SessaoServidor::fecha(bool limpa) noexcept { Servidor::fechaSessao(m_nome, limpa && !m_lig.perdida()); }

bool SessaoServidor::corre(QSqlQuery& q, const QString& texto) { return execVigiado(q, texto); }

Erro SessaoServidor::falha(const QSqlError& e) { return falhaServidor(e); }

void SessaoServidor::nomeiaPosto() noexcept
{
    QSqlQuery q(m_p.db.handle());
    execVigiado(q, QStringLiteral("select set_config('application_name', %1, false)")
                       .arg(ValoresPg::literal(PostoServidor::nomeDoPosto())));
}

void SessaoServidor::aplicaLimite(int ms) noexcept
{
    // A setting of the session, not a step of any action (the test hook is
    // not asked): a connection lost meanwhile takes it when made again.
    QSqlQuery q(m_p.db.handle());
    execVigiado(q, QStringLiteral("set statement_timeout = %1").arg(ms));
}

bool SessaoServidor::execVigiado(QSqlQuery& q, const QString& texto) { return m_lig.execVigiado(q, texto, limitePosto()); }

namespace {
QString segundos(int ms) { return QString::number(ms / 1000.0, 'g', 4); }
}

Erro SessaoServidor::semResposta(int ms, bool lancamento)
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

Erro SessaoServidor::semRespostaAoGuardar(int ms)
{
    // the outcome not known: never told to post it again as it stands
    Erro e(ErrNo::SemResposta,
           QStringLiteral("O servidor não respondeu em %1 s ao guardar: não se sabe se o lançamento foi guardado.")
               .arg(segundos(ms)));
    e.comPormenor(QStringLiteral("Verifique se o servidor está a funcionar e se o lançamento ficou guardado "
                                 "antes de o lançar de novo."));
    return e;
}

Erro SessaoServidor::falhaServidor(const QSqlError& falha)
{
    const Erro e = m_p.db.motor().erroNaLigacao(falha, m_p.db.handle());
    // Given up by the station: whether the server cancelled it or the
    // connection was cut, the statement did nothing, and a posting under
    // way is undone with it (the server undoes it when the session ends).
    // Either ends the action: its next statement would wait as long again,
    // or connect again in its middle.
    if (m_lig.desistiu())
        return lembraFalha(semResposta(limitePosto(), m_p.transaccao->seguraVez()));
    if (e.numero() == ErrNo::ErroRedeDisco) {
        m_lig.perde();
        // The server undoes the open transaction when the session ends,
        // whatever ended it: the posting is not stored (its COMMIT, which
        // the server may have stored, is asked after in commitServidor). A
        // transaction of the connection's own work tables or reads posts
        // nothing: the operation is lost, as outside any.
        if (m_p.transaccao->seguraVez())
            return lembraFalha(lancamentoNaoGuardado(e.descricao()));
        return lembraFalha(perdaServidor(e));
    }
    if (falha.nativeErrorCode() == QLatin1String("57014") && e.descricao().contains(QLatin1String("statement timeout")))
        return lembraFalha(semResposta(m_limite, m_p.transaccao->profundidade() > 0));
    // Cancelled neither by the server's limit nor by the station's: asked
    // on the server for another statement (by hand). Nothing was locked,
    // and the statement did nothing.
    if (falha.nativeErrorCode() == QLatin1String("57014")) {
        Erro c(3000, QStringLiteral("Instrução cancelada no servidor: ") + e.descricao());
        c.comPormenor(m_p.transaccao->profundidade() > 0
                          ? QStringLiteral("O lançamento não foi guardado: faça-o de novo.")
                          : QStringLiteral("Repita a operação."));
        return c;
    }
    return e;
}

bool SessaoServidor::religaServidor()
{
    // What the server held for the session went with it: a posting under
    // way was undone there, the work tables and the exclusive hold are gone.
    QSqlDatabase c = m_p.db.handle();
    c.close();
    m_lig.largaAntiga();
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
            s = Servidor::daPasta(m_p.db.dir());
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
    m_lig.refeita();
    {
        const QScopedValueRollback prepara(m_preparaSessao, true);
        preparaSessaoServidor();
        vidaLoja().completa(m_p.db);
    }
    // A new session: the work tables the old one wrote are not in it.
    ++m_geracao;
    // the settings the program made on the old one, made again in their order
    const QList<std::pair<QString, QString>> ajustes = m_ajustes;
    for (const auto& [nome, texto] : ajustes)
        m_p.db.exec(texto);
    if (!m_exclusivo)
        return false;
    // The hold went with the old session, and another station may have
    // posted meanwhile: taken again when free, its name keeping the moment
    // it was first taken; those who rely on it are told.
    const bool retomada =
        m_p.db.scalar(QStringLiteral("select case when pg_try_advisory_lock(%1) "
                                     "then set_config('application_name', ?, false) is not null else false end")
                          .arg(PostoServidor::ChaveHold),
                      {m_nomeExclusivo})
            .toBool();
    if (!retomada)
        m_exclusivo = false;
    if (m_aoPerderPosse)
        m_aoPerderPosse(retomada);
    return true;
}

void SessaoServidor::notaAjuste(const QString& sql)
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

Erro SessaoServidor::perdaServidor(const Erro& e) const
{
    std::optional<Servidor> s;
    try {
        s = Servidor::daPasta(m_p.db.dir());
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

void SessaoServidor::confereObra(const QString& sql) const
{
    // the new session's own making (its work tables made empty) goes on
    if (m_preparaSessao)
        return;
    for (auto i = m_obra.cbegin(); i != m_obra.cend(); ++i) {
        if (i.value() == m_geracao || !nomeia(sql, i.key()))
            continue;
        // made afresh, emptied or dropped: the work starts again
        const ObraDe o = obraDe(sql);
        if (o.obra != Obra::Nenhuma && o.tabela == i.key())
            continue;
        throw trabalhoPerdido(i.key());
    }
}

bool SessaoServidor::tocaObra(const QString& sql)
{
    if (obraDe(sql).obra != Obra::Nenhuma)
        return true;
    if (!podeEscrever(sql))
        return false;
    const QStringList& t = temporariasDeclaradas();
    return std::any_of(t.cbegin(), t.cend(), [&](const QString& n) { return nomeia(sql, n); });
}

void SessaoServidor::notaObra(const QString& sql)
{
    if (m_preparaSessao)
        return;
    const ObraDe o = obraDe(sql);
    if (o.obra == Obra::Larga) {
        m_obra.remove(o.tabela);
        return;
    }
    if (o.obra == Obra::Recomeca) {
        if (o.temporaria || m_obra.contains(o.tabela) || temporariasDeclaradas().contains(o.tabela))
            m_obra.insert(o.tabela, m_geracao);
        return;
    }
    if (!podeEscrever(sql))
        return;
    for (const QString& t : temporariasDeclaradas())
        if (!m_obra.contains(t) && nomeia(sql, t))
            m_obra.insert(t, m_geracao);
}

bool SessaoServidor::leituraAberta()
{
    // The first statement of a transaction starts when it does.
    QSqlQuery q(m_p.db.handle());
    return !execVigiado(q, QStringLiteral("select transaction_timestamp() = statement_timestamp()")) || !q.next()
           || !q.value(0).toBool();
}

void SessaoServidor::confereLeitura()
{
    if (m_p.transaccao->profundidade() > 0)
        return;
    // the server's word of a move comes with the answer to a statement
    if (avisoMudanca())
        m_marcaPorConferir = true;
    if (!m_vigiaLeituras || !m_marcaPorConferir)
        return;
    confereMudanca();
    m_marcaPorConferir = false;
}

bool SessaoServidor::avisoMudanca()
{
    pg_conn* conn = m_lig.pg();
    if (!conn)
        return false;
    bool aviso = false;
    while (PGnotify* n = libpq().PQnotifies(conn)) {
        aviso = aviso || qstrcmp(n->relname, vidaLoja().avisoMudanca()) == 0;
        libpq().PQfreemem(n);
    }
    return aviso;
}

void SessaoServidor::tomaExclusivoMotor()
{
    // Held by the session: the server lets it go with the connection. The
    // session's name says from when, to the stations it keeps out.
    m_nomeExclusivo =
        m_p.db.scalar(QStringLiteral("select case when pg_try_advisory_lock(%1) then set_config('application_name', "
                                     "%2 || '|' || to_char(now(), 'YYYY-MM-DD HH24:MI'), false) end")
                          .arg(PostoServidor::ChaveHold)
                          .arg(PostoServidor::NomeSemDesde))
            .toString();
    if (m_nomeExclusivo.isEmpty())
        throw PostoServidor::recusaComOcupante(
            m_p.db.handle(), [this](QSqlQuery& q, const QString& texto) { return execVigiado(q, texto); },
            Erro(ErrNo::RegistoBloqueado, QStringLiteral("Ficheiro bloqueado por outro utilizador")), true);
}

void SessaoServidor::largaExclusivoMotor() noexcept
{
    // the session's name no longer says since when
    QSqlQuery q(m_p.db.handle());
    execVigiado(q, QStringLiteral("select pg_advisory_unlock_all(), set_config('application_name', %1, false)")
                       .arg(PostoServidor::NomeSemDesde));
}

QStringList SessaoServidor::outrasSessoes()
{
    QStringList out;
    QSqlQuery q = m_p.db.exec(QStringLiteral("select application_name, host(client_addr) from pg_stat_activity "
                                             "where datname = current_database() and pid <> pg_backend_pid() "
                                             "and backend_type = 'client backend' order by backend_start"));
    while (m_p.db.next(q)) {
        const QString nome = q.value(0).toString();
        const QStringList partes = nome.split(QLatin1Char('|'));
        QString posto;
        if (partes.size() >= 2) {
            posto = PostoServidor::descodificado(partes.at(0));
            const QString utilizador = PostoServidor::descodificado(partes.at(1)).trimmed();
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
