#pragma once
// The product window's read-only lists: the search of products by parts of
// their name, family, situation, service flag and supplier, and the stock of
// one product in each warehouse.
#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace Produtos {

// The five search boxes as typed; each is trimmed before use and a blank box
// sets no condition.
struct FiltrosPesquisa {
    QString nome, familia, situacao, servico, fornecedor;
};

// A query of the search list: its six columns are the code, the name, the
// family, the situation, the service flag as "S" or "N" and the supplier.
struct ConsultaPesquisa {
    QString sql;
    QVariantList binds;
    QString ordem;
};
// "Pesquisa&r": the products with a record number that contain each box's
// text in its field, by name. The service box matches the "S"/"N" letter
// without regard to case.
ConsultaPesquisa PesquisaFiltrada(const FiltrosPesquisa& f);
// "Ver &Todos": every product, by code.
ConsultaPesquisa PesquisaTodos();
// Whether the product file is empty. Throws Erro.
bool SemProdutos();

// One warehouse's stock of a product.
struct LinhaExistencia {
    QString armazem;
    QString designacao;  // a single blank for a warehouse not in `armazem`
    double qea = 0;
    double qsa = 0;
    double existencia = 0;  // qea − qsa
    double valor = 0;       // existencia × average cost
};
// The stock rows of the product in warehouse order. Throws Erro.
QList<LinhaExistencia> Existencias(const QString& codigo, Currency pmc);
// "#####0.00000000000000" (quantities in and out) and "#####0.000000", in
// the program's form (FiguraGrelha).
QString FormataQuantStock(double q);
QString FormataExistencia(double q);

}
