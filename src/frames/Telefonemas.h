#pragma once
// The telephone follow-up of ready frame orders not yet invoiced: the list of
// orders to call, the next call date of a registered call, the notes of an
// order, and the call reasons with their days (`ConfiguraTelefMold`, the row
// without a description holding the default days).
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace Molduras {

struct PorTelefonar {
    qint64 numero = 0;
    QString data;  // "yyyy-mm-dd"
    QString nomecli;
    QString telefonecli;
    QString tipotrabalho;
    Currency total;
    QString insistencia;  // "yyyy-mm-dd", or empty
};
// The orders "P" not invoiced, by next call date (none first), then date; the
// daily list only those never called or due by `hoje`. Throws Erro.
QList<PorTelefonar> ListaTelefonemas(bool completa, const QDate& hoje);

// base + `dias`; base + `diasNaoAtende` when 2 or more notes of the order
// already hold that date.
QDate ProximaInsistencia(const QDate& base, int dias, int repetidas, int diasNaoAtende);

// Registers a call about order `numero`: no base gives "Tem que Seleccionar a
// Data !", a base before today "Data Inválida!" (in `recusa`, nothing written);
// otherwise, in one transaction, the note (today, "hh:mm", `texto`, the next
// call date) and the order's `Insistencia`. Answers the next call date
// (invalid when refused). Throws Erro (nothing written).
QDate RegistaTelefonema(qint64 numero, const QString& texto, int dias, const QDate& base, QString* recusa);

struct Nota {
    qint64 id = 0;
    QString descricao;
    QString data;
    QString hora;
    QString insistencia;
};
// The notes of order `numero`, newest first. Throws Erro.
QList<Nota> notasMoldura(qint64 numero);
// Deletes one note; the order's next call date stays. Throws Erro.
void eliminaNota(qint64 id);

struct Motivo {
    qint64 id = 0;
    QString descricao;
    QString dias;  // two digits at least ("04")
};
// The reasons with a description (stored order), or every row, the default
// row first (`todos`). Throws Erro.
QList<Motivo> motivos(bool todos = false);
// The days of the first row without a description; none when there is no such row. Throws Erro.
std::optional<int> DiasPorDefeito();
// The days as stored: at least two digits, "0" before ("7" → "07").
QString textoDias(int dias);
// Add, change and delete a reason, each in one transaction. Throw Erro.
qint64 adicionaMotivo(const QString& descricao, int dias);
void alteraMotivo(qint64 id, const QString& descricao, int dias);
void eliminaMotivo(qint64 id);

}
