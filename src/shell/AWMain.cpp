#include "shell/AWMain.h"

#include <QCloseEvent>
#include <QMdiArea>

AWMain::AWMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("AWMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Lumora Pro Ver 2.0     KORA  7 Lda. (EUROS)"));
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
}

void AWMain::closeEvent(QCloseEvent* e)
{
    m_mdi->closeAllSubWindows();
    e->accept();
    Q_EMIT terminouSessao();
}
