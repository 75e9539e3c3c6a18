/*
 * Adds nothing to a schema: the list from tabelasPlaneador is empty.
 */
#include "platform/Schema.h"

namespace Schema {

QList<Tabela> tabelasPlaneador()
{
    return {};
}

}
