#include "common/SubJanela.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace Janelas {

void ajustaSubJanela(QWidget* janela, Qt::WindowFlags extra)
{
    const Qt::WindowFlags f = Qt::CustomizeWindowHint | Qt::WindowTitleHint | extra;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget())) {
        const bool visivel = sub->isVisible();
        sub->setWindowFlags(Qt::SubWindow | f);
        if (visivel)
            sub->show();
    } else if (janela->isWindow()) {
        janela->setWindowFlags(Qt::Window | f);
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

void Janelas::aCadaActivacao(QWidget* janela, std::function<void()> accao)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget())) {
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, janela,
                         [janela, accao](Qt::WindowStates antes, Qt::WindowStates agora) {
                             if (!(antes & Qt::WindowActive) && (agora & Qt::WindowActive)) {
                                 QPointer<QWidget> eu(janela);
                                 QTimer::singleShot(0, janela, [eu, accao] {
                                     if (eu)
                                         accao();
                                 });
                             }
                         });
    }
}

void Janelas::aoActivar(QWidget* janela, std::function<void()> accao)
{
    aCadaActivacao(janela, accao);
    accao();
}
