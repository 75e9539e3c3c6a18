/*
 * Describes no customer or supplier tables: tabelasParceiros returns an empty list.
 */
#include "platform/Schema.h"

namespace Schema {

QList<Tabela> tabelasParceiros()
{
    return {};
}

}
