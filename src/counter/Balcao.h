#pragma once
// The counter sale without its window: the reset for a new sale, the customer
// entry, the option menu loop and the deletion of a line. What the clerk is
// asked in the satellite windows comes through SatelitesBalcao, which the
// sale window implements and tests fake.
#include "counter/GravaDocumento.h"
#include "counter/Venda.h"

#include <QString>

class SatelitesBalcao {
public:
    virtual ~SatelitesBalcao() = default;
    // The option menu; answers the option chosen (`OpMenu`, 0 for its cancel).
    virtual int menu() = 0;
    // The line windows: each writes the pending line's registers of `v`
    // (an empty `Produto`, `NEnvelope` or `NumMold` when it was cancelled; the
    // envelope window also fills ListView2).
    virtual void produto(EstadoVenda& v) = 0;
    virtual void envelope(EstadoVenda& v) = 0;
    virtual void moldura(EstadoVenda& v) = 0;
    // The customer receipts.
    virtual void recibos(EstadoVenda& v) = 0;
    // "Processar": the tendered amount and the change open and the focus goes
    // to the tendered amount; the closing starts when it leaves it.
    virtual void processar() = 0;
    // The focus back in the customer code.
    virtual void focoCliente() = 0;

    // The closing's questions and what follows a stored sale:
    // the movement password (true: the clerk is sessao().UtilizadorMov);
    virtual bool pedePassMov() = 0;
    // the document type window, `preset` in its type field: writes `TipoMov`
    // (empty when cancelled) and the previewed `NumeroDoc`;
    virtual void tipo(EstadoVenda& v, const QString& preset) = 0;
    // the walk-in customer's details for the printed document: `CancCli0`
    // "1" when cancelled, else "0" and the four texts;
    virtual void dadosCliente(EstadoVenda& v) = 0;
    // a warehouse transfer proposed after the sale was stored;
    virtual void propoeTransferencia(const ProdutoATransferir& p) = 0;
    // the sale document printed in three copies;
    virtual void imprime(const QString& tipo, const QString& numero) = 0;
    // the loyalty card window for the next customer;
    virtual void cartao() = 0;
    // the counter's configuration found faulty at the reset: the window closes.
    virtual void falhaConfiguracao() = 0;
};

// The walk-in customer of the configuration, as the 8-character code.
QString clienteDiversos();

class Balcao {
public:
    explicit Balcao(SatelitesBalcao& satelites) : m_s(satelites) {}

    EstadoVenda v;

    // The reset for a new sale, the configuration read afresh. False, after
    // its message, when the counter's warehouse or VAT code is missing from
    // the configuration or the VAT code from the VAT table: no sale can start.
    bool IniciaBalcao();

    // The customer entry when the code field is left: the code filled to 8,
    // the customer's name, discounts, payment terms and whether debits are
    // blocked. A blank code is left alone; an unknown one is refused
    // ("Cliente Inexistente !"), emptied and given the focus (false).
    bool entradaCliente();

    // A valid loyalty card: its holder becomes the customer (the customer
    // entry runs) and the sale has the card prices and discounts.
    void cartaoValido(const QString& cliente);

    // The option menu loop (the click of "Menu ( &1 )").
    void cicloMenu();

    // The closing of the sale when the tendered amount is left: the change,
    // the confirmation, the password, the type, the walk-in details, the
    // posting, the transfer proposals, the printing and the reset for the
    // next customer. Whenever it gives up (a failed posting included) the
    // sale stays as it is and the option menu loop runs again.
    void fecho();
    // The change, when the tendered amount covers the total.
    void CalculaTroco();

    // "Eliminar Linha ( &2 )" on line `linha` (the selected one, -1 none).
    void eliminaLinha(int linha);

private:
    // The envelope or frame product of the configuration for an "E" or "M"
    // line; false after the two-line message.
    bool produtoConfigurado(const QString& campo, const QString& nomeFalta, const QString& nomeInexistente);

    SatelitesBalcao& m_s;
};
