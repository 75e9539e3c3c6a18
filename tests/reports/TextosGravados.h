#pragma once
// The texts a recorded listing printed at one depth of a page, left to right,
// each trimmed as "text@x": how the listing tests compare a printed line.
#include "report/GravadorImpressao.h"

#include <QStringList>
#include <algorithm>

inline QStringList textosEm(const GravadorImpressao& g, int pagina, int y)
{
    QList<std::pair<int, QString>> l;
    for (const GravadorImpressao::Item& i : g.daPagina(pagina))
        if (i.op.tipo == OperacaoImp::Texto && int(i.op.y) == y)
            l.append({int(i.op.x), i.op.texto.trimmed()});
    std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (const auto& [x, t] : l)
        out << QStringLiteral("%1@%2").arg(t).arg(x);
    return out;
}
