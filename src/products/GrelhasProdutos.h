#pragma once
// Pieces the kit and promotion windows share: their buttons, read-only
// grids whose selection follows the current row, and grid columns of amounts
// shown "#,###,##0.00".
#include "common/Controlos.h"
#include "janelas/JanelaTabela.h"

namespace Produtos {

using ::botao;
using ::grelhaLeitura;
using ::mostraLinha;

// An amount as "#,###,##0.00" (groups of three with ",", two decimals with
// "."); a missing value shows empty.
QString montanteGrelha(const QVariant& v);

// The rows read into memory, the column `colunaMontante` as an amount.
class ModeloMontantes : public Tabelas::ModeloLinhas {
public:
    ModeloMontantes(const Tabelas::TabelaReferencia* dados, QList<Tabelas::ColunaGrelha> colunas, int colunaMontante,
                    QObject* parent)
        : ModeloLinhas(dados, std::move(colunas), parent), m_coluna(colunaMontante)
    {
    }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int m_coluna;
};

}
