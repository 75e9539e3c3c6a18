#pragma once
// The frame order ticket: three identical documents straight to the printer,
// portrait, on the paper kind chosen for the program. No widgets: the order
// window and the duplicates feed it their data.
#include "platform/Currency.h"

#include <QList>
#include <QString>

namespace Molduras {

struct LinhaTalao {
    QString produto;
    QString descricao;
    QString obs;
    bool aguarda = false;  // bold, and the notice at the foot
};

struct Talao {
    qint64 numero = 0;
    QString data;  // "dd-mm-yyyy"
    QString cliente;
    QString nome;
    QString morada;
    QString telefone;
    QString tipotrabalho;
    bool prazo = false;      // the deadline row
    QString dataentrega;     // "dd-mm-yyyy"
    Currency valorca;        // the budget row when above 0
    QList<LinhaTalao> linhas;
};

// Prints the ticket three times; false, nothing printed, when the
// letterhead could not be read (told).
bool ImprimeTalao(const Talao& t);

// The ticket of stored order `numero` (its lines in stored order), with the
// deadline and budget conditions `prazo` and `valorca` of the order on screen.
// Throws Erro (3167: no such order).
Talao talaoGuardado(qint64 numero, bool prazo, Currency valorca);
// Whether line `record` waits for material (false when it is not stored). Throws Erro.
bool linhaAguarda(qint64 record);

}
