#include "common/SubJanela.h"

#include "common/Janelas.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <utility>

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

bool activa(const QWidget* janela)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget()))
        return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    return janela->isActiveWindow();
}

bool avisoNaFrente()
{
    for (const QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w->property(PropAviso).toBool())
            return true;
    return false;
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
        auto deixadaPorAviso = std::make_shared<bool>(false);
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, janela,
                         [janela, accao, deixadaPorAviso](Qt::WindowStates antes, Qt::WindowStates agora) {
                             if ((antes & Qt::WindowActive) && !(agora & Qt::WindowActive))
                                 *deixadaPorAviso = avisoNaFrente();
                             if (!(antes & Qt::WindowActive) && (agora & Qt::WindowActive)
                                 && !std::exchange(*deixadaPorAviso, false)) {
                                 QPointer<QWidget> eu(janela);
                                 // not when another window has come forward since:
                                 // its steps would take the focus from it
                                 QTimer::singleShot(0, janela, [eu, accao] {
                                     if (eu && activa(eu))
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

// ---------------------------------------------------------------- the base

SubJanela::SubJanela(QWidget* parent) : QWidget(parent)
{
    // fixed border, no minimise, maximise or close box until the child says otherwise
    ajustaMoldura();
}

void SubJanela::fecha() { Janelas::fechaJanela(this); }

void SubJanela::setMoldura(Moldura m)
{
    m_moldura = m;
    if (m == Moldura::DaArea)
        setWindowFlags(parentWidget() ? Qt::Widget : Qt::Window);  // as built, before any frame was chosen
    else
        ajustaMoldura();
}

void SubJanela::ajustaMoldura()
{
    // changing the flags of a window is itself a change of parent
    if (m_aAjustar || m_moldura == Moldura::DaArea)
        return;
    m_aAjustar = true;
    Janelas::ajustaSubJanela(this, m_moldura == Moldura::FixaComFechar ? Qt::WindowFlags(Qt::WindowCloseButtonHint)
                                                                       : Qt::WindowFlags());
    m_aAjustar = false;
}

void SubJanela::aceitaBotaoDireitoEm(QWidget* superficie)
{
    m_superficies.append(superficie);
    superficie->installEventFilter(this);
}

void SubJanela::activa()
{
    if (m_aActivar)
        return;
    m_aActivar = true;
    if (m_lugar == Lugar::Maximizada) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            if (!sub->isMaximized())
                sub->showMaximized();
        } else if (isWindow() && !isMaximized()) {
            showMaximized();
        }
    }
    activada();
    m_aActivar = false;
}

bool SubJanela::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange)
        ajustaMoldura();
    // The main window activated again (a question closed, another window
    // left) sends every child its activation: only the active child takes
    // it, so that the steps of another one never take the focus away from
    // the clerk; and not when it was left for a notice (avisoNaFrente).
    if (e->type() == QEvent::WindowDeactivate)
        m_deixadaPorAviso = Janelas::avisoNaFrente();
    if (e->type() == QEvent::WindowActivate && m_activacao != Activacao::Nenhuma && Janelas::activa(this)
        && !std::exchange(m_deixadaPorAviso, false)) {
        QPointer<SubJanela> eu(this);
        QTimer::singleShot(0, this, [eu] {
            if (eu && Janelas::activa(eu))
                eu->activa();
        });
    }
    return QWidget::event(e);
}

bool SubJanela::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress && m_superficies.contains(o)) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            Janelas::MostraBDireito(m->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void SubJanela::mousePressEvent(QMouseEvent* e)
{
    // only on the window's own surface, not on one of its controls
    if (m_botaoDireito == BotaoDireito::Superficie && e->button() == Qt::RightButton &&
        !childAt(e->position().toPoint()))
        Janelas::MostraBDireito(e->globalPosition().toPoint());
    QWidget::mousePressEvent(e);
}

void SubJanela::contextMenuEvent(QContextMenuEvent* e)
{
    if (m_botaoDireito == BotaoDireito::Menu)
        Janelas::MostraBDireito(e->globalPos());
    else
        QWidget::contextMenuEvent(e);
}

void SubJanela::showEvent(QShowEvent* e)
{
    if (m_lugar == Lugar::CantoLivre) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->move(0, 0);
    }
    QWidget::showEvent(e);
    if (m_colocada)
        return;
    m_colocada = true;
    if (m_lugar == Lugar::Canto) {
        Janelas::colocaNoCanto(this);
    } else if (m_lugar == Lugar::Maximizada) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->move(0, 0), sub->showMaximized();  // from the first moment, not at the next activation only
        else if (isWindow())
            QWidget::move(0, 0);
    }
    // the frame passes its activation on to the window
    if (m_activacao == Activacao::ACadaEAgora)
        Janelas::aoActivar(this, [this] { activa(); });
    else if (m_activacao == Activacao::ACada)
        Janelas::aCadaActivacao(this, [this] { activa(); });
    mostrada();
}
