/*
 * Keeps the session state that outlasts a single statement: the time limit, the exclusive hold and
 * the failure that interrupted the action. The engine's subclass does the engine work through the
 * hooks called here. A move's mark, once found, becomes a failure that lembraFalha notes and
 * confereAccao throws again, until fimDaAccao clears it.
 */
#include "platform/db/DbSessao.h"

#include "platform/Accao.h"
#include "platform/Db.h"
#include "platform/VidaLoja.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/Partes.h"

#include <QSqlQuery>
#include <utility>

DbSessao::DbSessao(PartesDb& p, const QString& nome) : m_p(p), m_nome(nome), m_limite(Db::limiteInstrucao()) {}

DbSessao::~DbSessao() = default;

// A limit of 0 or less gives 0, with no margin added; 5000 with a margin of 500 would give 5500.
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
    // Set only once the engine has the hold: if taking it throws, the flag stays false and a later
    // call tries again.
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

bool DbSessao::haMarca(const QString& sql)
{
    QSqlQuery q(m_p.db.handle());
    q.setForwardOnly(true);
    // A count gives a row even when it is 0, so no row is treated as a failure too.
    if (!corre(q, sql) || !q.next()) {
        const Erro e = falha(q.lastError());
        q.finish();
        throw e;
    }
    const bool marcada = q.value(0).toLongLong() > 0;
    q.finish();
    return marcada;
}

void DbSessao::confereMudanca()
{
    const bool servidor = m_p.db.servidor();
    const VidaLoja& loja = vidaLoja();
    if (!haMarca(loja.existeMarcaSql(servidor)))
        return;
    QSqlQuery q(m_p.db.handle());
    q.setForwardOnly(true);
    QString destino, data;
    // If this read fails, both texts stay empty and the shop is still refused.
    if (corre(q, loja.leMarcaSql()) && q.next()) {
        destino = q.value(0).toString();
        data = q.value(1).toString();
    }
    q.finish();
    throw lembraFalha(loja.recusaMudada(destino, data, servidor));
}

Erro DbSessao::lembraFalha(const Erro& e)
{
    if (m_falhaAccao)
        return m_falhaAvisada ? e.avisado() : e;
    // the application watches the action, which it ends (noted first: told
    // already, it may watch the clerk's keys at once)
    m_falhaAccao = e;
    m_falhaAvisada = e.jaAvisado();
    m_vigiaAccao = vigiaAccao([this] { fimDaAccao(); }, m_falhaAvisada);
    // Without a watch nothing would end the action, and the failure kept would refuse every later
    // statement.
    if (!m_vigiaAccao) {
        m_falhaAccao.reset();
        m_falhaAvisada = false;
    }
    return e;
}

void DbSessao::confereAccao() const
{
    if (m_falhaAccao)
        throw m_falhaAvisada ? m_falhaAccao->avisado() : *m_falhaAccao;
}

void DbSessao::fimDaAccao() noexcept
{
    m_falhaAccao.reset();
    m_falhaAvisada = false;
    // (the application's watch may be what ends it: let go last)
    std::unique_ptr<VigiaAccao> vigia = std::move(m_vigiaAccao);
}

void DbSessao::falhaAvisada() noexcept
{
    if (!m_falhaAccao)
        return;
    m_falhaAvisada = true;
    // The watch exists here: lembraFalha keeps a failure only together with one.
    m_vigiaAccao->avisada();
}
