#pragma once
// The documents a salvage left incomplete: a counter or supplier invoice that
// kept its header and lost lines (or the reverse), a frame order that lost its
// header or lines, an envelope that lost lines or a kit's components. Found
// from the rows kept and from what the damaged file's indexes still told of
// the rows lost; nothing is made up to fill them, the shop posts them again.
#include "platform/Salvamento.h"

#include <QList>
#include <QString>

struct DocumentoIncompleto {
    QString tipo;    // the movement type ("FT"), "Moldura" or "Envelope"
    QString numero;
    QString data;    // "yyyy-mm-dd", empty when nothing tells it
    QString falta;   // "Cabeçalho", "Linhas", "2 Linhas", "Cabeçalho e 2 Linhas", "Componentes do kit"
    bool operator==(const DocumentoIncompleto&) const = default;
};

// Looks at the main file as it is open now, after its salvage gave `r`.
// In type, number order. Throws Erro.
QList<DocumentoIncompleto> documentosIncompletos(const Salvamento::Resultado& r);

// "Documento incompleto: FT 0000000012 de 01-03-2026: falta Cabeçalho".
QString textoIncompleto(const DocumentoIncompleto& d);
