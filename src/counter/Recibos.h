#pragma once
// The counter's account work beside the sale: a customer's documents with
// the running balance, the receipt of a payment and the quick creation of a
// customer. No widgets; every read and write binds its values.
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One document of a customer's list.
struct LinhaDocCliente {
    QString data;  // "dd-mm-yyyy"
    QString tipo;
    QString numero;
    std::optional<Currency> debito;   // none when the document has none
    std::optional<Currency> credito;  // none when the document has none
    Currency saldo;                   // the balance after the document
};

// The customer's `movcli` rows by date, then in the order they were stored.
// The first letter of `afecta` is the kind, its second the sign (+1 for "+",
// else -1): "D" a debit, "C" a credit, "S" both (the balance stays), any
// other kind neither. Throws Erro.
QList<LinhaDocCliente> MostraDocsCliente(const QString& cliente);

// A movement type left in the receipt window.
struct TipoRecibo {
    enum class Estado { Inexistente, NaoRecibo, Bom } estado = Estado::Inexistente;
    QString descricao;
    QString numero;  // the preview of the next number, filled to 10
    QString afecta;  // its `afecta_cli`
};
// Throws Erro.
TipoRecibo verificaTipoRecibo(const QString& tipo);

// The name of a customer; false when the code is not on file. Throws Erro.
bool nomeCliente(const QString& codigo, QString* nome);

struct Recibo {
    QString cliente;  // 8 characters
    QDate data;
    QString tipo;
    QString obs;
    Currency valor;
    QString afecta;
};
// Stores the receipt in one transaction under the number taken inside it
// (`utilizador` is the clerk of the movement password) and answers that
// number. Throws Erro; nothing is stored then.
QString GravaRecibo(const Recibo& r, const QString& utilizador);

// The code a customer created now would get: the highest code + 1, filled to
// 8 ("00000001" on an empty file). A preview: the save takes it again.
// Throws Erro.
QString ProximoCodigoCliente();

struct FichaRapida {
    QString deferencia, nome, morada, local, telefone, codpost, fax, contribuinte;
    QString familia;   // empty: none chosen (stored NULL)
    QString situacao;  // empty: none chosen (stored NULL)
    QString tipocli;   // "A", "P" or "R"
};
// Stores the customer in one transaction under the code taken inside it and
// answers that code; the remark names the clerk `utilizador` and the moment.
// Throws Erro; nothing is stored then.
QString GravaFichaRapida(const FichaRapida& f, const QString& utilizador);
