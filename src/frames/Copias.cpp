/*
 * Duplicates frame orders and turns one into finished units in stock. Copies are made in the
 * database by inserting rows selected from the same table, so the program never holds the order's
 * fields. FabricaMoldura marks the original "F" before ReplMold runs, and CopiaMoldura carries
 * that mark into each copy. ReplMold opens no transaction of its own and insists on its caller's.
 */
#include "frames/Copias.h"

#include "frames/Molduras.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "stock/Configura.h"
#include "stock/Stock.h"

namespace Molduras {

namespace {
// The header fields a copy repeats (the number is new; the closing date only
// for a fabrication).
const QString CamposCabecalho = QStringLiteral(
    "data, cliente, nomecli, moradacli, telefonecli, tipotrabalho, dataentrega, orcamento, valorca, orcacomp, "
    "orcalarg, situacao, total, totalcusto, enccomp, enclarg, prodfabric, facturado, facttipo, factnum, datafact, "
    "utilizador, datahora");
// The line's `record` is left out, since it identifies one stored line and a copy cannot share it.
const QString CamposLinha =
    QStringLiteral("produto, pdescricao, quant, pcusto, pvenda, tipocalc, tipodiv, obs, aguarda");
}

qint64 CopiaMoldura(qint64 origem, bool comDataenc)
{
    Transaction tx;
    const qint64 numero = NumeroLivreMold(origem);
    const QString campos = CamposCabecalho + (comDataenc ? QStringLiteral(", dataenc") : QString());
    // One arg() fills both %1, which keeps the inserted and the selected fields in the same order.
    // The first bind is the new number, the second the order copied.
    const int n = db().execCount(QStringLiteral("insert into molduras (numero, %1) select ?, %1 from molduras where numero = ?")
                                     .arg(campos),
                                 {numero, origem});
    if (n == 0)
        throw registoEliminado();
    // Selecting by `record` inserts the copied lines in the original's order, the order linhasEcra
    // lists by.
    db().exec(QStringLiteral("insert into moldlin (numero, %1) select ?, %1 from moldlin where numero = ? order by record")
                  .arg(CamposLinha),
              {numero, origem});
    tx.commit();
    return numero;
}

void ReplMold(qint64 numero, int copias, const QString& produto)
{
    // Each copy, its unit in and its lines' outputs have to be stored or dropped together.
    db().exigeTransacao(QStringLiteral("As cópias da moldura"));
    const QString armazem = Configura::texto(QStringLiteral("moldarma"));
    for (int i = 0; i < copias; ++i) {
        const qint64 copia = CopiaMoldura(numero, true);
        ActualizaStock(1, Currency(), Currency(), armazem, produto, QStringLiteral("E+"), QString(), QString());
        LancaSaidasMoldura(copia, false);
    }
}

void FabricaMoldura(qint64 numero, const QString& produto, int quantidade, Currency custo)
{
    Transaction tx;
    // This comes before the copies because `prodfabric` and `situacao` are among the fields
    // CopiaMoldura repeats.
    if (db().execCount(QStringLiteral("update molduras set prodfabric = ?, situacao = 'F' where numero = ?"),
                       {produto, numero})
        == 0)
        throw registoEliminado();
    db().exec(QStringLiteral("update produto set prec_medio = ? where codigo = ?"), {custo.toDb(), produto});
    // The original counts as one unit: a quantity of 5 makes 4 copies, each with its own entry,
    // and the entry below brings the total to 5.
    if (quantidade > 1)
        ReplMold(numero, quantidade - 1, produto);
    ActualizaStock(1, Currency(), Currency(), Configura::texto(QStringLiteral("moldarma")), produto, QStringLiteral("E+"),
                   QString(), QString());
    tx.commit();
}

}
