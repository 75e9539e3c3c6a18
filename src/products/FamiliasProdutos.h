#pragma once
// The product families (table fam_produto): the code proposal of a new
// family and the reorder control kinds. Their listing: products/ListaFamPro.h.
#include "janelas/TabelaReferencia.h"

#include <QString>
#include <QVariant>

namespace Produtos {

// Width of a family code.
constexpr int LarguraFamilia = 3;

// Who controls the reorder of the family's products, as stored in
// TipoEncomenda: "P" the products, "F" the family.
inline const QString ControlaProdutos = QStringLiteral("P");
inline const QString ControlaFamilia = QStringLiteral("F");

// The code proposed for a new family: the numeric value of the highest code
// (in text order) plus 1, unpadded; "1" for an empty table. Reads the table
// afresh, so families that other stations added count. Throws Erro.
QString propoeCodigoFamilia();

// The families as a reference table, in code order or in description order.
Tabelas::DescricaoTabela descricaoFamilias(bool porDescricao);

// The families as the edit cycle's record source: the rows read into memory,
// the proposal read afresh from the table (propoeCodigoFamilia), without moving.
class FonteFamilias : public Tabelas::TabelaReferencia {
public:
    FonteFamilias() : TabelaReferencia(descricaoFamilias(false)) {}
    QString propoeCodigo() override { return propoeCodigoFamilia(); }
    QString propostaGuardada() override { return propoeCodigoFamilia(); }
};

}
