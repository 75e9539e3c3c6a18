#pragma once
// One counter sale as the sale window holds it: the customer, the lines, the
// totals and the registers through which the satellite windows (option menu,
// line windows, card window, closing) hand their results back. Every number
// is a number here; nothing travels as text.
#include "common/Arredondamento.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

// One row of the sale line list (`ListView1`), its eleven columns in order.
struct LinhaVenda {
    QString Codigo;        // 0 "Codigo"
    QString Descricao;     // 1 "Descrição"
    double Quantidade = 0; // 2 "Quantidade"
    Currency PVenda;       // 3 "P.Venda", kept as shown: rounded to 2
    Currency PCusto;       // 4 "P.Custo" (hidden)
    Currency Desconto;     // 5 "D%"
    Currency Iliquido;     // 6 "Ilíquido", as shown
    QString OR;            // 7 "OR": "P", "E", "G" or "M"
    QString Num;           // 8 "Num" (hidden): envelope or frame order number
    QString U1;            // 9 "U1"
    QString U2;            // 10 "U2"
};

// One general-product row of the envelope being added (`ListView2`), which
// becomes a "G" line right after the envelope's "E" line.
struct LinhaEnvelope {
    QString Codigo;
    QString Descricao;
    double Quant = 0;
    Currency Punit;
    Currency PCusto;
    Currency desc;
};

// The values of the option menu (`OpMenu`).
enum class OpcaoMenu { Cancelar = 0, Produtos = 1, Envelopes = 2, Molduras = 3, Processar = 5, Recibos = 6 };

struct EstadoVenda {
    // the customer
    QString Cliente;
    QString ClienteD;
    Currency DescCli;        // the customer's own discount
    Currency lblPercCartao;  // the customer's card percentage (0 when it has none)
    Currency CondPagamCli;   // payment terms in days
    bool ClienteBloqueado = false;

    // the sale date and the card
    QDate DataBalcao;
    bool ComCartao = false;

    // the pending line, as the line windows leave it
    QString Produto;  // empty: the line window was cancelled
    QString ProdutoD;
    double Quantidade = 0;
    Currency PVenda;
    Currency PCusto;
    Currency Desconto;
    QString NEnvelope;  // empty: the envelope window was cancelled
    QString NumMold;    // empty: the frame order window was cancelled
    QString Util1;
    QString Util2;

    // the option menu and the closing
    int OpMenu = 0;
    QString TipoMov;  // empty: no type chosen
    QString NumeroDoc;
    QString CancCli0;  // "1" the walk-in details were cancelled, "0" confirmed
    QString NomeCli0, MoradaCli0, TelefoneCli0, ContribCli0;

    // the lines
    QList<LinhaVenda> ListView1;
    QList<LinhaEnvelope> ListView2;

    // the totals
    Currency TotIliq, Descontos, TotalDoc, TotalDocE, Entregou, Troco;

    // the counter's settings and the chosen type's effects
    QString ArmazemBalcao;
    QString IvaBalcao;
    Currency FactorIva;
    QString AfectaCli, AfectaStk;
    bool ImprimeDoc = false;
};

// The escudo counter-value of a total.
inline constexpr double FactorEscudos = 200.482;

// Adds the pending line of kind "P", "E" or "M" from the registers: column 3
// the price rounded to 2, column 6 the quantity x that price, rounded to 2
// ("P"), or that price alone ("E", "M"): the figures the totals count.
void adicionaLinha(EstadoVenda& v, const QString& tipo);
// One "G" line for each row of ListView2, in its order, with the users of the
// envelope line just added; its columns 3 and 6 as for a "P" line.
void adicionaLinhasEnvelope(EstadoVenda& v);

// The totals from columns 2, 3 and 5 of every line (column 6 is not read):
// per line the gross quantity x price and its discount rounded to 2.
void CalculaTotais(EstadoVenda& v);

// A number as the counter's labels and lists show it: the program's decimal
// separator and only the decimals needed (12,5, 3).
QString TextoValor(Currency c);
