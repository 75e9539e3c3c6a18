#include "platform/loja/Schema.h"

namespace Schema {

namespace {
// The fields that a customer document and a supplier document share. Codes
// are compared without regard to case, as every seek on them is.
QList<Campo> documento(const QString& campoParceiro)
{
    return {contador(QStringLiteral("record")),
            texto(campoParceiro, 8, true),
            data(QStringLiteral("Data")),
            texto(QStringLiteral("Tipo"), 3, true),
            texto(QStringLiteral("Numero"), 10),
            texto(QStringLiteral("Obs"), 50),
            moeda(QStringLiteral("Valor")),
            moeda(QStringLiteral("descontov")),
            real(QStringLiteral("descontot")),
            moeda(QStringLiteral("totaliva")),
            moeda(QStringLiteral("TotalDoc")),
            moeda(QStringLiteral("Saldo")),
            texto(QStringLiteral("Afecta"), 2),
            data(QStringLiteral("DataVenc")),
            inteiro(QStringLiteral("CondPag")),
            texto(QStringLiteral("utilizador"))};
}

// One customer document a row; balances are summed from the rows by their
// effect code, never kept on the customer.
Tabela movcli()
{
    Tabela t;
    t.nome = QStringLiteral("movcli");
    t.campos = documento(QStringLiteral("Cliente"));
    t.campos += {moeda(QStringLiteral("TotalDocPmc")),
                 dataHora(QStringLiteral("datahora")),
                 texto(QStringLiteral("nomecli")),
                 texto(QStringLiteral("moradacli")),
                 texto(QStringLiteral("Telefonecli")),
                 texto(QStringLiteral("contribcli"))};
    // one document a type and number: printing, second copies and cancellation find it by them
    t.indices = {{QStringLiteral("movcli_t_n"), {QStringLiteral("Tipo"), QStringLiteral("Numero")}, true},
                 {QStringLiteral("movcli_T"), {QStringLiteral("Tipo")}, false},
                 {QStringLiteral("movcli_C_d"), {QStringLiteral("Cliente"), QStringLiteral("Data")}, false},
                 // the journal: a date range in date, type and number order
                 {QStringLiteral("movcli_D_t_n"),
                  {QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Numero")},
                  false}};
    return t;
}

// One supplier document a row, with its VAT in the first of four slots.
Tabela movfor()
{
    Tabela t;
    t.nome = QStringLiteral("movfor");
    t.campos = documento(QStringLiteral("Fornecedor"));
    t.campos += {texto(QStringLiteral("ivatab1"), 2, true), real(QStringLiteral("ivatax1"))};
    for (int i = 1; i <= 4; ++i)
        t.campos += {moeda(QStringLiteral("IvaInc%1").arg(i)), moeda(QStringLiteral("IvaVal%1").arg(i))};
    t.indices = {{QStringLiteral("MovFor_f_d"), {QStringLiteral("Fornecedor"), QStringLiteral("Data")}, false},
                 // the highest number of a type, for the numbering
                 {QStringLiteral("movfor_t_n"), {QStringLiteral("Tipo"), QStringLiteral("Numero")}, false},
                 // the journal: a date range in date, type and number order
                 {QStringLiteral("movfor_D_t_n"),
                  {QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Numero")},
                  false}};
    return t;
}

// One stock or sale line a row: the journal from which the reports read the
// individual lines (stock on hand is kept in proacu).
Tabela movpro()
{
    Tabela t;
    t.nome = QStringLiteral("movpro");
    t.campos = {contador(QStringLiteral("record")),
                texto(QStringLiteral("produto"), 15, true),
                texto(QStringLiteral("nomep")),
                texto(QStringLiteral("armazem"), 3, true),
                data(QStringLiteral("data")),
                texto(QStringLiteral("tipo"), 3, true),
                texto(QStringLiteral("numero"), 10),
                texto(QStringLiteral("afecta"), 2),
                texto(QStringLiteral("cliente"), 8, true),
                texto(QStringLiteral("fornecedor"), 8, true),
                texto(QStringLiteral("numforn"), 10),
                texto(QStringLiteral("obs"), 50),
                real(QStringLiteral("quant")),
                moeda(QStringLiteral("ptabela")),
                moeda(QStringLiteral("pcusto")),
                moeda(QStringLiteral("punit")),
                moeda(QStringLiteral("desct")),
                moeda(QStringLiteral("descv")),
                texto(QStringLiteral("ivac"), 2, true),
                moeda(QStringLiteral("ivat")),
                moeda(QStringLiteral("ivai")),
                moeda(QStringLiteral("ivav")),
                moeda(QStringLiteral("totalcusto")),
                moeda(QStringLiteral("totalnormal")),
                texto(QStringLiteral("tipoproduto"), 1),
                inteiro(QStringLiteral("destnumero")),
                texto(QStringLiteral("utilizador")),
                texto(QStringLiteral("utilizador2")),
                dataHora(QStringLiteral("datahora")),
                logico(QStringLiteral("troca"))};
    // none unique: a document has several lines of one type and number
    t.indices = {{QStringLiteral("movpro_t_n"), {QStringLiteral("tipo"), QStringLiteral("numero")}, false},
                 {QStringLiteral("movpro_D_T"), {QStringLiteral("data"), QStringLiteral("tipo")}, false},
                 {QStringLiteral("MovPro_D_P"), {QStringLiteral("data"), QStringLiteral("produto")}, false},
                 // a product's lines: the deletion's check and the product filter of the movement windows
                 {QStringLiteral("movpro_P"), {QStringLiteral("produto")}, false},
                 {QStringLiteral("MovPro_D_t_n"),
                  {QStringLiteral("data"), QStringLiteral("tipo"), QStringLiteral("numero")},
                  false}};
    return t;
}
}

QList<Tabela> tabelasMovimentos()
{
    return {movcli(), movfor(), movpro()};
}

}
