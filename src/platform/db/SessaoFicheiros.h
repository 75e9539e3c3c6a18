#pragma once
// The session on the folder's files: the main file opened with the side
// files attached, the engine's own wait for a lock another station holds
// (with the hourglass after a moment), the main file held alone through the
// engine's exclusive locking mode, and the mark of a move checked once the
// main file changed.
#include "platform/db/DbSessao.h"

#include <QString>

class LigacaoFicheiros;
#include <chrono>
#include <optional>
#include <utility>

class SessaoFicheiros final : public DbSessao {
public:
    SessaoFicheiros(PartesDb& p, LigacaoFicheiros& l, const QString& nome);

    // The files opened, their tables made sure of (VidaLoja::completa); the
    // error log's file made ready (preparaRegistoErros) once they are.
    void abre();
    void preparaRegistoErros();
    void fecha(bool limpa) noexcept override;
    bool corre(QSqlQuery& q, const QString& texto) override;
    Erro falha(const QSqlError& e) override;
    void fimEspera() noexcept override;
    void confereLeitura() override;
    bool haMarca(const QString& sql) override;
    bool leituraAberta() override;
    void nomeiaPosto() noexcept override;
    QStringList outrasSessoes() override;
    void preparaServidor() override;

private:
    void tomaExclusivoMotor() override;
    void largaExclusivoMotor() noexcept override;
    // The main file back to the normal locking mode, its lock given back.
    void largaTrinco() noexcept;
    // The engine's own wait for a lock another station holds (a read open
    // while this one commits, a commit while this one reads): as long as the
    // wait for the turn, with the same hourglass after a moment. A shorter
    // one refused a station whose turn had come, and a plain read behind it.
    static int esperaMotor(void* db, int vezes);
    void instalaEspera();

    LigacaoFicheiros& m_lig;
    std::chrono::steady_clock::time_point m_inicioEspera;
    bool m_ampulheta = false;
    // The main file's version at the last check of the mark of a move.
    unsigned m_versaoVista = 0;
    // The main file's schema version when the mark was last found missing,
    // and the statement that looked (haMarca).
    std::optional<std::pair<qint64, QString>> m_semMarca;
};
