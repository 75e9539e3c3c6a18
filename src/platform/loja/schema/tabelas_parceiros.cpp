#include "platform/loja/Schema.h"

namespace Schema {

namespace {
// A family of customers or suppliers: a three-character code, unique without
// regard to case, and its description.
Tabela familia(const QString& nome, const QString& indiceCodigo, const QString& indiceNome)
{
    Tabela t;
    t.nome = nome;
    t.campos = {texto(QStringLiteral("COD_FAM"), 3, true), texto(QStringLiteral("DES_FAM"), 25)};
    t.indices = {{indiceCodigo, {QStringLiteral("COD_FAM")}, true},
                 {indiceNome, {QStringLiteral("DES_FAM")}, false}};
    return t;
}

// The customer file: one row per customer, identified by an eight-digit code
// ("00000000" stands for no customer and is never a row). Written by the
// customer window and the counter's quick creation; read everywhere else.
// The name compares without regard to case, so that the name order and a
// name that begins with a key are served by cli_n.
Tabela clientes()
{
    Tabela t;
    t.nome = QStringLiteral("clientes");
    t.campos = {
        obrigatorio(texto(QStringLiteral("CODIGO"), 8, true)),
        alfabetico(texto(QStringLiteral("NOME"), 50, true)),
        texto(QStringLiteral("FAMILIA"), 3, true),
        texto(QStringLiteral("SITUACAO"), 1, true),
        texto(QStringLiteral("CONTRIBUINTE"), 12),
        texto(QStringLiteral("MORADA"), 50),
        texto(QStringLiteral("LOCAL"), 50),
        texto(QStringLiteral("CODPOST"), 7, true),
        texto(QStringLiteral("TELEFONE_1"), 15),
        texto(QStringLiteral("TELEFONE_2"), 15),
        texto(QStringLiteral("TELEMOVEL"), 15),
        texto(QStringLiteral("FAX"), 12),
        texto(QStringLiteral("DEFERENCIA"), 20),
        texto(QStringLiteral("OBS1"), 60),
        texto(QStringLiteral("OBS2"), 60),
        // loyalty card: number, last valid day ("yyyy-mm-dd", empty for none), percentage
        texto(QStringLiteral("Cartao"), 7, true),
        texto(QStringLiteral("Validade"), 10),
        real(QStringLiteral("perccartao")),
        // commercial terms
        real(QStringLiteral("Desconto")),
        real(QStringLiteral("DESCOFAM")),
        inteiro(QStringLiteral("Cond_Pagam")),
        texto(QStringLiteral("TipoCli"), 1, true),
        texto(QStringLiteral("Arredondamento"), 1),
        contador(QStringLiteral("record")),
    };
    t.indices = {{QStringLiteral("cli_c"), {QStringLiteral("CODIGO")}, true},
                 {QStringLiteral("cli_n"), {QStringLiteral("NOME")}, false},
                 {QStringLiteral("cli_cartao"), {QStringLiteral("Cartao")}, false}};
    return t;
}

// The supplier file: one row per supplier, identified by an eight-digit code.
// Written by the supplier window only; read by seek on for_c by the supplier
// documents, the product file and the reports. The name compares without
// regard to case, as the customer's does, for the name order of for_n.
Tabela fornecedor()
{
    Tabela t;
    t.nome = QStringLiteral("fornecedor");
    t.campos = {
        obrigatorio(texto(QStringLiteral("CODIGO"), 8, true)),
        alfabetico(texto(QStringLiteral("NOME"), 50, true)),
        texto(QStringLiteral("FAMILIA"), 3, true),
        texto(QStringLiteral("SITUACAO"), 1, true),
        texto(QStringLiteral("CONTRIBUINTE"), 12),
        texto(QStringLiteral("MORADA"), 50),
        texto(QStringLiteral("LOCAL"), 50),
        texto(QStringLiteral("CODPOST"), 7, true),
        texto(QStringLiteral("TELEFONE_1"), 15),
        texto(QStringLiteral("TELEFONE_2"), 15),
        texto(QStringLiteral("TELEMOVEL"), 15),
        texto(QStringLiteral("FAX"), 12),
        texto(QStringLiteral("OBS1"), 70),
        texto(QStringLiteral("OBS2"), 70),
        // payment terms in days (0 to 32000), supplier type ("C" credit, "D" cash), decimals of rounding
        inteiro(QStringLiteral("cond_pagam")),
        texto(QStringLiteral("tipofor"), 1, true),
        texto(QStringLiteral("arredondamento"), 1),
        contador(QStringLiteral("record")),
    };
    t.indices = {{QStringLiteral("for_c"), {QStringLiteral("CODIGO")}, true},
                 {QStringLiteral("for_n"), {QStringLiteral("NOME")}, false}};
    return t;
}
}

QList<Tabela> tabelasParceiros()
{
    return {familia(QStringLiteral("fam_cliente"), QStringLiteral("famcli_c"), QStringLiteral("FAMCLI_N")),
            familia(QStringLiteral("fam_fornece"), QStringLiteral("FAMFOR_C"), QStringLiteral("FAMFOR_N")),
            clientes(), fornecedor()};
}

}
