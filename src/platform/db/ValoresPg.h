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
#include <string>
#include <vector>

namespace ValoresPg {

// A bound value as the server is given it: its text, which the server reads
// as the type its place asks (a number into a number field, a text into a
// text), so a value reads back the same as from the files; nothing for a
// missing one. A list of doubles (QList<double>) is the text of an array of
// them, each in the fewest digits that read back as it: a place that takes
// it reads it as doubles alone. Written into the statement as a literal, or sent beside a
// prepared one as a parameter of no stated type: the same text either way.
std::optional<QString> textoValor(const QVariant& v);

// A bound value as a literal of the statement: its text quoted.
QString literal(const QVariant& v);

// `sql` with each "?" outside quotes and comments, as far as `valores` of
// them, replaced by what `marca` gives for its place (from 0).
QString comMarcas(const QString& sql, qsizetype valores, const std::function<QString(qsizetype)>& marca);

// `sql` with each "?" replaced by its value.
QString comValores(const QString& sql, const QVariantList& binds);

// Many statements' parameters, their texts one after another in one buffer
// kept for the next statements: no text of its own for each value.
class Parametros {
public:
    // Forgets them all (the buffer kept).
    void limpa();
    // One more statement's values.
    void junta(const QVariantList& binds);
    // The texts of the i-th statement's values joined (null for a missing
    // one), as many as it has, valid until the next junta() or limpa().
    const char* const* valores(qsizetype i);
    // How many values the i-th statement has.
    int quantos(qsizetype i) const;

private:
    std::string m_texto;  // each text followed by its NUL
    std::vector<qsizetype> m_onde;  // each value's text in m_texto, -1: missing
    std::vector<size_t> m_de;  // each statement's first value in m_onde
    std::vector<const char*> m_ponteiros;
};

}
