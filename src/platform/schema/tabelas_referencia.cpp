/*
 * The list returned by tabelasReferencia is empty, with no rows seeded.
 */
#include "platform/Schema.h"

namespace Schema {

QList<Tabela> tabelasReferencia()
{
    return {};
}

}
