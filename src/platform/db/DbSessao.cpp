#include "platform/db/DbSessao.h"

#include "platform/Db.h"
#include "platform/VidaLoja.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/Partes.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QEvent>
#include <QThread>
#include <atomic>
#include <functional>
#include <utility>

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

bool DbSessao::haMarca(const QString& sql)
{
    QSqlQuery q(m_p.db.handle());
    q.setForwardOnly(true);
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
    if (corre(q, loja.leMarcaSql()) && q.next()) {
        destino = q.value(0).toString();
        data = q.value(1).toString();
    }
    q.finish();
    throw lembraFalha(loja.recusaMudada(destino, data, servidor));
}

namespace {
// The notices shown to the clerk at this moment (one may show over another).
std::atomic<int> g_avisosNoEcra{0};

// Whether `e` is a key or click of the clerk's, never one the program makes:
// a key or a button pressed, or the access key or shortcut a key makes.
bool teclaOuClique(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return e->spontaneous();
    default:
        return false;
    }
}

// Ends the failed action (`fim`) as the clerk's key or click, watched over
// the whole program, is about to be delivered, unless it goes to a notice.
class FimDaAccao : public QObject {
public:
    explicit FimDaAccao(std::function<void()> fim) : m_fim(std::move(fim)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (g_avisosNoEcra.load() == 0 && teclaOuClique(e))
            m_fim();
        return false;
    }

private:
    std::function<void()> m_fim;
};
}

Erro DbSessao::lembraFalha(const Erro& e)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return e;
    if (m_falhaAccao)
        return m_falhaAvisada ? e.avisado() : e;
    // what was left of an earlier mark mended in passing
    fimDaAccao();
    m_falhaAccao = e;
    m_falhaAvisada = e.jaAvisado();
    // The loop the action runs in (or one outside it) about to wait ends it.
    // A loop deeper than it (a notice, a window it opened) is still the
    // action's until the clerk presses something there, and so are the
    // events the action's own code takes in passing (processEvents, which
    // never waits): the rest of a handler after its notice runs no statement.
    m_nivelFalha = QThread::currentThread()->loopLevel();
    if (!m_accao)
        m_accao = std::make_unique<FimDaAccao>([this] { fimDaAccao(); });
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, m_accao.get(), [this] {
            if (QThread::currentThread()->loopLevel() <= m_nivelFalha)
                fimDaAccao();
        });
    // told already, its notice behind the clerk
    vigiaEscriturario();
    return e;
}

void DbSessao::confereAccao() const
{
    if (m_falhaAccao)
        throw m_falhaAvisada ? m_falhaAccao->avisado() : *m_falhaAccao;
}

void DbSessao::fimDaAccao()
{
    if (m_accao)
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            QObject::disconnect(d, nullptr, m_accao.get(), nullptr);
    if (std::exchange(m_vigiaTeclas, false))
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(m_accao.get());
    m_falhaAccao.reset();
    m_falhaAvisada = false;
}

void DbSessao::falhaAvisada() noexcept
{
    if (!m_falhaAccao)
        return;
    m_falhaAvisada = true;
    // Told by code outside the loop the failure met (a window's step that
    // hands its failure back to the code that opened the window): the action
    // is that code's, and goes on until the loop it runs in waits.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        m_nivelFalha = std::min(m_nivelFalha, QThread::currentThread()->loopLevel());
}

void DbSessao::avisoMostrado() noexcept { ++g_avisosNoEcra; }

void DbSessao::avisoFechado() noexcept { --g_avisosNoEcra; }

void DbSessao::vigiaEscriturario()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!m_falhaAccao || !m_falhaAvisada || m_vigiaTeclas || !app || QThread::currentThread() != app->thread())
        return;
    m_vigiaTeclas = true;
    app->installEventFilter(m_accao.get());
}
