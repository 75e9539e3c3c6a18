#pragma once
// The recomputation of stored costs from the products' current average
// costs: the envelope lines and their kit components, the lines and totals of
// the frame orders ready to invoice, and the check of the composite products'
// average cost against their components. Logic without windows: AcertosPmc
// and WVePmcComp are thin over it.
//
// A job runs in one transaction. The notices it meets are handed to its
// `aviso` and shown by the caller once the job has ended (CorreTrabalho), so
// that no box waits for a click while the shop's files are locked.
#include "platform/Currency.h"
#include "stock/Custos.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace AcertosCustos {

// How far a job has gone: `feito` of `total` (lines or orders).
using Progresso = std::function<void(qint64 feito, qint64 total)>;

// Runs a job: its notices are gathered and shown after it ends, each text
// once in the order first met; a failure is reported through TrataErro (the
// job's transaction rolled back). True when the job ran to its end.
bool CorreTrabalho(const std::function<void(const AvisoCusto& aviso)>& trabalho);

// The cost of a product: the composite rule of CustoComposto (one level, a
// missing component told and counted 0), its own average cost otherwise, 0
// for a product that does not exist.
Currency PmcComposto(const QString& produto, const AvisoCusto& aviso);

// Re-costs the lines of envelope `numero`, by `record`: an ordinary line
// takes PmcComposto of its product; a kit line whose kit cost (the kit's
// components, quantity x cost) differs from its own takes it, and its kit
// components then take their products' average cost. Only what differs is
// written; the rows written. An envelope without lines is told.
int RecalculaPmcEnvelope(const QString& numero, const AvisoCusto& aviso);
// "ENVELOPES": every envelope, in one transaction. The rows written. Throws Erro.
int RecalculaEnvelopes(const AvisoCusto& aviso, const Progresso& progresso = {});

// The frame orders ready and not invoiced, by number: the list "Molduras" walks.
QList<qint64> MoldurasProntas();
// Re-costs the lines of frame order `numero`: a product line takes the
// product's average cost (0 when missing), a configuration line the sum of
// its components, quantity x cost; when a line changed, the order's total
// cost becomes the sum of quantity x cost of its lines. An order without
// lines is told. The rows written.
int RecalculaCustoMoldura(qint64 numero, const AvisoCusto& aviso);
// "Molduras": the orders of `numeros`, in one transaction. The rows written. Throws Erro.
int RecalculaMolduras(const QList<qint64>& numeros, const AvisoCusto& aviso, const Progresso& progresso = {});

// One composite product of the check.
struct LinhaComposto {
    QString codigo;
    QString nome;
    Currency pmc;   // its stored average cost
    Currency soma;  // its components' costs, quantity x cost
    bool semComposicao = false;
    bool difere() const { return pmc != soma; }
};
// The products marked composite, by code, with the sums of their
// compositions; a component missing from the product file is told ("Não
// encontro o produto de composicao" and its code) once for each composition
// row and counts 0. Throws Erro.
QList<LinhaComposto> VerificaCompostos(const AvisoCusto& aviso);

// An amount as plain text: "." for the decimal point, up to four places, no
// trailing zeros ("7.27", "0", "-1.5").
QString TextoValor(Currency v);

}
