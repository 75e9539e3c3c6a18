#include "support/VigiaCaixas.h"

#include "common/Mensagens.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {
// Looks at every window as it shows: one that keeps the clerk from the rest
// of the program (a dialog's exec, a question box, an application-modal
// preview) waits for him.
class Vigia : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && w->isModal())
                vigiaCaixa(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ')
                           + w->objectName() + QLatin1Char('|') + w->windowTitle());
        }
        return false;
    }
};
}

void vigiaJanelasModais()
{
    instalaVigiaCaixas();
    static Vigia vigia;
    qApp->installEventFilter(&vigia);
}
