#pragma once
// Rows written straight into a master file's table by the tests.
#include "platform/Db.h"

#include <QStringList>
#include <QVariantMap>

namespace FichasTeste {

// One row of `tabela` with its code, its name and any other fields given.
inline void insereRegisto(const QString& tabela, const QString& codigo, const QString& nome,
                          const QVariantMap& outros = {})
{
    QStringList nomes{QStringLiteral("CODIGO"), QStringLiteral("NOME")};
    QStringList marcas{QStringLiteral("?"), QStringLiteral("?")};
    QVariantList valores{codigo, nome};
    for (auto it = outros.cbegin(); it != outros.cend(); ++it) {
        nomes << it.key();
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    db().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(tabela, nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
              valores);
}

}
