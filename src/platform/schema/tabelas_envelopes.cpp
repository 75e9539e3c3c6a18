/*
 * The list is empty: tabelasEnvelopes adds no tables of its own.
 */
#include "platform/Schema.h"

namespace Schema {

QList<Tabela> tabelasEnvelopes()
{
    return {};
}

}
