#pragma once
// The connection on the folder's files, one object that owns the whole of
// its state and its units (Partes.h): the session (the driver's connection
// to the main file with the side files attached, the engine's own wait for
// a lock, the main file held alone, the mark of a move), the transaction
// (its state, and the station's turn in the folder's queue), the sending,
// the kept statements (the driver's and the engine's own, by their text) and
// the reading. Its units reach each other through it.
#include "platform/db/EnvioFicheiros.h"
#include "platform/db/EstadoTransaccao.h"
#include "platform/db/GuardadasFicheiros.h"
#include "platform/db/LeitorFicheiros.h"
#include "platform/db/Partes.h"
#include "platform/db/SessaoFicheiros.h"
#include "platform/db/TransaccaoFicheiros.h"

class LigacaoFicheiros final : public LigacaoMotor {
public:
    LigacaoFicheiros(PartesDb& p, const QString& nome);

    SessaoFicheiros& sessao() { return m_sessao; }
    TransaccaoFicheiros& transaccao() { return m_transaccao; }
    EnvioFicheiros& envio() { return m_envio; }
    GuardadasFicheiros& guardadas() { return m_guardadas; }
    LeituraFicheiros& leitura() { return m_leitura; }

private:
    EstadoTransaccao m_estado;
    SessaoFicheiros m_sessao;
    TransaccaoFicheiros m_transaccao;
    EnvioFicheiros m_envio;
    GuardadasFicheiros m_guardadas;
    LeituraFicheiros m_leitura;
};
