#pragma once
// A bound value as the server is given it: written into a statement as a
// literal, or sent beside a prepared one as a parameter; the same text
// either way, so that the server reads it as the type its place asks.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace ValoresPg {

// A bound value as the server is given it: its text, which the server reads
// as the type its place asks (a number into a number field, a text into a
// text), so a value reads back the same as from the files; nothing for a
// missing one. Written into the statement as a literal, or sent beside a
// prepared one as a parameter of no stated type: the same text either way.
std::optional<QString> textoValor(const QVariant& v);

// A bound value as a literal of the statement: its text quoted.
QString literal(const QVariant& v);

// `sql` with each "?" outside quotes and comments, as far as `valores` of
// them, replaced by what `marca` gives for its place (from 0).
QString comMarcas(const QString& sql, qsizetype valores, const std::function<QString(qsizetype)>& marca);

// `sql` with each "?" replaced by its value.
QString comValores(const QString& sql, const QVariantList& binds);

// The values as a prepared statement's parameters: each one's text (kept in
// `textos`), null for a missing one.
std::vector<const char*> parametros(const QVariantList& binds, std::vector<QByteArray>& textos);

}
