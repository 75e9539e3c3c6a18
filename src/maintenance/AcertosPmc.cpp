/*
 * Builds a small window whose four buttons each start one repair job through CorreComProgresso,
 * the work itself being done in AcertosCustos and AcertosVendas. The jobs feed one another through
 * the stored costs: movProP reads what envelopes and recalculaMolduras write, and actualizaHist
 * reads the sale lines' costs that movProP writes. A full repair therefore runs in that order.
 */
#include "maintenance/AcertosPmc.h"

#include "common/Controlos.h"
#include "common/TrataErro.h"
#include "maintenance/AcertosCustos.h"
#include "maintenance/AcertosVendas.h"
#include "maintenance/JanelaProgresso.h"

#include <QGridLayout>
#include <QPointer>
#include <QPushButton>

using namespace AcertosCustos;
using namespace AcertosVendas;

void AcertosPmc::abre()
{
    static QPointer<AcertosPmc> aberta;
    // The QPointer turns null when closing deletes the window, so the next call builds a new one
    // and reads the orders again.
    if (!aberta) {
        aberta = new AcertosPmc;
        aberta->setAttribute(Qt::WA_DeleteOnClose);
    }
    aberta->show();
    aberta->raise();
    aberta->activateWindow();
}

AcertosPmc::AcertosPmc(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AcertosPmc"));
    setWindowTitle(QStringLiteral("Form1"));
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("ENVELOPES"), this);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Molduras"), this);
    Command3 = botao(QStringLiteral("Command3"), QStringLiteral("MovPro tipo(P)"), this);
    Command4 = botao(QStringLiteral("Command4"), QStringLiteral("Actualiza Hist"), this);
    auto* g = new QGridLayout(this);
    g->addWidget(Command4, 0, 0);
    g->addWidget(Command1, 0, 2);
    g->addWidget(Command2, 1, 2);
    g->addWidget(Command3, 2, 2);
    g->setColumnMinimumWidth(1, 60);
    g->setRowStretch(3, 1);
    connect(Command1, &QPushButton::clicked, this, &AcertosPmc::envelopes);
    connect(Command2, &QPushButton::clicked, this, &AcertosPmc::recalculaMolduras);
    connect(Command3, &QPushButton::clicked, this, &AcertosPmc::movProP);
    connect(Command4, &QPushButton::clicked, this, &AcertosPmc::actualizaHist);

    // the list is taken once: an order made ready later waits for the next
    // opening; unread (told), the orders' repair is not offered, which would
    // run over none and end as done
    if (!tenta([this] { m_molduras = MoldurasProntas(); }))
        Command2->setEnabled(false);
}

void AcertosPmc::envelopes()
{
    CorreComProgresso(QStringLiteral("ENVELOPES"), [](const AvisoCusto& aviso, const Progresso& p) { RecalculaEnvelopes(aviso, p); }, this);
}

void AcertosPmc::recalculaMolduras()
{
    // The list is not read again between clicks, so a second run is given the same orders, even
    // those invoiced since.
    CorreComProgresso(
        QStringLiteral("Molduras"),
        [this](const AvisoCusto& aviso, const Progresso& p) { RecalculaMolduras(m_molduras, aviso, p); }, this);
}

void AcertosPmc::movProP()
{
    // No notices here: a line whose product, envelope or order is not found keeps its cost. A
    // found cost of 10.00 becomes 11.20 before rounding.
    CorreComProgresso(QStringLiteral("MovPro tipo(P)"), [](const AvisoCusto&, const Progresso& p) { AcertoMovPro(p); }, this);
}

void AcertosPmc::actualizaHist()
{
    CorreComProgresso(QStringLiteral("Actualiza Hist"),
                      [](const AvisoCusto& aviso, const Progresso& p) { ActualizaHist(aviso, p); }, this);
}
