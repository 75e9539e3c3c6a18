#include "maintenance/WCheck.h"

#include "platform/DriveMap.h"
#include "platform/Sessao.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
int g_intervalo = 2000;

QLabel* aviso(const QString& texto, const QString& nome, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignCenter);
    QFont letra(QStringLiteral("MS Sans Serif"));
    letra.setPointSize(24);
    letra.setBold(true);
    l->setFont(letra);
    l->setStyleSheet(QStringLiteral("color: #ff0000;"));
    return l;
}
}

void WCheck::setIntervalo(int ms) { g_intervalo = ms; }

QString WCheck::caminhoConfirmacao()
{
    return DriveMap::localPath(QStringLiteral("f:\\") + sessao().NomePosto.trimmed() + QStringLiteral(".nor"));
}

WCheck::WCheck(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WCheck"));
    setWindowTitle(QStringLiteral("!"));
    // No control box, no minimise or maximise: nothing for the user to close.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowState(Qt::WindowFullScreen);
    setModal(true);

    Label1 = aviso(QStringLiteral("Aguarde Por Favor !!"), QStringLiteral("Label1"), this);
    Label2 = aviso(QStringLiteral("Acerto de Stock em Execução"), QStringLiteral("Label2"), this);
    auto* v = new QVBoxLayout(this);
    v->addStretch(1);
    v->addWidget(Label1);
    v->addStretch(1);
    v->addWidget(Label2);
    v->addStretch(2);

    m_estado = 1;
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(g_intervalo);
    connect(Timer1, &QTimer::timeout, this, &WCheck::verifica);
    Timer1->start();
}

// The acknowledgement: the station's file, created empty when missing and left
// untouched when it is there. Made once per showing; a failure is tried again
// at the next activation.
void WCheck::confirma()
{
    if (m_estado != 1)
        return;
    QFile f(caminhoConfirmacao());
    if (!f.open(QIODevice::ReadWrite))
        return;
    f.close();
    m_estado = 2;
}

void WCheck::verifica()
{
    // A search that fails (drive not reachable) counts as a flag that is gone.
    if (!DriveMap::existeFicheiro(QString::fromLatin1(DriveMap::BandeiraAcerto))) {
        m_aFechar = true;
        done(QDialog::Accepted);
    }
}

void WCheck::done(int r)
{
    if (!m_aFechar)
        return;
    Timer1->stop();
    QFile::remove(caminhoConfirmacao());  // a missing file or drive is no matter
    QDialog::done(r);
}

void WCheck::reject()
{
    // Esc and the window system's close do nothing here.
}

void WCheck::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        confirma();
    QDialog::changeEvent(e);
}

void WCheck::closeEvent(QCloseEvent* e)
{
    if (!m_aFechar) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void WCheck::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}
