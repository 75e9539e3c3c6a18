#pragma once
// The stock movements journal without windows: the selection its window
// makes, the one bound query of the range's movement lines, and the product
// group rule.
#include "reports/stock/ListaProdutos.h"

#include <QString>
#include <QStringList>

namespace RelStock {

struct SelecaoDiarioStock {
    QString dataIni, dataFim;  // "yyyy-mm-dd"; a blank start is open to the past
    bool todosTipos = true;
    QStringList tipos;         // the type fields as typed (blank ones are passed over)
    enum class Parceiro { Todos, Cliente, Fornecedor } parceiro = Parceiro::Todos;
    QString cliente, fornecedor;
    enum class Grupo { Todos, TodosMenosGrupo, SoGrupo } regraGrupo = Grupo::Todos;
    QStringList grupo;         // the group's rows, codes as they were added
    bool valores = false;      // VERVal: values, else quantities
    bool precoCusto = false;   // PCusto: totalcusto, else totalnormal
};

// The non-blank type fields, trimmed, in field order.
QStringList tiposEscolhidos(const SelecaoDiarioStock& s);

// Fields data, tipo, numero, produto, nomep, then valor (totalcusto or
// totalnormal) when values are asked for, else quant, and armazem: the lines dated from the first through the last date
// as texts, of the chosen types unless every type is asked for, of the one
// customer or supplier (trimmed, compared exactly), in date, type, number and
// written order.
Consulta consultaDiarioStock(const SelecaoDiarioStock& s);

// Whether a row of the group, trimmed, is exactly `produto`.
bool ProdutoNoGrupo(const QStringList& grupo, const QString& produto);

// Whether a line of `produto` is printed under the group rule.
bool tomaLinha(const SelecaoDiarioStock& s, const QString& produto);

}
