/*
 * Gives back no tables; tabelasManutencao is an empty list here.
 */
#include "platform/Schema.h"

namespace Schema {

QList<Tabela> tabelasManutencao()
{
    return {};
}

}
