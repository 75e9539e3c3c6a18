#pragma once
// The documents a salvage left incomplete: a counter or supplier invoice that
// kept its header and lost lines (or the reverse), a frame order that lost its
// header or lines, an envelope that lost lines or a kit's components, and a
// sale, invoice or stock entry that lost its header and every line while
// other rows still name it (its cost history in the side file, the envelopes
// and frame orders marked as sold with it). Found from the rows kept and from
// what the damaged file's indexes still told of the rows lost; nothing is
// made up to fill them, the shop posts them again.
#include "platform/loja/Salvamento.h"

#include <QList>
#include <QString>

struct DocumentoIncompleto {
    QString tipo;    // the movement type ("FT"), "Moldura" or "Envelope"
    QString numero;
    QString data;    // "yyyy-mm-dd", empty when nothing tells it
    QString falta;   // "Cabeçalho", "Linhas", "2 Linhas", "Cabeçalho e 2 Linhas", "Componentes do kit"
    // What still names a document lost whole: "8 registos do histórico de
    // custos e o envelope 1012"; empty otherwise.
    QString resta = {};
    bool operator==(const DocumentoIncompleto&) const = default;
};

// Looks at the main file as it is open now, after its salvage gave `r`.
// In type, number order. Throws Erro.
QList<DocumentoIncompleto> documentosIncompletos(const Salvamento::Resultado& r);

// "Documento incompleto: FT 0000000012 de 01-03-2026: falta Cabeçalho", and
// "; resta 8 registos do histórico de custos" after it when something names it.
QString textoIncompleto(const DocumentoIncompleto& d);
