#pragma once
// The kept statements on the server: a statement of bound values prepared
// once for the connection by its text and run again with its values as
// parameters (up to 256 a connection, the least used let go), each judged
// by the plan the server would keep for it: one that plan would read much
// with is sent with its text every run, planned for that run's values, the
// others run by their names. Prepared afresh and judged again after 32 runs,
// then twice as many each time; those a change of the tables' shape touches
// forgotten and let go on the server.
#include "platform/db/CanalPg.h"
#include "platform/db/DbGuardadas.h"
#include "platform/db/ValoresPg.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <functional>
#include <optional>
#include <vector>

class LigacaoServidor;
struct PartesDb;
struct pg_conn;

// How a statement of values goes on the server: by the name it is kept
// prepared under, or, planned for each run's values, as its text with
// them (`texto` too); neither (no name) with its values written in.
struct CorridaPg {
    QByteArray nome;
    QByteArray texto;
    // a run with the `i`-th statement's values of `valores` sent (libpq's
    // PQsend*), its result
    int envia(pg_conn* conn, ValoresPg::Parametros& valores, qsizetype i) const;
};

class GuardadasServidor final : public DbGuardadas {
public:
    GuardadasServidor(PartesDb& p, LigacaoServidor& l);
    ~GuardadasServidor() override;

    void guarda(const QSqlQuery&) override {}
    void esqueceTodas() noexcept override {}
    QStringList plano(const QString& sql, const QVariantList& binds) override;

    // How the statement `sql` of `valores` values goes on the connection
    // (one run of it counted), preparing it when it is new or due to be
    // prepared afresh; no name when it goes with its values written in: a
    // statement of another kind, one the server could not prepare (a value
    // whose type its place does not tell), or one met inside a transaction
    // broken by a refusal.
    CorridaPg preparada(pg_conn* conn, const QString& sql, qsizetype valores);
    // The prepared statements forgotten, let go on the server while no
    // transaction is open (outside one nothing can be refused and undone).
    void larga(pg_conn* conn);
    // After `sql` ran on the server: a work table made or dropped forgets
    // the prepared statements that name it, any other change of the
    // tables' shape every one (a statement kept over a table made again
    // with other fields would be refused, inside a posting undoing it).
    void depoisDe(const QString& sql);
    // A statement the server refused as kept over a table made again with
    // other fields (0A000): `sql`, run by `nome`, to be prepared again next
    // time (esqueceGuardada: only while it is still kept); or, not knowing
    // which of them, every one.
    void esquece(const QString& sql, const QByteArray& nome);
    void esqueceGuardada(const QString& sql, const QByteArray& nome);
    void esqueceTodasNoServidor();
    // The connection was made again: it holds none of the old one's.
    void esqueceLigacao();

    // Statements sent ahead in libpq's pipeline go by their names alone:
    // the connection those kept belong to; whether `sql` of `valores`
    // values is kept prepared on it, ready to run (not due to be prepared
    // afresh); and its run counted, as preparada() counts it.
    pg_conn* ligacao() const { return m_ligacaoPg; }
    bool pronta(const QString& sql, qsizetype valores) const;
    CorridaPg conta(const QString& sql);
    // Whether the kept statement `sql` may write a work table (notaObra),
    // found once.
    bool tocaObra(const QString& sql);
    // A statement of the program's own kept on the connection `conn` under
    // the name `nome` (its text `texto` of `valores` values, naming no table
    // of the shop's), beside the others, never made again: prepared the
    // first time, on a connection outside any transaction; false when it
    // is not there and cannot be prepared now.
    bool propria(pg_conn* conn, const char* nome, const std::function<QByteArray()>& texto, int valores);

private:
    LigacaoServidor& m_lig;
    CanalPg m_canal;
    // the names of those of propria() kept on m_ligacaoPg
    QSet<QByteArray> m_propriasPg;
    // The connection's prepared statements by their text with its
    // placeholders: the server's name for each (empty for a text the
    // server could not prepare, which goes with its values written in) and
    // its last use; those forgotten, still to be let go on the server; and
    // the connection they belong to (a new one has none).
    struct PreparadaPg {
        QByteArray nome;
        quint64 uso = 0;
        qsizetype valores = 0;
        // its runs since it was prepared, and after how many it is
        // prepared afresh (see preparada)
        quint32 corridas = 0;
        quint32 renova = 0;
        // for one whose plan made for no value would read much: its text
        // with its placeholders, each run sent with it and so planned for
        // its values; empty for one that runs by its name
        QByteArray texto;
        // whether its text may write a work table (notaObra), once known
        std::optional<bool> obra;
    };
    QHash<QString, PreparadaPg> m_preparadasPg;
    QList<QByteArray> m_largarPg;
    quint64 m_usosPg = 0;
    quint64 m_nomesPg = 0;
    pg_conn* m_ligacaoPg = nullptr;
};
