#pragma once
// The components of a composite product (table composicao): the list with the
// cost of each line, the composed average cost, adding and removing a
// component, and the candidate lists of the composition tab.
#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace Produtos {

struct Componente {
    QString codigo;   // produtoref
    QString nome;     // the component's NOME (empty when it is not in the file)
    double quantref = 0;
    double custo = 0;  // prec_medio × quantref, in double, not rounded
};

struct Composicao {
    QList<Componente> linhas;
    // the sum of the line costs, each rounded to four places (ties to even)
    Currency PMC_Comp;
};

// The components of the product of that code, in component-code order.
// Throws Erro.
Composicao LeComposicao(const QString& codigo);
// Whether the product has component rows. Throws Erro.
bool TemComposicao(const QString& codigo);

// The leading number of a text ("." as decimal point, blanks skipped, 0
// when there is none): "0.5abc" → 0.5.
double ValQuantidade(const QString& texto);
// The quantity box's text once it is left: the value with six places, or the
// text as typed when it is not wholly a number (LeNumeroEscrito: "0,4" is 0.4).
QString TextoQuantidade(const QString& texto);

// Texts of the component list and the candidate grid, of these formats in
// the program's form (FiguraGrelha).
QString FormataQuant(double q);            // "0.000000"
QString FormataCustoLinha(double custo);   // "#####0.000000"
QString FormataPrecoMedio(double valor);   // "#,###,##0.00"

enum class Insercao { Inserida, Invalida, NaoPercentual, Repetida, SemProduto };
// Adds `componente` to the composition of `base` with the quantity typed:
// refused (with its notice) when the text is not wholly a number (read as
// LeNumeroEscrito reads it, "," or "." before the decimals), below 0, above 1
// or when the pair is there already; with an empty base or component nothing is stored
// (SemProduto, no notice).
// Throws Erro.
Insercao InsereComponente(const QString& base, const QString& componente, const QString& quantidade);
// Removes one component of `base`. Throws Erro.
void RetiraComponente(const QString& base, const QString& componente);
// Stores the composed cost as the product's average cost; nothing without a
// product. Throws Erro (3021 when the product is gone).
void ActualizaPrecoMedio(const QString& codigo, Currency pmc);
// Whether unticking "Produto Composto" may go on; false after the notice
// when the product still has components. Throws Erro.
bool PodeDesligarComposto(const QString& codigo);

// The candidate components' grid: its query, binds and order.
struct ConsultaGrelha {
    QString sql;
    QVariantList binds;
    QString ordem;
};
// The non-composite products by name (the grid as it opens).
ConsultaGrelha CandidatosIniciais();
// "P.Inicio": every product whose name begins with the text as typed.
ConsultaGrelha CandidatosComecados(const QString& texto);
// "P. Q.Parte": every product whose name contains the text as typed.
ConsultaGrelha CandidatosContendo(const QString& texto);
// "Todos": every product by name.
ConsultaGrelha CandidatosTodos();

}
