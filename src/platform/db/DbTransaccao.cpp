#include "platform/db/DbTransaccao.h"

#include "platform/Db.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbSessao.h"
#include "platform/db/Partes.h"

#include <QSqlQuery>
#include <utility>

DbTransaccao::DbTransaccao(PartesDb& p) : m_p(p) {}

DbTransaccao::~DbTransaccao() = default;

void DbTransaccao::begin(bool soTemporarias)
{
    if (m_depth > 0) {
        m_p.db.exec(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
        ++m_depth;
        return;
    }
    if (soTemporarias) {
        // the connection's own tables: no shared file is locked
        m_p.db.exec(QStringLiteral("BEGIN"));
        ++m_depth;
        return;
    }
    const FimEspera fim{*m_p.sessao};
    comeca();
    ++m_depth;
}

void DbTransaccao::beginRetivel()
{
    m_retivel = true;
    try {
        begin();
    } catch (...) {
        m_retivel = false;
        throw;
    }
    m_retivel = false;
}

QList<QList<QVariantList>> DbTransaccao::beginComLeituras(const QList<Leitura>& leituras)
{
    const bool fora = m_depth == 0;
    m_leiturasInicio = fora ? leituras : QList<Leitura>();
    m_lidasInicio.clear();
    try {
        begin();
    } catch (...) {
        m_leiturasInicio.clear();
        throw;
    }
    m_leiturasInicio.clear();
    if (fora)
        m_soTemporarias = false;
    QList<QList<QVariantList>> lidas = std::exchange(m_lidasInicio, {});
    if (lidas.size() == leituras.size())
        return lidas;
    // not sent with the BEGIN: each read now
    lidas.clear();
    try {
        // each value taken from the engine once, without the driver's row cache
        for (const Leitura& l : leituras) {
            Leitor r(m_p.db, l.first, l.second);
            QList<QVariantList> linhas;
            while (r.next()) {
                QVariantList& linha = linhas.emplace_back();
                const int colunas = r.colunas();
                linha.reserve(colunas);
                for (int i = 0; i < colunas; ++i)
                    linha << r.valor(i);
            }
            lidas << linhas;
        }
    } catch (...) {
        rollback();
        correDepois();
        throw;
    }
    return lidas;
}

void DbTransaccao::commit()
{
    if (m_depth <= 0)
        return;
    if (m_depth == 1) {
        confirma();
        return;
    }
    m_p.db.exec(QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
    --m_depth;
}

void DbTransaccao::rollback()
{
    if (m_depth <= 0)
        return;
    // writes kept back since the transaction or its savepoint began: never
    // written (any earlier went before the savepoint)
    m_p.envio->largaRetidas();
    // statements sent ahead: their answers read (a failure among them is
    // undone with the rest)
    if (m_p.envio->adiando()) {
        try {
            m_p.envio->recolheAdiadas();
        } catch (const Erro&) {
        }
    }
    --m_depth;
    // A rollback must not be refused by the test hook: run it directly.
    QSqlQuery q(m_p.db.handle());
    if (m_depth == 0) {
        m_perdida.reset();
        desfaz(q);
    } else {
        const auto corre = [&](const QString& texto) { m_p.sessao->corre(q, texto); };
        corre(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
        corre(QStringLiteral("RELEASE sp%1").arg(m_depth));
        // the failure was inside the savepoint just undone
        if (m_perdida && m_nivelPerdida > m_depth)
            m_perdida.reset();
    }
}

void DbTransaccao::comecaParte()
{
    if (m_perdida)
        throw *m_perdida;
    ++m_depth;
}

void DbTransaccao::terminaParte()
{
    if (m_perdida)
        throw *m_perdida;
    --m_depth;
}

void DbTransaccao::desfazParte()
{
    --m_depth;
    // Its writes stay in the level around it, undone only with that level.
    if (!m_perdida) {
        m_perdida = Erro(3000, QStringLiteral("Lançamento interrompido: um dos seus passos falhou"));
        m_nivelPerdida = m_depth;
    } else {
        m_nivelPerdida = std::min(m_nivelPerdida, m_depth);
    }
}

void DbTransaccao::perde(const Erro& e)
{
    if (!m_perdida) {
        m_perdida = e;
        m_nivelPerdida = m_depth;
    }
}

void DbTransaccao::comOInicio(const QString& sql) { m_p.db.exec(sql); }

void DbTransaccao::depoisDaVez(std::function<void()> f)
{
    if (!seguraVez()) {
        f();
        return;
    }
    m_depois.push_back(std::move(f));
}

void DbTransaccao::correDepois() noexcept
{
    if (m_depth > 0)
        return;
    // Taken out first: what runs may post again, and wait again.
    std::vector<std::function<void()>> fs;
    fs.swap(m_depois);
    for (const std::function<void()>& f : fs) {
        try {
            f();
        } catch (...) {
            // a notice that fails to show leaves the others to show
        }
    }
}

Transaction::Transaction(Db& d, Alcance a) : m_db(d)
{
    const bool fora = d.transactionDepth() == 0;
    DbTransaccao& t = *m_db.m_p->transaccao;
    if (a == Alcance::Leitura && fora && t.comecaLeitura())
        return;
    t.begin(a != Alcance::Ficheiros);
    if (fora)
        t.defineSoTemporarias(a != Alcance::Ficheiros);
}

Transaction::Transaction(const QList<Db::Comando>& leituras, Db& d) : m_db(d)
{
    QList<DbTransaccao::Leitura> ls;
    for (const Db::Comando& c : leituras)
        ls.append({c.sql, c.valores});
    m_lidas = m_db.m_p->transaccao->beginComLeituras(ls);
}

const QVariantList& Transaction::lido(qsizetype i) const
{
    static const QVariantList nenhuma;
    const QList<QVariantList>& linhas = m_lidas.at(i);
    return linhas.isEmpty() ? nenhuma : linhas.first();
}

Transaction::Transaction(Dentro dentro, Db& d) : m_db(d), m_parte(dentro == Dentro::Parte && d.transactionDepth() > 0)
{
    DbTransaccao& t = *m_db.m_p->transaccao;
    if (m_parte) {
        t.comecaParte();
        return;
    }
    const bool fora = d.transactionDepth() == 0;
    if (dentro == Dentro::Parte)
        t.beginRetivel();
    else
        t.begin();
    if (fora)
        t.defineSoTemporarias(false);
}

Transaction::~Transaction()
{
    if (m_open)
        rollback();
}

void Transaction::commit()
{
    if (!m_open)
        return;
    DbTransaccao& t = *m_db.m_p->transaccao;
    if (m_parte)
        t.terminaParte();
    else
        t.commit();
    m_open = false;
    t.correDepois();
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    DbTransaccao& t = *m_db.m_p->transaccao;
    if (m_parte)
        t.desfazParte();
    else
        t.rollback();
    m_open = false;
    t.correDepois();
}

