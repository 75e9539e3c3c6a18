/*
 * Returns an empty list, so tabelasMovimentos brings no tables here.
 */
#include "platform/Schema.h"

namespace Schema {

QList<Tabela> tabelasMovimentos()
{
    return {};
}

}
