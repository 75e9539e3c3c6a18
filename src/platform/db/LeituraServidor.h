#pragma once
// The reading on the server: its readers are LeitorServidor, and here a read
// is begun as the server allows it fewest round trips: a cursor declared with
// its first block fetched, or a listing's query sent for its rows a row at a
// time, each after the read's BEGIN still to be sent, in one message; a read
// as exec() runs it, its rows kept as the server sent them.
#include "platform/db/DbLeitura.h"
#include "platform/db/LeitorServidor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

class LigacaoServidor;
struct pg_conn;
struct pg_result;

class LeituraServidor final : public DbLeitura {
public:
    LeituraServidor(PartesDb& p, LigacaoServidor& l);

    std::unique_ptr<Leitor::Fonte> abre(const QString& sql, const QVariantList& binds,
                                        Leitor::Entrega entrega) override;

    // A read on the server as exec() runs it, its rows put in `linhas` as the
    // server sent them, in its own text, for a reader that converts only what
    // it asks for (the caller frees them, PQclear); while a read of the
    // driver's is still being answered on the connection, through the driver
    // instead (`linhas` null, the query returned). Throws Erro.
    QSqlQuery leServidor(const QString& sql, const QVariantList& binds, pg_result*& linhas);
    // A cursor declared (`declaracao`, with `binds`) and its first block
    // fetched (`busca`) in one message, after a read's BEGIN still to be
    // sent: the fetch's rows. Null, with the read's start sent, when it is
    // to be done a statement at a time (the connection found gone, a
    // failure already met, a read of the driver's under way). Throws Erro
    // as each statement alone would.
    pg_result* abreCursorPg(const QString& declaracao, const QVariantList& binds, const QString& busca);
    // A listing's query (`sql`, its values written in) sent after a read's
    // BEGIN still to be sent, in one message, its rows handed over a row at
    // a time as the server sends them (libpq's single-row mode): run as a
    // plain query, the server's parallel workers with it, with no round
    // trip a block and no more than a row held. Its first result: a row,
    // the connection then busy with the rest (LeitorServidor::linhaPg), or the end
    // of a query without rows. Null, with the read's start sent, when it is
    // to go through a cursor instead (as abreCursorPg). Throws Erro as the
    // statements alone would. With the read's BEGIN goes its COMMIT too,
    // after the query (`fim`), so that the read's transaction ends with
    // its last row; the test hook refusing that COMMIT leaves it out, its
    // refusal in `fim` to be met after the rows.
    pg_result* abreListagemPg(const QString& sql, const QVariantList& binds, LeitorServidor::FimLeitura& fim);

private:
    // The end of either's message (`textos`, the first `inicio` of them the
    // read's start, `respostas` answered; `falha` what fimDaMensagem found):
    // `linhas`, or null with the read begun afresh when the connection was
    // found gone before its start was answered, or the failure thrown.
    pg_result* fimDoInicioPg(pg_conn* conn, const std::optional<QSqlError>& falha, pg_result* linhas,
                             const QStringList& textos, qsizetype inicio, qsizetype respostas);

    LigacaoServidor& m_lig;
};
