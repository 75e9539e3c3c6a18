#pragma once
// The general settings (`configura`) and the company letterhead (`Firma`),
// one row each. Every call reads the row afresh: nothing is kept in memory, so
// a change saved on one station is seen at the next read on every other.
// Field names are compared without regard to case; a name that is not a field
// of the table throws Erro 3265, as does a database failure (its own number).
#include "platform/Currency.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Configura {
// The whole row as it is now (empty record when the row is missing).
QSqlRecord registo();
// One field as stored (invalid when the row is missing).
QVariant campo(const QString& nome);
// A text field; empty when empty or missing.
QString texto(const QString& nome);
// Several text fields, in the order asked, read in one statement: what
// texto() gives for each.
QStringList textos(const QStringList& nomes);
// The read textos() makes, for a posting that sends it with its other first
// reads; and what textos() gives of the row it gave (`linha`, empty for
// none) for its `n` fields.
QString leituraTextos(const QStringList& nomes);
QStringList textosLidos(const QVariantList& linha, qsizetype n);
// A number field read as money; 0 when empty.
Currency moeda(const QString& nome);
// A number field; 0 when empty.
double numero(const QString& nome);
// The last date used at the counter, whichever of its two stored forms
// ("yyyy-mm-dd" or "dd-mm-yyyy") it holds; an invalid date when empty.
QDate ultDatFact();
}

namespace Firma {
QSqlRecord registo();
// Letterhead line 1..7 (`L1`..`L7`); empty when empty.
QString linha(int n);
}
