#include "platform/loja/Schema.h"

namespace Schema {

QList<Tabela> tabelasStock()
{
    // Stock accumulators: one row per product and warehouse with the running
    // totals of what came in and went out. Stock in hand is qea - qsa.
    Tabela proacu;
    proacu.nome = QStringLiteral("proacu");
    proacu.campos = {obrigatorio(texto(QStringLiteral("produto"), 15, true)),
                     obrigatorio(texto(QStringLiteral("armazem"), 3, true)),
                     obrigatorio(real(QStringLiteral("qea"), 0)),
                     obrigatorio(real(QStringLiteral("qsa"), 0)),
                     obrigatorio(moeda(QStringLiteral("vea"), 0)),
                     obrigatorio(moeda(QStringLiteral("vsa"), 0)),
                     obrigatorio(moeda(QStringLiteral("vetab"), 0))};
    proacu.indices = {{QStringLiteral("proacu_P"), {QStringLiteral("produto")}, false},
                      {QStringLiteral("proacu_P_A"), {QStringLiteral("produto"), QStringLiteral("armazem")}, true}};

    // Cost history: what left at which unit cost, from which supplier, on which
    // document. Kept in a file of its own; the readers select with queries.
    Tabela histpmc;
    histpmc.ficheiro = DbFile::HistPmc;
    histpmc.nome = QStringLiteral("histpmc");
    histpmc.campos = {texto(QStringLiteral("produto"), 15, true),
                      texto(QStringLiteral("fornecedor"), 8, true),
                      real(QStringLiteral("quant")),
                      texto(QStringLiteral("tipoproduto"), 1),
                      data(QStringLiteral("data")),
                      moeda(QStringLiteral("pmc")),
                      texto(QStringLiteral("tipofact"), 0, true),
                      texto(QStringLiteral("numfact"), 0, true),
                      inteiro(QStringLiteral("destnum"))};
    // the supplier settlement reads a date range of the whole history
    histpmc.indices = {{QStringLiteral("histpmc_data"), {QStringLiteral("data")}, false}};

    // Period stock balance: the result of the connection's last rebuild, one
    // row per product and warehouse; a new row starts with its four
    // quantities at 0. Each station rebuilds and reads its own.
    Tabela transabal;
    transabal.temporaria = true;
    transabal.nome = QStringLiteral("transabal");
    transabal.campos = {texto(QStringLiteral("produto"), 15, true),
                        texto(QStringLiteral("armazem"), 3, true),
                        real(QStringLiteral("AQuantE"), 0),
                        real(QStringLiteral("AQuantS"), 0),
                        real(QStringLiteral("PQuantE"), 0),
                        real(QStringLiteral("PQuantS"), 0)};
    transabal.indices = {
        {QStringLiteral("transabal_P_A"), {QStringLiteral("produto"), QStringLiteral("armazem")}, true}};
    return {proacu, histpmc, transabal};
}

}
