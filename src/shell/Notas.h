#pragma once
// The notepad's notes: a title and a short text, kept in the per-user settings
// store, and the copy of the listed notes in NORnotas.dat.
#include <QByteArray>
#include <QList>
#include <QString>

struct Nota {
    QString titulo;
    QString conteudo;
};

namespace Notas {

inline constexpr const char* App = "NORTIK_NOTAS";
inline constexpr const char* Seccao = "Notas";
inline constexpr int LarguraTitulo = 40;
inline constexpr int LarguraConteudo = 256;
inline constexpr int LarguraRegisto = LarguraTitulo + LarguraConteudo;

// Every note, in the order the store gives them.
QList<Nota> todas();
// The notes whose title holds `texto` (trimmed, letter case ignored); every
// note when it is empty. Contents are not searched.
QList<Nota> procura(const QString& texto);
// The content stored under `titulo` (empty when there is none).
QString conteudo(const QString& titulo);

// The notice for a title that cannot be saved, or empty.
QString validaTitulo(const QString& titulo);
// Saves the content under the title, replacing the note whose title differs
// only in letter case. The title must have passed validaTitulo. Throws Erro
// when the store cannot be written.
void grava(const QString& titulo, const QString& conteudo);
// Removes the note (letter case ignored). Throws Erro when the store cannot be
// written.
void elimina(const QString& titulo);

// NORnotas.dat in the working directory.
QString caminhoFicheiro();
// One record of the file: title and content in the Windows single-byte code
// page, cut or filled with blanks to 40 and 256 bytes.
QByteArray registo(const Nota& n);
// Writes the notes as records 1..n; the file then holds exactly those records.
// Throws Erro when the file cannot be written.
void escreveFicheiro(const QList<Nota>& notas, const QString& caminho = caminhoFicheiro());

}
