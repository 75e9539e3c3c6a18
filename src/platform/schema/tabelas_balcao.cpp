/*
 * Supplies an empty list, so tabelasBalcao adds no tables here.
 */
#include "platform/Schema.h"

namespace Schema {

QList<Tabela> tabelasBalcao()
{
    return {};
}

}
