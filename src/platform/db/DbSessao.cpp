#include "platform/db/DbSessao.h"

#include "platform/Db.h"
#include "platform/Mudanca.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/Partes.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>

DbSessao::DbSessao(PartesDb& p, const QString& nome) : m_p(p), m_nome(nome), m_limite(Db::limiteInstrucao()) {}

DbSessao::~DbSessao() = default;

int DbSessao::limitePosto() const { return m_limite > 0 ? m_limite + VigiaInstrucao::folga() : 0; }

void DbSessao::defineLimite(int ms) noexcept
{
    if (ms == m_limite)
        return;
    m_limite = ms;
    aplicaLimite(ms);
}

void DbSessao::tomaExclusivo()
{
    m_p.envio->desimpede();
    if (m_p.transaccao->profundidade() > 0)
        throw Erro(3000, QStringLiteral("Posse exclusiva pedida dentro de uma transacção"));
    if (m_exclusivo)
        return;
    tomaExclusivoMotor();
    m_exclusivo = true;
}

void DbSessao::largaExclusivo() noexcept
{
    m_p.envio->desimpede();
    if (!m_exclusivo)
        return;
    m_exclusivo = false;
    largaExclusivoMotor();
}

void DbSessao::confereMudanca()
{
    QSqlQuery q(m_p.db.handle());
    const bool servidor = m_p.db.servidor();
    q.setForwardOnly(true);
    if (!corre(q, Mudanca::existeMarcaSql(servidor)) || !q.next()) {
        const Erro e = falha(q.lastError());
        q.finish();
        throw e;
    }
    const bool marcada = q.value(0).toLongLong() > 0;
    q.finish();
    if (!marcada)
        return;
    Mudanca::Marca m;
    if (corre(q, Mudanca::leMarcaSql()) && q.next()) {
        m.destino = q.value(0).toString();
        m.data = q.value(1).toString();
    }
    q.finish();
    throw lembraFalha(Mudanca::recusa(m, servidor));
}

Erro DbSessao::lembraFalha(const Erro& e)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return e;
    if (m_falhaAccao)
        return m_falhaAvisada ? e.avisado() : e;
    m_falhaAccao = e;
    m_falhaAvisada = e.jaAvisado();
    // The action ends when the event loop it ran in (or one outside it)
    // is about to wait for the clerk's next event. A loop deeper than it
    // (its notice, a window it opened) is still the action's, and so are the
    // events the action's own code takes in passing (processEvents, which
    // never waits): the rest of a handler after its notice runs no statement.
    m_nivelFalha = QThread::currentThread()->loopLevel();
    if (!m_accao)
        m_accao = std::make_unique<QObject>();
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
        QObject::disconnect(d, nullptr, m_accao.get(), nullptr);
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, m_accao.get(), [this] { fimDaAccao(); });
    }
    return e;
}

void DbSessao::confereAccao() const
{
    if (m_falhaAccao)
        throw m_falhaAvisada ? m_falhaAccao->avisado() : *m_falhaAccao;
}

void DbSessao::fimDaAccao()
{
    if (QThread::currentThread()->loopLevel() > m_nivelFalha)
        return;
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        QObject::disconnect(d, nullptr, m_accao.get(), nullptr);
    m_falhaAccao.reset();
    m_falhaAvisada = false;
}
