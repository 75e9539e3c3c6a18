#pragma once
// The sending on the server: a statement of bound values run as the
// connection's prepared statement of its text, or with its values written
// in; outside a posting one that finds the connection gone makes it again
// and runs once more when that stores nothing twice, and a write of the
// shop's main file is a posting of its own; a batch or several statements
// sent together, one round trip for them all; inside a posting statements
// sent ahead in libpq's pipeline (AdiadasServidor).
#include "platform/db/AdiadasServidor.h"
#include "platform/db/CanalPg.h"
#include "platform/db/DbEnvio.h"

class GuardadasServidor;
class LigacaoServidor;
class SessaoServidor;
struct pg_result;

class EnvioServidor final : public DbEnvio {
public:
    EnvioServidor(PartesDb& p, LigacaoServidor& l);
    ~EnvioServidor() override;

    qint64 execInsert(const QString& sql, const QVariantList& binds) override;
    void enviaVarias(const QList<Db::Comando>& instrucoes) override;
    bool adiando() const override { return m_adiadas.emCurso(); }
    void recolheAdiadas() override { m_adiadas.recolhe(); }
    // The posting's COMMIT sent after the statements sent ahead, in the
    // same message (AdiadasServidor::termina).
    std::optional<QSqlError> recolheComCommit(bool recusado) { return m_adiadas.termina(true, recusado); }

    // `gancho` false: the test hook was asked already (one batch, one statement).
    // `linhas`: the rows go there as the server sent them, not through the
    // driver (an empty query is returned).
    QSqlQuery execServidor(const QString& sql, const QVariantList& binds, bool gancho = true,
                           pg_result** linhas = nullptr);

private:
    SessaoServidor& sessao() const;
    GuardadasServidor& guardadas() const;
    QSqlQuery executa(const QString& sql, const QVariantList& binds) override;
    QList<int> lote(const QString& sql, const QList<QVariantList>& colunas) override;
    QList<int> varias(const QList<Db::Comando>& instrucoes) override;
    // One statement on the connection through the server's library: its
    // result; null when the connection is busy with a read of the driver's.
    // Run as the connection's prepared statement of its text when the server
    // can prepare it (GuardadasServidor), otherwise with its values written in.
    pg_result* correPg(const QString& sql, const QVariantList& binds);
    // The statement's prepared run alone: null when it is not prepared (nor
    // could be now) or the connection is busy with a read of the driver's.
    pg_result* correPreparadaPg(const QString& sql, const QVariantList& binds);
    // `corpo` run in the posting under way, or alone in a transaction of
    // its own (on the shop's files when `loja`).
    void emPropria(bool loja, const std::function<void()>& corpo);
    // execLote() on the server: the rows' statements sent many at a time
    // (an insert's rows as inserts of many rows), each message one round
    // trip; outside a posting all of them in one transaction of their own.
    QList<int> execLoteServidor(const QString& sql, const QList<QVariantList>& colunas);
    // Sends `textos` as one message and gives the rows each changed; throws
    // Erro at the first that fails (the server runs none after it).
    // `comandos`, when given, are the statements of `textos`: those kept
    // prepared on the server go as such. `textos` empty: the statements of
    // `comandos`, each one's values written into its text only where it
    // goes so.
    QList<int> correVarias(const QStringList& textos, const QList<const Db::Comando*>& comandos = {});
    // The same for `n` statements, the text of each given by `texto`.
    QList<int> correVarias(qsizetype n, const QList<const Db::Comando*>& comandos,
                           const std::function<QString(qsizetype)>& texto);
    // One statement on the connection as it is; and one that writes the
    // shop's data outside a posting, in a transaction of its own.
    QSqlQuery correServidor(const QString& texto);
    QSqlQuery escreveSozinha(const QString& sql, const QVariantList& binds, const QString& texto);

    LigacaoServidor& m_lig;
    CanalPg m_canal;
    AdiadasServidor m_adiadas;
};
