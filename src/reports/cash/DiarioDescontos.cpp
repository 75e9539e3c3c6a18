/*
 * Builds the discount diary's query and joins the names of the users behind a discount. A null
 * descv fails the "<> 0" test, so such lines stay out.
 */
#include "reports/cash/DiarioDescontos.h"

#include "platform/Sql.h"

namespace RelCaixa {

ConsultaDescontos consultaDescontos(const QString& dataIni, const QString& dataFim)
{
    ConsultaDescontos c;
    c.sql = QStringLiteral("select data, tipo, numero, cliente, nomep, afecta, desct, descv, utilizador, utilizador2 "
                           "from %1 where descv <> 0 and data >= ? and data <= ? order by data, tipo, numero, rowid")
                .arg(Sql::nome(QStringLiteral("movpro")));
    c.binds << dataIni << dataFim;
    return c;
}

QString utilizadores(const QString& primeiro, const QString& segundo)
{
    // Trimming serves the test only: "ana" and " rui" give "ana/ rui".
    return segundo.trimmed().isEmpty() ? primeiro : primeiro + QLatin1Char('/') + segundo;
}

}
