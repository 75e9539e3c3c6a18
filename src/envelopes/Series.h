#pragma once
// The envelope number series: the daily series (`seried`, grid "D") and the
// numbers carried over from the series before it (`seriea`, grid "A"). A new
// series is typed as 6 to 10 digits: all but the last three are its head, the
// last three the first number of the thousand; it holds every number from
// there to the head's 999 and the next head's 000.
#include <QString>

namespace Envelopes {

// The colours of a number's cell, which are also its states.
constexpr int CorLivre = 16777215;     // white: no lines entered
constexpr int CorEmCurso = 65280;      // green: lines entered, envelope open
constexpr int CorEncerrado = 255;      // red: envelope closed

enum class Serie { Diaria, Anterior };
// "seried" or "seriea".
QString tabelaSerie(Serie s);

struct VerificacaoSerie {
    bool valida = false;
    QString mensagem;           // the refusal's notice, empty when valid
    bool erro = false;          // the notice carries the error icon
    bool naoNumerica = false;   // refused as not numeric: the box then reads "0"
    qint64 cabeca = 0;          // all but the last three digits
    int primeiro = 0;           // the last three digits
};

// The checks of a typed series, in order: digits only after trimming (leading
// zeros allowed), at least 6 and at most 10 of them, and the head's 999
// within the 32-bit numbers a series row holds.
VerificacaoSerie VerificaSerie(const QString& texto);

// Opens the typed series in one transaction: the unused numbers of the daily
// series become the previous series, the new numbers the daily one, and the
// text is kept as the last series. Refused, with its notice and nothing
// changed, while a number of the previous series is still unused (or when the
// text does not pass VerificaSerie). True once committed. Throws Erro.
bool AbreSerie(const QString& texto);

// Each number of the series gets its state from the stored envelope lines:
// red and used when lines with its number exist (closed or not), white and
// free otherwise. One transaction. Throws Erro.
void ReorganizaSerie(Serie s);

}
