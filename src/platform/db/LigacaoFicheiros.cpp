/*
 * Builds the five file units around one shared transaction state, then registers them in PartesDb.
 */
#include "platform/db/LigacaoFicheiros.h"

LigacaoFicheiros::LigacaoFicheiros(PartesDb& p, const QString& nome)
    : m_sessao(p, *this, nome), m_transaccao(p, *this, m_estado), m_envio(p, *this), m_guardadas(p),
      m_leitura(p, *this)
{
    p.partes(m_sessao, m_transaccao, m_envio, m_guardadas, m_leitura);
}
