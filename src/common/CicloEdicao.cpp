/*
 * Runs the edit cycle as a small state machine over a FonteRegistos. The public steps clear
 * m_falha, ask permite whether the present state allows them, do their reads and writes through
 * passo, and change state through passa alone. passo leaves the number of a failure in m_falha,
 * and passa tells the window's mirror and drops the entry on the way back to browse. A save is the
 * only step whose failure can either keep the state or end the entry, as the member's rules
 * decide.
 */
#include "common/CicloEdicao.h"

#include "common/Historico.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Escrita.h"

namespace {
void audita(const QString& texto, const QString& accao)
{
    if (!texto.isEmpty())
        RegistaHistorico(texto, accao);
}
}

CicloEdicao::CicloEdicao(FonteRegistos& fonte, Regras regras) : m_fonte(fonte), m_regras(std::move(regras)) {}

bool CicloEdicao::permite(Accao a) const
{
    switch (a) {
    case Accao::Mover:
    case Accao::Novo:
    case Accao::Alterar:
    case Accao::Eliminar:
        return m_estado == Estado::Consulta;
    case Accao::Gravar:
    case Accao::Cancelar:
        return m_estado != Estado::Consulta;
    }
    return false;
}

int CicloEdicao::numeroModo(Estado e)
{
    switch (e) {
    case Estado::Consulta: return 0;
    case Estado::Novo: return 1;
    case Estado::Alterar: return 2;
    }
    return 0;
}

void CicloEdicao::espelha(std::function<void(Estado)> mirror)
{
    // The mirror is called at once, so the window's controls agree with the state before the first
    // change.
    m_espelho = std::move(mirror);
    if (m_espelho)
        m_espelho(m_estado);
}

void CicloEdicao::passa(Estado e)
{
    // The entry is dropped before the mirror is called, so a window that reads it from there finds
    // it already empty. m_gravado and m_codigoGravado stay, for the window to find the record just
    // stored.
    if (e == Estado::Consulta) {
        // leaving new or alter drops what belonged to the entry
        m_proposta.clear();
        m_pendente = -1;
        m_codigoEntrada.clear();
        m_entrada.clear();
    }
    if (e == m_estado)
        return;
    m_estado = e;
    if (m_espelho)
        m_espelho(m_estado);
}

bool CicloEdicao::passo(const std::function<void()>& f) { return tenta(f, &m_falha); }

bool CicloEdicao::move(bool (FonteRegistos::*movimento)())
{
    m_falha = 0;
    if (!permite(Accao::Mover))
        return false;
    // Stays false when the move throws, so a failure reads as no current record; ultimaFalha tells
    // the two apart.
    bool ha = false;
    passo([&] { ha = (m_fonte.*movimento)(); });
    return ha;
}

bool CicloEdicao::primeiro() { return move(&FonteRegistos::primeiro); }
bool CicloEdicao::ultimo() { return move(&FonteRegistos::ultimo); }
bool CicloEdicao::seguinte() { return move(&FonteRegistos::seguinte); }
bool CicloEdicao::anterior() { return move(&FonteRegistos::anterior); }

bool CicloEdicao::procuraCodigo(const QString& codigo)
{
    m_falha = 0;
    if (!permite(Accao::Mover))
        return false;
    bool ha = false;
    passo([&] { ha = m_fonte.procuraCodigo(codigo); });
    return ha;
}

QString CicloEdicao::novo()
{
    m_falha = 0;
    if (!permite(Accao::Novo))
        return {};
    // The mirror runs inside passa, before the proposal is read, so the window takes the code from
    // the answer. If the reading fails, the state is still Novo with an empty proposal, and the
    // code typed is stored as it is.
    passa(Estado::Novo);
    audita(m_regras.auditoria.novo, QStringLiteral("C"));
    if (m_regras.propoeCodigo)
        passo([this] { m_proposta = m_fonte.propoeCodigo(); });
    return m_proposta;
}

bool CicloEdicao::criaComCodigo()
{
    m_falha = 0;
    if (!permite(Accao::Novo))
        return false;
    // m_proposta is empty here, since the return to browse cleared it, so ehProposta answers false
    // for whatever code is saved.
    passa(Estado::Novo);
    return true;
}

bool CicloEdicao::alterar()
{
    m_falha = 0;
    if (!permite(Accao::Alterar))
        return false;
    // Written before the member is asked, so a refused Alterar leaves its audit row as well.
    audita(m_regras.auditoria.alterar, QStringLiteral("A"));
    if (m_regras.podeAlterar && !m_regras.podeAlterar(m_fonte.registoActual()))
        return false;
    // Kept apart until the cycle is in alter. If the reading fails and the rules let the cycle go
    // on, -1 passes to m_pendente, and gravar then refuses the save with semEdicaoPendente.
    qint64 pendente = -1;
    // what another station may have changed meanwhile is what gets edited
    if (!passo([&] { pendente = m_fonte.editaActual(); }) && m_regras.alterarParaNaFalha)
        return false;
    passa(Estado::Alterar);
    m_pendente = pendente;
    return true;
}

bool CicloEdicao::ehProposta(const QString& codigo) const
{
    // Both codes are normalised before they are compared, so the proposal retyped in another form
    // that normalises alike still counts as the proposal.
    return m_regras.propoeCodigo && !m_proposta.isEmpty() &&
           m_fonte.normaliza(codigo) == m_fonte.normaliza(m_proposta);
}

CicloEdicao::Gravacao CicloEdicao::gravar(const QString& codigo, const QVariantMap& campos)
{
    m_falha = 0;
    if (!permite(Accao::Gravar))
        return Gravacao::Impedida;
    // Kept before anything is tried, so a refused save still has what was typed; passa clears it
    // once the entry ends.
    m_codigoEntrada = codigo;
    m_entrada = campos;
    const bool novo = m_estado == Estado::Novo;
    qint64 gravado = -1;
    QString codigoGravado;
    const bool ok = passo([&] {
        // A text no engine can store as typed (half a surrogate pair) is
        // refused before anything is written, whatever window offers it.
        Escrita::confereTexto(QStringLiteral("Codigo"), codigo);
        Escrita::confereTextos(campos);
        if (novo && ehProposta(codigo)) {
            // The proposal was read when Novo was pressed; another station may
            // have stored it since. Taken again inside the save, as document
            // numbers are, it is the code stored.
            Transaction tx;
            codigoGravado = m_fonte.normaliza(m_fonte.propostaGuardada());
            gravado = m_fonte.insere(codigoGravado, campos);
            // Reached only when the insert went through; an exception before it leaves the new
            // code and the record uncommitted.
            tx.commit();
        } else if (novo) {
            codigoGravado = codigo;
            gravado = m_fonte.insere(codigo, campos);
        } else if (m_pendente >= 0) {
            // Alter writes to the row fixed when Alterar was pressed, not to the current one.
            // `codigo` is not used here, and codigoGravado stays empty.
            m_fonte.altera(m_pendente, campos);
            gravado = m_pendente;
        } else {
            throw semEdicaoPendente();
        }
    });
    if (ok) {
        // Set on success alone: after a refusal both still describe the save before.
        m_gravado = gravado;
        m_codigoGravado = codigoGravado;
        passa(Estado::Consulta);
        return Gravacao::Gravada;
    }
    // With ParaSalvoEliminado, a record that is gone ends the entry (Largada), since no correction
    // could store it; another failure keeps it (Recusada).
    const bool para = m_regras.falhaGravacao == FalhaGravacao::Para ||
                      (m_regras.falhaGravacao == FalhaGravacao::ParaSalvoEliminado && m_falha != ErrNo::RegistoEliminado);
    if (para)
        return Gravacao::Recusada;
    passa(Estado::Consulta);
    return Gravacao::Largada;
}

bool CicloEdicao::cancelar()
{
    m_falha = 0;
    if (!permite(Accao::Cancelar))
        return false;
    passa(Estado::Consulta);
    return true;
}

bool CicloEdicao::eliminar(const std::function<bool()>& pergunta)
{
    m_falha = 0;
    if (!permite(Accao::Eliminar))
        return false;
    // Without a question the delete goes ahead. The answer is true even when the delete failed, so
    // a window must look at ultimaFalha to know that the record went.
    const bool sim = !pergunta || pergunta();
    if (sim)
        passo([this] { m_fonte.eliminaActual(); });
    audita(m_regras.auditoria.eliminar, QStringLiteral("E"));
    return sim;
}
