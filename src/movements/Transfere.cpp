/*
 * Moves a quantity of one product between two warehouses by writing two movpro rows through the
 * same helper. TransfereProduto opens the transaction, and linha relies on it being open, since it
 * writes a row and its stock effect without committing.
 */
#include "movements/Transfere.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "stock/Stock.h"

namespace Movimentos {

namespace {
// Each row takes the next number of its own type, so the two halves of a transfer need not share
// one. The total is unit cost times quantity: 2.5 × 4 stores 10.
void linha(const DadosTransferencia& d, const QString& tipo, const QString& armazem, const QString& afecta)
{
    Escrita::insereLinha(db(), QStringLiteral("movpro"),
                         {{QStringLiteral("produto"), d.produto},
                          {QStringLiteral("nomep"), d.nomep},
                          {QStringLiteral("data"), FormataDataBD(d.data)},
                          {QStringLiteral("tipo"), tipo},
                          {QStringLiteral("numero"), NumeroDocumento(tipo, QStringLiteral("movpro"))},
                          {QStringLiteral("quant"), d.quant},
                          {QStringLiteral("armazem"), armazem},
                          {QStringLiteral("afecta"), afecta},
                          {QStringLiteral("pcusto"), d.pcusto.toDb()},
                          {QStringLiteral("totalcusto"), d.pcusto.toDouble() * d.quant},
                          {QStringLiteral("utilizador"), sessao().UtilizadorMov},
                          {QStringLiteral("datahora"),
                           Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}});
    ActualizaStock(d.quant, Currency(), Currency(), armazem, d.produto, afecta, QString(), QString());
}
}

ResultadoTransferencia TransfereProduto(const DadosTransferencia& d)
{
    Transaction tr;
    // Both rows carry the same positive or negative quantity; the direction lies in the effect
    // code, "E+" or "S+".
    linha(d, QStringLiteral("TF+"), d.destino, QStringLiteral("E+"));
    linha(d, QStringLiteral("TF-"), d.origem, QStringLiteral("S+"));
    // The number of rows updated doubles as the test that the product exists.
    if (db().execCount(QStringLiteral("update produto set Contador = 0 where Codigo = ?"), {d.produto}) == 0) {
        tr.rollback();
        return ResultadoTransferencia::ProdutoInexistente;
    }
    tr.commit();
    return ResultadoTransferencia::Feita;
}

}
