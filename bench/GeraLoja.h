#pragma once
// A shop's volumes for the maintenance benchmarks, written in one transaction
// by recursive inserts: customers, suppliers and products with their account
// documents and stock lines spread over two years, `fracao` of them dated up
// to the cut-off date 2023-06-30. Scaled by `escala` (1 = the volumes below).
#include "platform/Db.h"
#include "platform/Motor.h"
#include "platform/Sql.h"

#include <algorithm>

namespace GeraLoja {

// The date `dias` days (an SQL expression) after the date `desde` (an SQL
// expression of a date's text), as the text yyyy-mm-dd the tables keep, on
// either engine.
inline QString dia(const QString& desde, const QString& dias)
{
    if (db().motor().servidor())
        return QStringLiteral("to_char(cast(%1 as date) + cast(%2 as integer), 'YYYY-MM-DD')").arg(desde, dias);
    return QStringLiteral("date(%1, '+' || (%2) || ' days')").arg(desde, dias);
}

// The number `expr` as a code of `largura` digits, zeros before it.
inline QString codigo(const QString& expr, int largura) { return Sql::preencheZeros(expr, largura); }

// On the server, its statistics of the tables just written, as its own
// autovacuum would soon make them (a throwaway cluster runs none); the
// files keep none unless asked, as a shop's do.
inline void estatisticas()
{
    if (db().motor().servidor())
        db().exec(QStringLiteral("analyze"));
}

// Rows inserted many to a statement, `porInstrucao` value lists of the shape
// `linha` (its `?` bound from the values joined): a row a statement would cost
// the server a round trip each. `insercao` is the statement's head, up to
// `values`. acaba() writes what is left.
class Lote {
public:
    Lote(const QString& insercao, const QString& linha, int porInstrucao = 200)
        : m_cabeca(insercao + QStringLiteral(" values ")), m_linha(linha), m_por(porInstrucao)
    {
    }
    void junta(const QVariantList& valores)
    {
        m_valores += valores;
        if (++m_linhas == m_por)
            acaba();
    }
    void acaba()
    {
        if (m_linhas == 0)
            return;
        if (m_sql.isEmpty() || m_linhas != m_por) {
            QStringList linhas;
            for (int i = 0; i < m_linhas; ++i)
                linhas << m_linha;
            const QString sql = m_cabeca + linhas.join(QStringLiteral(", "));
            if (m_linhas != m_por) {
                db().exec(sql, m_valores);
                m_valores.clear();
                m_linhas = 0;
                return;
            }
            m_sql = sql;
        }
        db().exec(m_sql, m_valores);
        m_valores.clear();
        m_linhas = 0;
    }

private:
    QString m_cabeca, m_linha, m_sql;
    int m_por;
    int m_linhas = 0;
    QVariantList m_valores;
};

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
    const QString data = QStringLiteral("case when i * 10 <= %1 * 6 then ") + dia("'2022-01-01'", "i % 540")
                         + QStringLiteral(" else ") + dia("'2023-07-01'", "i % 300") + QStringLiteral(" end");
    const QString i8 = codigo("i", 8), i10 = codigo("i", 10), i15 = codigo("i", 15);
    Transaction tx;
    enche("clientes", v.clientes, "codigo, nome", i8 + ", 'Cliente ' || i");
    enche("fornecedor", v.fornecedores, "codigo, nome", i8 + ", 'Fornecedor ' || i");
    enche("produto", v.produtos, "codigo, nome, contador", i15 + ", 'Produto ' || i, 0");
    enche("movcli", v.movcli, "cliente, tipo, numero, afecta, totaldoc, valor, data",
          codigo(QStringLiteral("1 + i % %1").arg(v.clientes), 8)
              + QStringLiteral(", case i % 3 when 0 then 'RC' else 'FT' end, %1, "
                               "case i % 3 when 0 then 'C+' else 'D+' end, i % 500, i % 500, ").arg(i10)
              + data.arg(v.movcli));
    enche("movfor", v.movfor, "fornecedor, tipo, numero, afecta, totaldoc, valor, data",
          codigo(QStringLiteral("1 + i % %1").arg(v.fornecedores), 8)
              + QStringLiteral(", case i % 3 when 0 then 'PG' else 'FC' end, %1, "
                               "case i % 3 when 0 then 'D+' else 'C+' end, i % 900, i % 900, ").arg(i10)
              + data.arg(v.movfor));
    enche("movpro", v.movpro, "produto, armazem, tipo, numero, afecta, quant, data",
          codigo(QStringLiteral("1 + i % %1").arg(v.produtos), 15)
              + QStringLiteral(", case i % 2 when 0 then '001' else '002' end, "
                               "'FR', %1, case i % 4 when 0 then 'E+' else 'S+' end, 1 + i % 5, ").arg(i10)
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
    const QString dia = GeraLoja::dia("'2022-01-01'", "i % 900");
    const QString ps = QString::number(produtos);
    const auto produto = [&](const QString& n) { return codigo(QStringLiteral("1 + (%1) % %2").arg(n, ps), 15); };
    Transaction tx;
    db().exec(QStringLiteral("update configura set EnvArma = '003', MoldArma = '003', AgravaPMold = 10"));
    enche("armazem", 3, "codigo", codigo("i", 3));
    enche("composicao", produtos / 10, "produtobase, produtoref, quantref",
          codigo("i * 10", 15) + QStringLiteral(", ") + produto("i * 10") + QStringLiteral(", 2"));
    enche("composicao", produtos / 10, "produtobase, produtoref, quantref",
          codigo("i * 10", 15) + QStringLiteral(", ") + produto("i * 10 + 1") + QStringLiteral(", 0.5"));
    enche("envelopes", v.envelopes, "numero, data, produto, quant, origem, kit, facturado, datafact",
          QStringLiteral("'E' || (i / 4), ") + dia + QStringLiteral(", ") + produto("i * 7")
              + QStringLiteral(", 1 + i % 3, 'E', case when i % 20 = 0 then -1 else 0 end, "
                               "case when i % 5 < 3 then -1 else 0 end, "
                               "case when i % 5 < 3 then ") + GeraLoja::dia(dia, "10") + QStringLiteral(" end"));
    db().exec(QStringLiteral("insert into envlinkit (envelope, envreco, produto, Quant) select e.numero, e.record, "
                             "%1, 1 from envelopes e, "
                             "(select 1 j union all select 2 union all select 3) k where e.kit <> 0")
                  .arg(produto("e.record * 3 + k.j")));
    enche("molduras", v.molduras, "numero, data, situacao, prodfabric, facturado, datafact",
          QStringLiteral("i, ") + dia + QStringLiteral(", case when i % 10 = 0 then 'F' else 'A' end, ")
              + produto("i * 11")
              + QStringLiteral(", case when i % 5 < 3 then -1 else 0 end, case when i % 5 < 3 then ")
              + GeraLoja::dia(dia, "10") + QStringLiteral(" end"));
    enche("moldlin", v.molduras * 3, "numero, produto, tipocalc, quant, tipodiv",
          QStringLiteral("1 + i % ") + QString::number(v.molduras) + QStringLiteral(", ") + produto("i * 13")
              + QStringLiteral(", case i % 3 when 0 then 'A' when 1 then 'C' else 'U' end, 1.5, 0"));
    enche("histpmc", v.histpmc, "produto, data, quant, pmc", produto("i") + ", " + dia + QStringLiteral(", 1, 2"));
    enche("History", v.history, "utilizador, datahora, Accao",
          QStringLiteral("'01', ") + GeraLoja::dia("'2023-06-01'", "i % 60")
              + QStringLiteral(" || ' 10:00:00', 'Ver Hist.'"));
    tx.commit();
    return v;
}

}
