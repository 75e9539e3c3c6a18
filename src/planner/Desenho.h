#pragma once
// The planner's windows keep the places and letters they were drawn with:
// places in twips (15 to a pixel), MS Sans Serif.
#include <QFont>
#include <QWidget>

namespace Desenho {

inline void lugar(QWidget* w, int x, int y, int l, int a) { w->setGeometry(x / 15, y / 15, l / 15, a / 15); }

inline QFont letra(double pontos, bool negrito = true)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

}
