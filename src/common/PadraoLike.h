#pragma once
// LIKE patterns built from what a clerk types, for a test written with
// Sql::semelhante (escape character "\\").
#include <QString>

// The text as a pattern that matches exactly it: "%", "_" and "\\" stand for themselves.
QString EscapaLike(const QString& texto);
// A text typed with the wildcards "*" (any run of characters) and "?" (one
// character) as a pattern: "%", "_" and "\\" stand for themselves.
QString PadraoLike(const QString& texto);
// The pattern of a typed key, contained anywhere in the field.
QString PadraoPesquisa(const QString& chave);
