#pragma once
// The lines of a photo envelope: an envelope is every row of `envelopes` with
// one number, each a product or a kit (with its components in `envlinkit`).
// A general-product line ("G") posts its output from the envelope warehouse
// when it is added, and takes it back when it is deleted.
#include "envelopes/Series.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace Envelopes {

// An envelope number as it is stored: its plain decimal digits, without
// leading zeros or blanks ("000123" and " 123" are "123"). Text that is not
// a number is only trimmed.
QString TextoNumeroEnvelope(const QString& numero);

struct NovaLinha {
    QString numero;     // as typed: stored through TextoNumeroEnvelope
    QDate data;
    QString produto;    // a product code, or a kit code on a kit line
    QString descricao;
    double quant = 0;
    Currency punit;
    Currency pmc;       // the product's average cost (a kit's comes from its components)
    QString obs;
    bool kit = false;
    bool geral = false; // a general-product line
};

// Adds the line in one transaction: the row, a kit's components (each kit
// row's quantity times the line's) and the kit line's cost as the plain sum
// of the components' costs, a general product's output from `envarma`. A kit
// with no components is a failure, and so is a line without a valid date. Gives the new row's record. Throws Erro.
qint64 AdicionaLinha(const NovaLinha& l);

// Deletes the row `record` in one transaction: a kit line's components (this
// number and record only), a general-product line's output taken back, then
// the row. A row already gone deletes nothing. Throws Erro.
void EliminaLinha(qint64 record);

struct LinhaEnvelope {
    QString produto, descricao, obs, processado;
    double quant = 0;
    Currency punit;
    qint64 record = 0;
    bool facturado = false;
};
struct LinhasEnvelope {
    QList<LinhaEnvelope> linhas;  // in record order
    Currency total;               // the sum of unit price x quantity
};
// The rows of the number, compared as stored text. Throws Erro.
LinhasEnvelope LeLinhas(const QString& numero);

// The row of the number in the series of the grid letter ("D" daily, "A"
// previous) takes colour `cor`, and with `encerrado` the used mark too, in
// the caller's transaction: the rows changed (0 for a number without a row),
// nothing for another letter. Throws Erro.
std::optional<int> MarcaNumero(const QString& grelha, const QString& numero, int cor, bool encerrado);

// The number's colour in the series of the grid letter ("D" daily, "A"
// previous; another letter touches nothing), in one transaction. False when
// nothing was recoloured. Throws Erro.
bool PintaNumero(const QString& grelha, const QString& numero, int cor);

}
