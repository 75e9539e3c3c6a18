#pragma once
// The reading: a read's rows through a reader (Leitor) of the engine's own
// (LeitorFicheiros, LeitorServidor); rows read whole, handed on a block at a
// time, or kept in a block of cells; and a listing's read still under way on
// a thread of its own (LinhasGuardadas), ended before the connection's next
// use. One class per engine, giving that engine's reader: LeituraFicheiros,
// LeituraServidor (which also begins the server's reads: a cursor with its
// first block, a listing's query a row at a time, with the read's BEGIN).
#include "platform/db/BlocoLinhas.h"
#include "platform/db/Leitor.h"

#include <QVector>
#include <functional>
#include <memory>

struct PartesDb;

class DbLeitura {
public:
    explicit DbLeitura(PartesDb& p) : m_p(p) {}
    virtual ~DbLeitura();
    DbLeitura(const DbLeitura&) = delete;
    DbLeitura& operator=(const DbLeitura&) = delete;

    // The engine's rows of `sql` for a reader (Leitor's constructor, the
    // connection cleared for it).
    virtual std::unique_ptr<Leitor::Fonte> abre(const QString& sql, const QVariantList& binds,
                                                Leitor::Entrega entrega) = 0;

    // See Db::leLinhas, Db::percorreLinhas, Db::leBloco.
    int leLinhas(const QString& sql, const QVariantList& binds, QVector<QVariant>& valores);
    int percorreLinhas(const QString& sql, const QVariantList& binds, int porBloco,
                       const std::function<bool(const QVector<QVariant>& valores, int colunas)>& bloco,
                       bool curta);
    int leBloco(const QString& sql, const QVariantList& binds, BlocoLinhas& bloco, int previstas);

    // A listing's rows still being read on a thread of their own: `fim`
    // ends that read (the thread waited for, its statement put back, its
    // transaction ended); whether one is under way; forgotten, no longer
    // to be waited for (it is ending by itself); and ended now, before the
    // connection is used for anything else, so that no two threads ever
    // use it at once (DbEnvio::desimpede).
    void ocupa(std::function<void()> fim) { m_leitorAparte = std::move(fim); }
    bool aparte() const { return bool(m_leitorAparte); }
    void larga() { m_leitorAparte = {}; }
    void espera()
    {
        if (m_leitorAparte)
            std::exchange(m_leitorAparte, {})();
    }

protected:
    PartesDb& m_p;

private:
    // leLinhas(), handing the rows on in blocks of `porBloco` when it is above 0.
    int leEmBlocos(const QString& sql, const QVariantList& binds, QVector<QVariant>& valores, int porBloco,
                   const std::function<bool(const QVector<QVariant>&, int)>& bloco, bool curta = false);

    std::function<void()> m_leitorAparte;
};
