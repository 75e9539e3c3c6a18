#pragma once
// The loyalty-card results of a period, kept in the card file (wcartao):
// one movcartao row per card holder and processed period, and the amount to
// deduct in config. Logic without windows: WMovCartao1 and frmVHist call it.
#include "platform/Currency.h"

#include <QString>
#include <QVariantList>

namespace MovCartao {

// The amount to deduct (config.valor). Throws Erro, 3021 when the file holds
// no config row.
Currency valorADeduzir();
// Stores it, in a transaction of its own. Throws Erro.
void gravaValorADeduzir(Currency valor);

// The last day of the month of `dataIni` ("dd-mm-yyyy"), in the same form;
// empty when `dataIni` is no date.
QString fimDoMes(const QString& dataIni);

// The balance a customer carries into a period ending on `fimBD`
// ("yyyy-mm-dd"): the saldo of their stored period with the latest last day
// before it, 0 when there is none. Throws Erro.
Currency saldoAnterior(const QString& cliente, const QString& fimBD);

// The card processing of a period, from the question to the closing notice.
enum class Fim {
    Feito,         // the rows are stored; `clientes` of them
    Recusado,      // the clerk declined, or a notice refused the period
    DataInicial,   // "Data Inválida !" or the day-1 notice: the start date's box takes the focus
    DataFinal,     // "Data Inválida !": the end date's box takes the focus
    Falhou,        // a failure, reported; nothing stored
};
struct Resultado {
    Fim fim = Fim::Recusado;
    int clientes = 0;
};
// `dataIni` and `dataFim` as the date boxes hold them ("dd-mm-yyyy"),
// `deduzir` the amount shown. Asks, checks, stores every row in one
// transaction and tells the outcome.
Resultado processa(const QString& dataIni, const QString& dataFim, Currency deduzir);

// The customer of a card number, as typed: the first one holding it (code,
// name); empty when none does. Throws Erro.
QStringList clienteDoCartao(const QString& cartao);

// The history grid's rows.
struct Consulta {
    QString sql;          // without its order
    QVariantList binds;
    QString ordem;        // "order by ..."
};
// Every row, in no particular order (the window opening).
Consulta todos();
// Every row by period start and card ("Ver Tudo").
Consulta todosOrdenados();
// The rows of the year and month `anoMes` ("yyyy-mm") by card.
Consulta doMes(const QString& anoMes);
// The year and month of a stored datai ("yyyy-mm"); empty when it is no date.
QString anoMesDe(const QString& datai);
// Deletes the rows of the year and month `anoMes` in one statement; the
// number deleted. Throws Erro.
int eliminaMes(const QString& anoMes);

}
