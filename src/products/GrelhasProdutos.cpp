/*
 * Shows one column of a grid as amounts: ModeloMontantes takes that column's value from the base
 * model's tooltip role and leaves other columns and roles to the base.
 */
#include "products/GrelhasProdutos.h"

#include "common/Valor.h"
#include "platform/Currency.h"

namespace Produtos {

QString montanteGrelha(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    return FormataCampo(Currency::fromDb(v), 1, 2, QStringLiteral("."), QStringLiteral(",")).trimmed();
}

QVariant ModeloMontantes::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == m_coluna && role == Qt::DisplayRole)
        return montanteGrelha(ModeloLinhas::data(index, Qt::ToolTipRole));
    return ModeloLinhas::data(index, role);
}

}
