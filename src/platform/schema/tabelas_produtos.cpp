/*
 * Describes no product tables; callers of tabelasProdutos get an empty list.
 */
#include "platform/Schema.h"

namespace Schema {

QList<Tabela> tabelasProdutos()
{
    return {};
}

}
