#pragma once
// A frame order's header and lines as the order window keeps them: loading
// an order, registering a new one, changing its header, deleting a line.
// Each write is one transaction; a failure is thrown (Erro) and stores nothing.
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Molduras {

// The header fields the clerk types.
struct DadosMoldura {
    qint64 numero = 0;
    QDate data;
    QString cliente;
    QString nomecli;
    QString moradacli;
    QString telefonecli;
    QString tipotrabalho;
    bool prazo = false;  // the order has a delivery deadline
    QDate dataentrega;
};

// A stored order as the window loads it.
struct Moldura {
    DadosMoldura dados;
    QString situacao;
    Currency valorca;
    bool facturado = false;
};

// Whether any order is stored; the lowest number (0 with none). Throw Erro.
bool haMolduras();
qint64 menorNumeroMold();
bool existeMoldura(qint64 numero);
// The order `numero`; none when it is not stored. `prazo` holds exactly when
// `dataentrega` is not blank. Throws Erro.
std::optional<Moldura> leMoldura(qint64 numero);

// Stores a new order in situation "N" under `dados.numero`, or under the next
// free number when another station took it meanwhile, with the clerk of the
// movement password and the moment, and its History row "Mold." + number /
// "Registo". The deadline is stored only with `prazo`. Answers the number
// stored. Throws Erro.
qint64 RegistaMoldura(const DadosMoldura& dados);
// Changes the header of order `numero` (customer, work type, deadline, clerk
// and moment; not its number, date nor situation). Without `prazo` the
// deadline is emptied, so it does not come back when the order is loaded.
// No History row. Throws Erro.
void AlteraCabecalho(qint64 numero, const DadosMoldura& dados);

// One line of the order window's list: "Codigo", "Descrição", "Observações",
// "ID", "Quant", "PCusto", "PVenda", "TCalc"; the figures in their columns'
// form (FiguraGrelha): the quantity to four places, the prices to two.
QList<QStringList> linhasEcra(qint64 numero);
// Whether line `record` is still stored. Throws Erro.
bool existeLinhaMold(qint64 record);
// Deletes line `record` of order `numero` with its History row "Mold." +
// number / "Eli.Linha"; no stock, situation or total changes. Answers whether
// the line was there. Throws Erro.
bool EliminaLinhaMold(qint64 record, qint64 numero);

}
