#include "common/EHora.h"

#include "common/ControloEntrada.h"
#include "common/Hora.h"

EHora::EHora(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("EHora"));
    setMinimumHeight(AlturaMinimaControlo);
    saiAntesDosBotoes(this);
}

bool EHora::completa() { return CompletaHora(this); }

void EHora::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (saidaDoCampo(e))
        completa();
}
