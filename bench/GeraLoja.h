#pragma once
// A shop's volumes for the maintenance benchmarks, written in one transaction
// by recursive inserts: customers, suppliers and products with their account
// documents and stock lines spread over two years, `fracao` of them dated up
// to the cut-off date 2023-06-30. Scaled by `escala` (1 = the volumes below).
#include "platform/Db.h"

#include <algorithm>

namespace GeraLoja {

struct Volumes {
    int clientes = 5000;
    int fornecedores = 500;
    int produtos = 20000;
    int movcli = 400000;
    int movfor = 40000;
    int movpro = 1000000;
};

inline const char* Corte = "2023-06-30";

inline void enche(const QString& tabela, int n, const QString& campos, const QString& valores)
{
    db().exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                             "insert into %1 (%2) select %3 from n")
                  .arg(tabela, campos, valores),
              {n});
}

// Dates: the first 60 % of each table up to the cut-off date, the rest after it.
inline Volumes gera(double escala)
{
    auto n = [&](int v) { return std::max(1, int(v * escala)); };
    Volumes v;
    v = {n(v.clientes), n(v.fornecedores), n(v.produtos), n(v.movcli), n(v.movfor), n(v.movpro)};
    const QString data = QStringLiteral("case when i * 10 <= %1 * 6 then date('2022-01-01', '+' || (i % 540) || ' days') "
                                        "else date('2023-07-01', '+' || (i % 300) || ' days') end");
    Transaction tx;
    enche("clientes", v.clientes, "codigo, nome", "substr('0000000' || i, -8), 'Cliente ' || i");
    enche("fornecedor", v.fornecedores, "codigo, nome", "substr('0000000' || i, -8), 'Fornecedor ' || i");
    enche("produto", v.produtos, "codigo, nome, contador", "substr('00000000000000' || i, -15), 'Produto ' || i, 0");
    enche("movcli", v.movcli, "cliente, tipo, numero, afecta, totaldoc, valor, data",
          QStringLiteral("substr('0000000' || (1 + i % %1), -8), case i % 3 when 0 then 'RC' else 'FT' end, "
                         "substr('000000000' || i, -10), case i % 3 when 0 then 'C+' else 'D+' end, i % 500, i % 500, ")
                  .arg(v.clientes)
              + data.arg(v.movcli));
    enche("movfor", v.movfor, "fornecedor, tipo, numero, afecta, totaldoc, valor, data",
          QStringLiteral("substr('0000000' || (1 + i % %1), -8), case i % 3 when 0 then 'PG' else 'FC' end, "
                         "substr('000000000' || i, -10), case i % 3 when 0 then 'D+' else 'C+' end, i % 900, i % 900, ")
                  .arg(v.fornecedores)
              + data.arg(v.movfor));
    enche("movpro", v.movpro, "produto, armazem, tipo, numero, afecta, quant, data",
          QStringLiteral("substr('00000000000000' || (1 + i % %1), -15), case i % 2 when 0 then '001' else '002' end, "
                         "'FR', substr('000000000' || i, -10), case i % 4 when 0 then 'E+' else 'S+' end, 1 + i % 5, ")
                  .arg(v.produtos)
              + data.arg(v.movpro));
    tx.commit();
    return v;
}

// What the stock phase and the purge of the movement reduction work on, beside
// gera(): three warehouses, one product in ten made of two others, envelopes
// (one line in twenty a kit of three parts, 60 % invoiced, most of those up to
// the cut-off date), frame orders of three lines, the cost history and the
// action history, each spread over the same two years.
struct VolumesStock {
    int envelopes = 100000;
    int molduras = 20000;
    int histpmc = 200000;
    int history = 500000;
};

inline VolumesStock geraStock(double escala, int produtos)
{
    auto n = [&](int v) { return std::max(1, int(v * escala)); };
    VolumesStock v;
    v = {n(v.envelopes), n(v.molduras), n(v.histpmc), n(v.history)};
    const QString dia = QStringLiteral("date('2022-01-01', '+' || (i % 900) || ' days')");
    const QString produto = QStringLiteral("substr('00000000000000' || (1 + (%1) % %2), -15)");
    Transaction tx;
    db().exec(QStringLiteral("update configura set EnvArma = '003', MoldArma = '003', AgravaPMold = 10"));
    enche("armazem", 3, "codigo", "substr('00' || i, -3)");
    enche("composicao", produtos / 10, "produtobase, produtoref, quantref",
          QStringLiteral("substr('00000000000000' || (i * 10), -15), ") + produto.arg("i * 10", QString::number(produtos))
              + QStringLiteral(", 2"));
    enche("composicao", produtos / 10, "produtobase, produtoref, quantref",
          QStringLiteral("substr('00000000000000' || (i * 10), -15), ") + produto.arg("i * 10 + 1", QString::number(produtos))
              + QStringLiteral(", 0.5"));
    enche("envelopes", v.envelopes, "numero, data, produto, quant, origem, kit, facturado, datafact",
          QStringLiteral("'E' || (i / 4), ") + dia + QStringLiteral(", ") + produto.arg("i * 7", QString::number(produtos))
              + QStringLiteral(", 1 + i % 3, 'E', case when i % 20 = 0 then -1 else 0 end, "
                               "case when i % 5 < 3 then -1 else 0 end, "
                               "case when i % 5 < 3 then date(") + dia + QStringLiteral(", '+10 days') end"));
    db().exec(QStringLiteral("insert into envlinkit (envelope, envreco, produto, Quant) select e.numero, e.record, "
                             "substr('00000000000000' || (1 + (e.record * 3 + k.j) % ?), -15), 1 from envelopes e, "
                             "(select 1 j union all select 2 union all select 3) k where e.kit <> 0"),
              {produtos});
    enche("molduras", v.molduras, "numero, data, situacao, prodfabric, facturado, datafact",
          QStringLiteral("i, ") + dia + QStringLiteral(", case when i % 10 = 0 then 'F' else 'A' end, ")
              + produto.arg("i * 11", QString::number(produtos))
              + QStringLiteral(", case when i % 5 < 3 then -1 else 0 end, case when i % 5 < 3 then date(") + dia
              + QStringLiteral(", '+10 days') end"));
    enche("moldlin", v.molduras * 3, "numero, produto, tipocalc, quant, tipodiv",
          QStringLiteral("1 + i % ") + QString::number(v.molduras) + QStringLiteral(", ")
              + produto.arg("i * 13", QString::number(produtos))
              + QStringLiteral(", case i % 3 when 0 then 'A' when 1 then 'C' else 'U' end, 1.5, 0"));
    enche("histpmc", v.histpmc, "produto, data, quant, pmc", produto.arg("i", QString::number(produtos)) + ", " + dia
                                                                  + QStringLiteral(", 1, 2"));
    enche("History", v.history, "utilizador, datahora, Accao",
          QStringLiteral("'01', date('2023-06-01', '+' || (i % 60) || ' days') || ' 10:00:00', 'Ver Hist.'"));
    tx.commit();
    return v;
}

}
