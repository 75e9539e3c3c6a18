#include "platform/loja/Schema.h"

namespace Schema {

namespace {
// The documents a repair left incomplete, for their printed list: a table of
// the connection, filled by the repair that found them.
Tabela docIncompletos()
{
    Tabela t;
    t.temporaria = true;
    t.nome = QStringLiteral("docincompletos");
    t.campos = {texto(QStringLiteral("tipo")), texto(QStringLiteral("numero")), data(QStringLiteral("data")),
                texto(QStringLiteral("falta")), texto(QStringLiteral("resta"))};
    return t;
}
}

QList<Tabela> tabelasManutencao()
{
    return {docIncompletos()};
}

}
