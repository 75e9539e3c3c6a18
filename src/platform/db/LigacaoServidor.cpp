/*
 * Keeps what the server connection must remember between messages: whether it was lost, whether
 * the last answer came in time, and where the open transaction's BEGIN stands. A BEGIN waits held
 * back, with a read's first statement, or in the pipeline; the matching take call marks it sent
 * and hands over what was kept with it. arma and desarma bracket a message, and criaVigia has to
 * run before either.
 */
#include "platform/db/LigacaoServidor.h"

#include "platform/Motor.h"
#include "platform/VigiaInstrucao.h"

#include <QSqlQuery>
#include <utility>

LigacaoServidor::LigacaoServidor(PartesDb& p, const QString& nome)
    : m_sessao(p, *this, nome), m_transaccao(p, *this), m_envio(p, *this), m_guardadas(p, *this), m_leitura(p, *this)
{
    p.partes(m_sessao, m_transaccao, m_envio, m_guardadas, m_leitura);
}

LigacaoServidor::~LigacaoServidor() = default;

// The false keeps Qt from opening a closed connection during this lookup.
QSqlDatabase LigacaoServidor::driver() const { return QSqlDatabase::database(m_sessao.nome(), false); }

pg_conn* LigacaoServidor::pg() const { return ligacaoPg(driver().driver()); }

void LigacaoServidor::largaAntiga()
{
    m_vigia->esquece();
    m_guardadas.esqueceLigacao();
}

void LigacaoServidor::criaVigia(bool ampulheta) { m_vigia = std::make_unique<VigiaInstrucao>(ampulheta); }

void LigacaoServidor::arma(pg_conn* conn, int limite) { m_vigia->arma(conn, limite); }

void LigacaoServidor::desarma() { notaVigia(int(m_vigia->desarma())); }

void LigacaoServidor::notaVigia(int fim)
{
    m_semResposta = VigiaInstrucao::Fim(fim) != VigiaInstrucao::Fim::Respondida;
    // Only a cut marks the connection lost; another end leaves m_perdida as it was, and refeita is
    // what clears it.
    if (VigiaInstrucao::Fim(fim) == VigiaInstrucao::Fim::Cortada)
        m_perdida = true;
}

bool LigacaoServidor::execVigiado(QSqlQuery& q, const QString& texto, int limite)
{
    arma(ligacaoPg(q.driver()), limite);
    const bool feita = q.exec(texto);
    desarma();
    return feita;
}

void LigacaoServidor::retemInicio(bool recusado) noexcept
{
    m_inicio = Inicio::Retido;
    m_retidoRecusado = recusado;
}

bool LigacaoServidor::tomaRetido() noexcept
{
    m_inicio = Inicio::Enviado;
    return std::exchange(m_retidoRecusado, false);
}

void LigacaoServidor::inicioPorEnviar(QStringList textos)
{
    m_porEnviar = std::move(textos);
    m_inicio = m_porEnviar.isEmpty() ? Inicio::Enviado : Inicio::PorEnviar;
}

void LigacaoServidor::juntaAoInicio(const QString& sql) { m_porEnviar << sql; }

QStringList LigacaoServidor::tomaPorEnviar()
{
    if (m_inicio != Inicio::PorEnviar)
        return {};
    // Marked sent before the message goes, so a caller whose message fails needs these texts to
    // begin the read again.
    m_inicio = Inicio::Enviado;
    return std::exchange(m_porEnviar, {});
}

void LigacaoServidor::inicioNaFila() noexcept
{
    m_inicio = Inicio::NaFila;
    // Emptied here, so a refusal, an id or later statements must be noted after this call.
    m_naFila = {};
}

void LigacaoServidor::depoisDoInicio(const QList<Db::Comando>& instrucoes)
{
    if (m_inicio == Inicio::NaFila)
        m_naFila.depois += instrucoes;
}

void LigacaoServidor::inicioRecusado() noexcept { m_naFila.recusado = true; }

void LigacaoServidor::idDoInicio(qint64 id) noexcept { m_naFila.id = id; }

std::optional<LigacaoServidor::InicioNaFila> LigacaoServidor::tomaNaFila()
{
    if (m_inicio != Inicio::NaFila)
        return std::nullopt;
    m_inicio = Inicio::Enviado;
    return std::exchange(m_naFila, {});
}

void LigacaoServidor::transaccaoAcabada() noexcept
{
    m_inicio = Inicio::Enviado;
    m_retidoRecusado = false;
    m_porEnviar.clear();
    m_naFila = {};
    m_deLeitura = false;
    m_id = 0;
}
