/*
 * Declares neither stored nor temporary tables: tabelasRelatorios returns an empty list.
 */
#include "platform/Schema.h"

namespace Schema {

QList<Tabela> tabelasRelatorios()
{
    return {};
}

}
