#pragma once
// The open documents of the customers or the suppliers at a reference date,
// once each partner's credits have been set against its due documents, oldest
// first; without windows: what tells the two ledgers apart, the two bound
// queries of a run, the settled test and the allocation of one partner's
// credit along its documents.
#include "platform/Currency.h"
#include "reports/partners/ContasParceiros.h"
#include "reports/partners/ListasParceiros.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

namespace RelParceiros {

struct DescricaoAntiguidade {
    QString tabela;          // movcli / movfor
    QString campoParceiro;   // cliente / fornecedor
    QString tabelaParceiro;  // clientes / fornecedor
    QString debito;          // the effect of a document listed: "D+" / "C+"
    QString credito;         // the effect of a document that forms the credit: "C+" / "D+"
};
const DescricaoAntiguidade& descricaoAntiguidade(Parceiro p);

// The selection as the window holds it: one partner (the code as typed) unless
// all, and the reference date "dd-mm-yyyy".
struct SelecaoAntiguidade {
    bool todos = true;
    QString codigo;
    QString dataRef;
};

// Each selected partner's credit: the sum of its credit documents, whatever
// their dates; fields parceiro, credito.
Consulta consultaCreditos(Parceiro p, const SelecaoAntiguidade& s);
// The selected partners' debt documents joined to the partner file (a
// document of an unknown partner is left out), by partner, date, type and
// number; fields parceiro, data, datavenc, tipo, numero, totaldoc, nome.
Consulta consultaDocumentos(Parceiro p, const SelecaoAntiguidade& s);
// The credits read into a map by partner code (a missing amount counts 0).
// Throws Erro.
QHash<QString, Currency> creditosParceiros(Parceiro p, const SelecaoAntiguidade& s);

// The least credit that settles a supplier invoice of `total`: the total itself
// when it has no decimals, its whole part + 1 when it has one significant
// decimal digit, its whole part when it has two to four.
Currency toleranciaFornecedor(Currency total);
// Whether `credito` left settles a document of `total`: a customer's when it
// reaches the total; a supplier's also, while some credit is left, when it
// reaches the tolerance above.
bool documentoLiquidado(Parceiro p, Currency credito, Currency total);

// The whole days from the due date to the reference date (both "yyyy-mm-dd"),
// as printed; empty for a document without a due date.
QString diasVencido(const QString& dataVenc, const QString& referencia);
// The same as a number, the reference date read once; none where the
// text above is empty.
std::optional<qint64> diasVencido(const QString& dataVenc, const QDate& referencia);

// One partner's credit set against its documents in their order.
class AtribuicaoCredito {
public:
    // `referencia` "yyyy-mm-dd".
    AtribuicaoCredito(Parceiro p, const QString& referencia) : m_p(p), m_referencia(referencia) {}

    // The next partner, with its credit; its open total back to 0.
    void parceiro(Currency credito);

    enum class Estado { PorVencer, Liquidado, Aberto };
    struct Documento {
        Estado estado = Estado::PorVencer;
        Currency aberto;  // the amount still open of an open document
    };
    // A document: one due after the reference date takes no credit; a settled
    // one takes its whole total off the credit; an open one takes what credit
    // is left and adds its open amount to the partner's total. A document
    // without a due date counts as due.
    Documento examina(const QString& dataVenc, Currency total);

    Currency credito() const { return m_credito; }
    Currency totalAberto() const { return m_aberto; }

private:
    Parceiro m_p;
    QString m_referencia;
    Currency m_credito;
    Currency m_aberto;
};

}
