/*
 * Supplies one table, utilizadores, indexed twice: Codigo is unique and compared without regard to
 * case, while PassMov may repeat, so a search by it can find several rows.
 */
#include "platform/loja/Schema.h"

namespace Schema {

QList<Tabela> tabelasShell()
{
    Tabela u;
    u.nome = QStringLiteral("utilizadores");
    u.campos = {texto(QStringLiteral("Codigo"), 2, true),
                texto(QStringLiteral("Login"), 20),
                texto(QStringLiteral("Password"), 20),
                texto(QStringLiteral("PassMov"), 3),
                inteiro(QStringLiteral("Acessos"))};
    u.indices = {{QStringLiteral("utilizadores_c"), {QStringLiteral("Codigo")}, true},
                 {QStringLiteral("utilizadores_m"), {QStringLiteral("PassMov")}, false}};
    return {u};
}

}
