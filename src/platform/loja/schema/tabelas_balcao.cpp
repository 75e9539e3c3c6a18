/*
 * Declares no tables of its own, so buildAll() appends an empty list here.
 */
#include "platform/loja/Schema.h"

namespace Schema {

QList<Tabela> tabelasBalcao()
{
    return {};
}

}
