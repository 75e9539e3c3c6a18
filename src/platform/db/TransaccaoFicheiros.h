#pragma once
// The transaction on the folder's files: the outermost waits for the
// station's turn in the folder's queue (FilaEscrita), then takes the write
// lock of the main file alone; a side file joins when written. A
// transaction the engine undid on a failure (a full disk, an I/O error) is
// found by trying to begin another.
#include "platform/FilaEscrita.h"
#include "platform/db/DbTransaccao.h"

#include <memory>

class LigacaoFicheiros;

class TransaccaoFicheiros final : public DbTransaccao {
public:
    TransaccaoFicheiros(PartesDb& p, LigacaoFicheiros& l, EstadoTransaccao& estado);
    ~TransaccaoFicheiros() override;
    void verifica(const Erro& falha) override;

private:
    void comeca(Inicio& inicio) override;
    void confirma() override;
    void desfaz(QSqlQuery& q) override;

    LigacaoFicheiros& m_lig;
    // The station's turn in the folder's queue, held by the outermost transaction.
    std::unique_ptr<FilaEscrita::Vez> m_vez;
};
