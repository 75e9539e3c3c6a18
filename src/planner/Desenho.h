#pragma once
// The planner's windows keep the places and letters they were drawn with:
// places in twips, grown with the program's font so that every text still
// reads whole (15 twips a pixel for the narrow font they were drawn for),
// MS Sans Serif.
#include "common/Larguras.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>

namespace Desenho {

// A length drawn in twips, in pixels of the program's font.
inline int px(int t) { return twips(t, QFontMetrics(QApplication::font())); }

inline void lugar(QWidget* w, int x, int y, int l, int a) { w->setGeometry(px(x), px(y), px(l), px(a)); }

inline QFont letra(double pontos, bool negrito = true)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

}
