/*
 * Adjusts the frame, the corner position and the closing of a window, working on its MDI subwindow
 * when it sits in one and otherwise on the window itself.
 */
#include "tables/SubJanela.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace Tabelas {

void ajustaSubJanela(QWidget* janela)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget())) {
        // Changing the flags hides the widget, so a subwindow that was visible has to be shown
        // again.
        const bool visivel = sub->isVisible();
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        if (visivel)
            sub->show();
    } else if (janela->isWindow()) {
        janela->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
}

void colocaNoCanto(QWidget* janela)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget())) {
        sub->adjustSize();
        sub->setFixedSize(sub->size());
        sub->move(0, 0);
    } else if (janela->isWindow()) {
        janela->move(0, 0);
    }
}

void fechaJanela(QWidget* janela)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget()))
        sub->close();
    else
        janela->close();
}

}
