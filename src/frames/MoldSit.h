#pragma once
// The stored frame orders as the situation window shows them (the queries of
// its grid), the deletion of an order with the reversal of what it took out
// of stock, and the re-check of the orders waiting for material.
#include <QString>
#include <QVariantList>
#include <functional>

namespace Molduras {

// Rows of the situation grid: a select over `molduras` with its bound values
// and its order (for PaginaModel::define).
struct ConsultaSit {
    QString sql;
    QVariantList binds;
    QString ordem;
};
// The grid's fields: the 15 columns shown, then `facturado`.
QString CamposSit();
// Every order not "F", by number (the opening rows).
ConsultaSit SitIniciais();
// Every order not "F", by date (the first question of the search cancelled).
ConsultaSit SitPorData();
// Names beginning with (or, `qualquerParte`, containing) the trimmed `nome`
// typed literally, not "F", by name; `soNaoFacturadas` leaves out the invoiced.
ConsultaSit SitPorNome(const QString& nome, bool qualquerParte, bool soNaoFacturadas);
// Names beginning with the trimmed `nome`, not "F" and, when `excluida` is not
// empty, not of that situation either, by number.
ConsultaSit SitExcluindo(const QString& nome, const QString& excluida);
// The orders made for sale ("F"), by number.
ConsultaSit SitFabricadas();

// The text refusing the deletion of an invoiced order.
QString MsgMolduraFacturada();

// Deletes order `numero` and its lines in one transaction. A closed order
// (`dataenc` not blank) first takes back what its closing or manufacture took
// out of the frame warehouse: the unit of `prodfabric` of an "F" order and its
// lines' outputs. False (nothing changed) when the order is invoiced or gone.
// Throws Erro; nothing is then changed.
bool EliminaMoldura(qint64 numero);

// What the stock verification shows while it goes: the order, then each line's
// product and description; and, before its closing message, that the run is over.
struct ProgressoVerificacao {
    std::function<void(qint64 numero)> talao;
    std::function<void(const QString& produto, const QString& descricao)> linha;
    std::function<void()> fim;
};
// The verification of the orders in situation "A" (`aguarda`) and/or "N"
// (`naoEfectuadas`): the question, then each order by number in its own
// transaction. A failure is reported once (TrataErro) and ends the run; the
// orders done stay done. Returns whether the run reached its end.
bool VerificaStockMolduras(bool aguarda, bool naoEfectuadas, const ProgressoVerificacao& progresso = {});

}
