/*
 * Completes a typed time when the field is left, or on request. completaHoraTexto reads the text
 * with the session's separator, and CompletaHora acts on its answer for any QLineEdit, not just an
 * EHora.
 */
#include "common/EHora.h"

#include "common/ControloEntrada.h"
#include "common/Hora.h"
#include "common/Mensagens.h"
#include "platform/Sessao.h"

#include <QCoreApplication>

EHora::EHora(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("EHora"));
    setMinimumHeight(AlturaMinimaControlo);
    soUmaLinha(this);
    saiAntesDosBotoes(this);
}

bool EHora::completa() { return CompletaHora(this); }

void EHora::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (saidaDoCampo(e))
        completa();
}

bool CompletaHora(QLineEdit* caixa)
{
    QString out;
    switch (completaHoraTexto(caixa->text(), sessao().SepHora, &out)) {
    case ResultadoHora::Vazio:
        return true;
    case ResultadoHora::Valida:
        caixa->setText(out);
        return true;
    case ResultadoHora::Invalida:
        break;
    }
    MsgBox(QStringLiteral("Hora Inválida!"), {}, Icone::Erro);
    caixa->clear();
    // Pending events are handled first, so a focus change among them cannot come after the
    // setFocus below.
    QCoreApplication::processEvents();
    caixa->setFocus();
    return false;
}
