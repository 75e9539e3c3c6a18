#pragma once
// Direct entry of one stock line: a purchase ("CO"), an adjustment or any
// other movement type of the stock module. The checks of the product, type
// and VAT code, the line's totals, and the posting of the movpro row with its
// stock, counter and price effects in one transaction, free of windows.
#include "movements/Consultas.h"
#include "movements/MovConta.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <optional>

namespace Produtos {
struct Produto;
}

namespace Movimentos {

// The refusal of a product for a direct stock line (nullopt: not found), or
// an empty text when it is taken.
QString RecusaProdutoStock(const std::optional<Produtos::Produto>& p);

// The refusal of a typed type code (already upper-cased) and the type found
// for it. `erro`: shown in the error box "ERRO"; `esvaziaAntes`: the field is
// emptied before the notice.
struct RecusaStock {
    QString texto;
    bool erro = false;
    bool esvaziaAntes = false;
    bool recusado() const { return !texto.isEmpty(); }
};
RecusaStock RecusaTipoStock(const QString& codigo, const std::optional<TipoMovimento>& tipo);
// Whether the type passed the module check, so that its effect codes are kept.
bool TipoDoModuloStock(const std::optional<TipoMovimento>& tipo);

// The VAT code of a purchase: a "C" code, or one without a kind.
QString RecusaIvaCompra(const std::optional<CodigoIva>& iva);

using TotaisMov = TotaisDoc;
// The totals of CalculaTotalDoc on the gross value quantity × table price (a
// money product, to four places).
TotaisMov CalculaTotalMov(Currency quant, Currency ptabela, Currency descT, Currency ivat);

struct LinhaStock {
    QString produto;
    QString nomep;
    QString tipo;
    QString fornecedor;
    QString numero;        // filled to 10
    bool numeroDesbloqueado = false;  // typed by the clerk: stored as typed
    QString numFact;
    QDate data;
    QString armazem;
    Currency quant;
    Currency ptabela;
    Currency descT;
    Currency descV;
    Currency pmc;          // the average cost shown when the product was left
    Currency coef[4];
    Currency pv1Novo;
    bool actPrecos = true;
    QString ivac;
    Currency ivat;
    Currency ivav;
    Currency total;
    QString obs;
    QString afecta;        // the stock effect of the type
};

// What the posting works out before it writes.
struct CustosLinha {
    Currency descUnit;   // discount ÷ quantity
    Currency pcusto;     // table price − unit discount
    Currency novoPmc;    // mean of the average cost and pcusto; pcusto itself for a product never bought
    Currency ivai;       // table price × quantity − discount
};
// Throws Erro 11 for a quantity of 0.
CustosLinha CustosDaLinha(const LinhaStock& l);

// Posts the line: the movpro row, its stock and the product's counter, the
// purchase prices of a "CO", the coefficients and sale price 1 when asked,
// all in one transaction. A locked number is taken again inside it. Gives the
// number stored. Throws Erro (nothing stored).
QString LancaMovStock(const LinhaStock& l);

}
