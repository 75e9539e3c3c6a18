#pragma once
// A shop where counter sales are cancelled: the counter warehouse "B01" with
// its VAT code "NO", the envelope warehouse "E01" and frame warehouse "M01"; a plain
// product P1 with 10 in stock, a composite K (component C1 x 4); envelope 7
// with a product row (EP x 2 at 1.50, costing 0.40), a kit row (KT: KA x 1
// costing 0.10, KB x 4 costing 0.20) and a general product row (GP, already
// out of E01); frame order 5 with a configuration line (CF1 x 2: X1 sold at
// 1.00, X2 at 2.50, X1 with 5.00 of exits value before) and a plain line (PL
// x 1.2 at 10.00). A sale posts them through GravaDocumento as the counter
// does.
#include "BalcaoFixture.h"
#include "counter/GravaDocumento.h"
#include "stock/Stock.h"

#include <QSqlQuery>

namespace Cancela {

// The shop.
struct Loja {
    Loja()
    {
        db().exec("update configura set balcarma = 'B01', balciva = 'NO', envarma = 'E01', moldarma = 'M01', "
                  "PEnvelope = 'ENV', PMoldura = 'MOLD'");
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa) select 'NO', 'Normal', 23 "
                  "where not exists (select 1 from tabela_iva where CODIGO = 'NO')");
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, prec_medio, Contador) values "
                  "('P1', 'Rolo', 'NO', 1, 0), ('K', 'Conjunto', 'NO', 0, 0), ('C1', 'Peça', 'NO', 2, 0), "
                  "('EP', 'Revelação', 'NO', 0.4, 0), ('KA', 'Papel', 'NO', 0.1, 0), ('KB', 'Químico', 'NO', 0.2, 0), "
                  "('GP', 'Pilhas', 'NO', 1, 0), ('X1', 'Vara', 'NO', 0.5, 0), ('X2', 'Vidro', 'NO', 1, 0), "
                  "('PL', 'Pendurar', 'NO', 4, 0)");
        db().exec("insert into produto (Codigo, NOME, Contador) select 'ENV', 'Envelope', 0 "
                  "where not exists (select 1 from produto where Codigo = 'ENV')");
        db().exec("insert into produto (Codigo, NOME, Contador) select 'MOLD', 'Moldura', 0 "
                  "where not exists (select 1 from produto where Codigo = 'MOLD')");
        db().exec("insert into composicao (produtobase, produtoref, quantref) values ('K', 'C1', 4)");
        ActualizaStock(10, cur("10"), Currency(), "B01", "P1", "E+", "");
        ActualizaStock(1, Currency(), Currency(), "E01", "GP", "S+", "");
        ActualizaStock(0, cur("5"), Currency(), "M01", "X1", "S+", "");
        linhaEnvelope(7, "EP", 2, "1.5", false, "E", "0.4");
        const qint64 kit = linhaEnvelope(7, "KT", 1, "5", true, "E", "0.9");
        db().exec("insert into envlinkit (envelope, produto, Quant, PMC, envreco) values "
                  "('7', 'KA', 1, 0.1, ?), ('7', 'KB', 4, 0.2, ?)",
                  {kit, kit});
        linhaEnvelope(7, "GP", 1, "2", false, "G");
        db().exec("insert into molduras (numero, orcamento, facturado) values (5, 0, 0)");
        db().exec("insert into moldlin (numero, produto, quant, tipodiv, pcusto, pvenda) values "
                  "(5, 'CF1', 2, -1, 0, 3), (5, 'PL', 1.2, 0, 4, 10)");
        db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pcusto, pvenda) values "
                  "('CF1', 'X1', 3, 0.50, 1.00), ('CF1', 'X2', 1, 1.00, 2.50)");
    }

    static qint64 linhaEnvelope(int n, const char* produto, double quant, const char* punit, bool kit,
                                const char* origem, const char* pmc = "0")
    {
        return db().execInsert("insert into envelopes (numero, data, produto, quant, punit, pmc, kit, origem, "
                               "facturado) values (?, '2024-12-01', ?, ?, ?, ?, ?, ?, 0)",
                               {QString::number(n), QString::fromLatin1(produto), quant, cur(punit).toDb(),
                                cur(pmc).toDb(), kit ? -1 : 0, QString::fromLatin1(origem)});
    }

    // A sale of type VD (stock "S+") on 20 December 2024; each line "produto
    // quantity kind number".
    static EstadoVenda venda(const QStringList& linhas, const QString& afectaStk = "S+")
    {
        EstadoVenda v;
        v.DataBalcao = QDate(2024, 12, 20);
        v.Cliente = "00000001";
        v.TipoMov = "VD";
        v.AfectaStk = afectaStk;
        v.AfectaCli = "S+";
        for (const QString& l : linhas) {
            const QStringList c = l.split(' ');
            v.Produto = c.value(0);
            v.Quantidade = c.value(1).toDouble();
            v.PVenda = cur("5");
            v.PCusto = cur("1");
            v.NEnvelope = c.value(3);
            v.NumMold = c.value(3);
            adicionaLinha(v, c.value(2, "P"));
        }
        CalculaTotais(v);
        return v;
    }
    // The sale of the round trip: a plain line, a composite of 3, envelope 7
    // with its general product shown, frame order 5.
    static EstadoVenda vendaCompleta() { return venda({"P1 1", "K 3", "ENV 1 E 7", "GP 1 G", "MOLD 1 M 5"}); }
};

// Every warehouse row with a quantity, "produto@armazem qea qsa".
inline QStringList quantidades()
{
    QStringList out;
    QSqlQuery q = db().exec("select produto, armazem, qea, qsa from proacu where qea <> 0 or qsa <> 0 "
                            "order by produto, armazem");
    while (q.next())
        out << q.value(0).toString() + "@" + q.value(1).toString() + " " + q.value(2).toString() + " " +
                   q.value(3).toString();
    return out;
}

inline double valor(const QString& sql, const QVariantList& b = {}) { return db().scalar(sql, b).toDouble(); }

}
