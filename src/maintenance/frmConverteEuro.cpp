/*
 * Starts the conversion to euros and shows its progress in lblInfo. "Converter" runs
 * Conversoes::converteEuros, which reports its steps through a callback, and the window closes
 * once that call returns. "Cancelar" closes the window without converting; it cannot stop a run
 * under way.
 */
#include "maintenance/frmConverteEuro.h"

#include "common/Ampulheta.h"
#include "common/Controlos.h"
#include "maintenance/ConversaoEuros.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

frmConverteEuro::frmConverteEuro(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("frmConverteEuro"));
    setWindowTitle(QStringLiteral("Conversão de Valores em Euros"));
    setLugar(Lugar::Canto);

    Label1 = new QLabel(QStringLiteral("A conversão dos valores em euros , vai transformar todos os valores existentes "
                                       "no programa de escudos para euros."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignCenter);
    // Room for a long step text is kept from the start: the layout holds the window at its size
    // hint and would otherwise resize it as the texts change.
    lblInfo->setMinimumWidth(lblInfo->fontMetrics().horizontalAdvance(
        QStringLiteral("Convertendo Tabela (TabDivLinMold)    ")));
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Converter"), this);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Cancelar"), this);

    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(Label1);
    v->addWidget(lblInfo);
    auto* b = new QHBoxLayout;
    b->addWidget(Command1);
    b->addWidget(Command2);
    v->addLayout(b);
    // A word-wrapped label has no single natural width, so it is fixed at sixty average
    // characters, or at lblInfo's width if that is larger.
    Label1->setFixedWidth(std::max(lblInfo->minimumWidth(), Label1->fontMetrics().averageCharWidth() * 60));

    connect(Command1, &QPushButton::clicked, this, &frmConverteEuro::converter);
    connect(Command2, &QPushButton::clicked, this, [this] { fecha(); });
}

void frmConverteEuro::converter()
{
    {
        // the hourglass from the first step shown until the run ends
        std::optional<Ampulheta> ampulheta;
        // Whatever the call does before it reports its first step runs under the normal cursor.
        Conversoes::converteEuros([&](const QString& texto) {
            if (!ampulheta)
                ampulheta.emplace();
            // shown at once; no other event is handled while the run goes on
            lblInfo->setText(texto);
            lblInfo->repaint();
        });
    }
    // every way out of the run closes the window
    fecha();
}
