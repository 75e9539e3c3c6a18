#pragma once
// Direct entry of one document on a customer's or a supplier's account: the
// two twin windows differ only in what their description says. The totals,
// the checks of the type and VAT code, and the store of the row with its
// History row are here, free of windows.
#include "movements/Consultas.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <optional>

namespace Movimentos {

// What tells the customer window from the supplier window.
struct DescricaoConta {
    QString janela;            // the window's name: "WMovcli", "WMovFor"
    QString titulo;            // its caption
    QString tabela;            // "movcli", "movfor"
    QString campoParceiro;     // "Cliente", "Fornecedor": the entry field and the stored field
    QString rotuloParceiro;    // the caption of the party's row
    QString tabelaParceiro;    // "clientes", "fornecedor"
    QString parceiroInexistente;
    QString faltaParceiro;     // the store's first check
    QString tituloPesquisaParceiro;
    QString colunaNomeParceiro;  // the lookup's name column title
    QString modulo;            // "CL", "FO"
    QString segundaLinhaEfeito;
    QString tipoIva;           // "V", "C"
    QString ivaErrado;
    bool fornecedor = false;   // the effect kept is afecta_for, the VAT goes in slot 1 too
    bool seleccionaParceiro = true;  // entering the party field selects its text
    bool seleccionaProposta = true;  // the proposed number's text is selected
};
const DescricaoConta& contaClientes();
const DescricaoConta& contaFornecedores();

struct TotaisDoc {
    Currency descV;
    Currency ivav;
    Currency total;
};
// The discount (value × percentage / 100) and the VAT (rate / 100 × (value −
// discount)), each worked in double and kept to four places, halves to even;
// the total is value − discount + VAT exactly. Nothing is rounded to two.
TotaisDoc CalculaTotalDoc(Currency valor, Currency descT, Currency ivat);

// The text that refuses the movement type `tipo` (nullopt: not found) in the
// window of `d`, or an empty text when it is accepted.
QString RecusaTipo(const DescricaoConta& d, const std::optional<TipoMovimento>& tipo);
// The same for a VAT code.
QString RecusaIva(const DescricaoConta& d, const std::optional<CodigoIva>& iva);
// The effect code stored with a document of type `tipo` in the window of `d`.
QString EfeitoDoTipo(const DescricaoConta& d, const TipoMovimento& tipo);

struct DocumentoConta {
    QString parceiro;
    QString tipo;
    QString numero;    // filled with zeros to 10
    QDate data;
    Currency valor;
    Currency descT;
    QString ivac;
    Currency ivat;
    QString obs;
    QDate dataVenc;    // invalid: stored empty
    QString afecta;
    int condPag = 0;
};

// Stores `doc` and its History row in one transaction and gives the number it
// was stored under. A number equal to `proposta` (the preview shown when the
// type was accepted, filled to 10) is taken again inside the transaction, so
// two stations never store one number; a number the clerk typed is stored as
// typed. Throws Erro (nothing stored).
QString GravaDocumentoConta(const DescricaoConta& d, const DocumentoConta& doc, const QString& proposta);

}
