#include "platform/db/LigacaoFicheiros.h"

LigacaoFicheiros::LigacaoFicheiros(PartesDb& p, const QString& nome)
    : m_sessao(p, *this, nome), m_transaccao(p, *this, m_estado), m_envio(p, *this), m_guardadas(p),
      m_leitura(p, *this)
{
    p.sessao = &m_sessao;
    p.transaccao = &m_transaccao;
    p.envio = &m_envio;
    p.guardadas = &m_guardadas;
    p.leitura = &m_leitura;
}
