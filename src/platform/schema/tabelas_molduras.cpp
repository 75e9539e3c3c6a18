/*
 * No table is described here, and tabelasMolduras returns an empty list.
 */
#include "platform/Schema.h"

namespace Schema {

QList<Tabela> tabelasMolduras()
{
    return {};
}

}
