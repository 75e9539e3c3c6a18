#pragma once
// A shop where counter sales are cancelled: the counter warehouse "B01" with
// its VAT code "NO", the envelope warehouse "E01" and frame warehouse "M01"; a plain
// product P1 with 10 in stock, a composite K (component C1 x 4); envelope 7
// with a product row (EP x 2), a kit row (KT: KA x 1, KB x 4) and a general
// product row (GP, already out of E01); frame order 5 with a configuration
// line (CF1 x 2: X1 at 1.00, X2 at 2.50, X1 with 5.00 of exits value before)
// and a plain line (PL). The envelope and frame-order steps of a sale are
// the test's own, as a sale stores them: the rows not yet invoiced marked by
// the document, their exits from E01, the order marked, the values of its
// lines into M01.
#include "BalcaoFixture.h"
#include "counter/GravaDocumento.h"
#include "stock/Stock.h"

#include <QSqlQuery>

namespace Cancela {

inline void passosEnvelope(qint64 n, const LinhaDestino& d)
{
    struct Linha {
        qint64 record;
        QString produto, origem;
        double quant;
        bool kit;
        Currency punit;
    };
    QList<Linha> linhas;
    QSqlQuery q = db().exec("select record, produto, origem, quant, kit, punit from envelopes "
                            "where numero = ? and facturado = 0 order by record",
                            {QString::number(n)});
    while (q.next())
        linhas.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                       q.value(4).toInt() != 0, Currency::fromDb(q.value(5))});
    for (const Linha& l : linhas) {
        db().exec("update envelopes set facturado = -1, facttipo = ?, factnum = ?, datafact = ? where record = ?",
                  {d.tipo, d.numero, d.data, l.record});
        if (l.kit) {
            QSqlQuery k = db().exec("select produto, Quant from envlinkit where envelope = ? and envreco = ?",
                                    {QString::number(n), l.record});
            while (k.next())
                ActualizaStock(k.value(1).toDouble(), Currency(), Currency(), "E01", k.value(0).toString(), "S+", "");
        } else if (l.origem != "G") {
            ActualizaStock(l.quant, l.punit * l.quant, Currency(), "E01", l.produto, "S+", "");
        }
    }
}

inline void passosMoldura(qint64 n, const LinhaDestino& d)
{
    db().exec("update molduras set facturado = -1, facttipo = ?, factnum = ?, datafact = ? where numero = ?",
              {d.tipo, d.numero, d.data, n});
    QList<std::tuple<QString, double, bool, Currency>> linhas;
    QSqlQuery q = db().exec("select produto, quant, tipodiv, pvenda from moldlin where numero = ? order by record", {n});
    while (q.next())
        linhas.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toInt() != 0,
                       Currency::fromDb(q.value(3))});
    for (const auto& [produto, quant, configuracao, pvenda] : linhas) {
        if (!configuracao) {
            ActualizaStock(0, pvenda * quant, Currency(), "M01", produto, "S+", "");
            continue;
        }
        QSqlQuery c = db().exec("select produto, pvenda from tabdivlinmold where tabdiv = ?", {produto});
        while (c.next())
            ActualizaStock(0, Currency::fromDb(c.value(1)) * quant, Currency(), "M01", c.value(0).toString(), "S+", "");
    }
}

inline void passosDeTeste(const LinhaDestino& d)
{
    const qint64 n = d.linha.Num.trimmed().toLongLong();
    if (d.linha.OR == "E")
        passosEnvelope(n, d);
    else
        passosMoldura(n, d);
}

// The shop; the sale's steps installed while it lives.
struct Loja {
    PassosDestino antes = passosDestino();
    Loja()
    {
        passosDestino() = passosDeTeste;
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
        linhaEnvelope(7, "EP", 2, "1.5", false, "E");
        const qint64 kit = linhaEnvelope(7, "KT", 1, "5", true, "E");
        db().exec("insert into envlinkit (envelope, produto, Quant, envreco) values ('7', 'KA', 1, ?), ('7', 'KB', 4, ?)",
                  {kit, kit});
        linhaEnvelope(7, "GP", 1, "2", false, "G");
        db().exec("insert into molduras (numero, orcamento, facturado) values (5, 0, 0)");
        db().exec("insert into moldlin (numero, produto, quant, tipodiv, pvenda) values "
                  "(5, 'CF1', 2, -1, 3), (5, 'PL', 1.2, 0, 10)");
        db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pvenda) values "
                  "('CF1', 'X1', 3, 1.00), ('CF1', 'X2', 1, 2.50)");
    }
    ~Loja() { passosDestino() = antes; }
    Loja(const Loja&) = delete;
    Loja& operator=(const Loja&) = delete;

    static qint64 linhaEnvelope(int n, const char* produto, double quant, const char* punit, bool kit,
                                const char* origem)
    {
        return db().execInsert("insert into envelopes (numero, data, produto, quant, punit, kit, origem, facturado) "
                               "values (?, '2024-12-01', ?, ?, ?, ?, ?, 0)",
                               {QString::number(n), QString::fromLatin1(produto), quant, cur(punit).toDb(), kit ? -1 : 0,
                                QString::fromLatin1(origem)});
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
