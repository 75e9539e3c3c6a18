#pragma once
// The discount diary without windows: the one bound query of the movement
// lines with a discount value in a range of dates, and what its columns show.
#include <QString>
#include <QVariantList>

namespace RelCaixa {

struct ConsultaDescontos {
    QString sql;  // fields data, tipo, numero, cliente, nomep, afecta, desct, descv, utilizador, utilizador2
    QVariantList binds;
};
// The lines whose `descv` is not 0 dated from `dataIni` through `dataFim`
// ("yyyy-mm-dd"), by date, type, number and the order they were written in.
ConsultaDescontos consultaDescontos(const QString& dataIni, const QString& dataFim);

// A line is listed when its effect is a stock output ("S" first, capital).
inline bool eSaida(const QString& afecta) { return afecta.startsWith(QLatin1Char('S')); }

// The users who authorised a discount: the first, and "/" with the second
// when the second, trimmed, is not empty.
QString utilizadores(const QString& primeiro, const QString& segundo);

}
