#pragma once
// Codes, dates, document numbers, the command-line split and the users'
// password scramble.
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// `texto` trimmed and filled on the left with the first character of
// `caracter` ("0" when empty) to `comprimento`; a longer text is never cut.
QString PreencheZeros(const QString& texto, int comprimento, const QString& caracter = {});
// True for a text of the digits 0-9 only, and not empty.
bool SoDigitos(const QString& texto);
// True for a text of the first 256 code points only (one byte a character in
// Latin-1); an empty text is.
bool SoLatin1(QStringView texto);

// Reads a date written day-month-year ("05-06-2005", "5/6/05", "01-mai-2005"),
// stored ("2005-06-05", also with a time after it) or day-month of the year of
// `hoje` (today when not given). Two-digit years: 00-29 are 2000-2029, 30-99
// are 1930-1999. Invalid QDate when it is not a date.
QDate LeData(const QString& data, const QDate& hoje = {});
// The stored date at the start of `texto` (its first ten characters once
// trimmed, "yyyy-mm-dd"), as QDate::fromString reads them with that format:
// any year from 1 on. Invalid QDate when they are not a date.
QDate DataGuardada(const QString& texto);
// The same of its UTF-8 bytes, as a listing's rows hold them.
QDate DataGuardadaUtf8(QByteArrayView utf8);
// A text in the stored form alone ("yyyy-mm-dd": ten characters, digits in
// their places), read from its digits without a parse of a format: the date
// QDate::fromString gives it with that format (invalid for a day the month
// has not, or the year 0). Nothing for any other text.
std::optional<QDate> DataFormaGuardada(const QString& texto);
// "dd-mm-yyyy" and "yyyy-mm-dd"; empty text when `data` is not a date.
QString FormataData(const QString& data);
QString FormataDataBD(const QString& data);
QString FormataData(const QDate& data);
QString FormataDataBD(const QDate& data);
// The stored form "yyyy-mm-dd" as FormataData(data) writes it, in single
// bytes into `destino`: false, with nothing written, when `data` is not that
// form of a date (FormataData then).
bool DataGuardadaLatin1(char (&destino)[10], const QString& data);
// The same of its UTF-8 bytes, as a listing's rows hold them.
bool DataGuardadaLatin1Utf8(char (&destino)[10], QByteArrayView data);

// The next document number of movement type `tipo` in `tabela` (the highest
// stored number + 1, or 1), without fill. Throws Erro. What a window shows
// before the posting is only a preview of the number the document gets.
QString ProximoNumero(const QString& tipo, const QString& tabela);

// The number a document of type `tipo` is stored under in `tabela`: the next
// number filled with zeros to 10 characters. Taken inside the posting's
// transaction, whose turn keeps every other station from taking the same
// number before the document is stored; outside one it throws Erro 3034.
QString NumeroDocumento(const QString& tipo, const QString& tabela);

// The read NumeroDocumento makes in `tabela` (its one bound value the type),
// for a posting that sends it with its other first reads; and the number
// from what it gave (its first value; invalid when it gave no row), taken
// as NumeroDocumento takes it.
QString LeituraNumero(const QString& tabela);
QString NumeroDocumentoLido(const QString& tipo, const QVariant& maior);

// Splits at every single blank: words in positions 1..n, position 0 empty.
// A text without blanks gives n = 0.
QStringList SeparaPalavras(const QString& texto, int* n);

// First row of `tabela` whose column `coluna` equals `valor`, or -1.
int ProcuraArray(const QString& valor, const QList<QStringList>& tabela, int coluna);

// `omissao` when `valor` is the database's missing value.
QVariant SeNulo(const QVariant& valor, const QVariant& omissao);

// The reversible scramble of stored passwords (its own inverse).
QString BinarioTexto(int numero);
QString InverteBits(const QString& bits);
int TextoBinario(const QString& bits);
QString CifraPassword(const QString& texto);
QString DecifraPassword(const QString& texto);

// Records the time separator in SepHora. The program keeps its own number
// separators and never changes the system's settings.
void AcertaSeparadores();
// Regional item of the system's locale: 14 decimal, 15 thousands, 30 time separator.
QString LeLocale(int item);

// Names of the months (1 Janeiro .. 12 Dezembro), their abbreviations as dates
// show them ("mai"), and of the weekdays (1 Domingo .. 7 Sábado); empty out of range.
QString NomeMes(int mes);
QString MesAbreviado(int mes);
QString NomeDiaSemana(int dia);
// The weekday counted from Sunday = 1.
int DiaSemana(const QDate& d);

// A date spelled out in Portuguese words ("Domingo , 5 de Junho de 2005").
class NorData {
public:
    static QString DataNow(const QDate& data);
};
