#pragma once
// Reading a listing back from the preview file, page by page.
#include "report/FicheiroImp.h"
#include "report/Impressao.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace preview {

struct Item {
    int tipo, y, x;
    QString texto;
};

// One page of the preview file: its texts (trimmed) and lines.
inline QList<Item> pagina(int p)
{
    const EstadoImpressao& e = estadoImpressao();
    QList<Item> out;
    if (p < 1 || p > e.TotalPaginas || e.FimPagina[p] < e.InicioPagina[p])
        return out;
    QFile f(caminhoFicheiroImp());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const RegistoImp& r : leRegistos(f, e.InicioPagina[p], e.FimPagina[p])) {
        if (r.tipoReg() == RegistoImp::Linha)
            out.append({RegistoImp::Linha, r.y1(), r.x1(), {}});
        else
            out.append({r.tipoReg(), r.y(), r.x(), r.texto().trimmed()});
    }
    return out;
}

// The texts printed at depth y, left to right, as "text@x".
inline QStringList textosEm(const QList<Item>& pag, int y)
{
    QList<Item> sel;
    for (const Item& i : pag)
        if (i.tipo == RegistoImp::Texto && i.y == y)
            sel << i;
    std::stable_sort(sel.begin(), sel.end(), [](const Item& a, const Item& b) { return a.x < b.x; });
    QStringList out;
    for (const Item& i : sel)
        out << QStringLiteral("%1@%2").arg(i.texto).arg(i.x);
    return out;
}

inline bool temLinhaEm(const QList<Item>& pag, int y)
{
    for (const Item& i : pag)
        if (i.tipo == RegistoImp::Linha && i.y == y)
            return true;
    return false;
}

}
