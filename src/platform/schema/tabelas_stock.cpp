/*
 * Describes no stock tables, so tabelasStock returns an empty list.
 */
#include "platform/Schema.h"

namespace Schema {

QList<Tabela> tabelasStock()
{
    return {};
}

}
