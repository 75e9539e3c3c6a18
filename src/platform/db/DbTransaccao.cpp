#include "platform/db/DbTransaccao.h"

#include "platform/Db.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbLeitura.h"
#include "platform/db/DbSessao.h"
#include "platform/db/Partes.h"

#include <QSqlQuery>
#include <utility>

DbTransaccao::DbTransaccao(PartesDb& p, EstadoTransaccao& estado) : m_p(p), m_estado(estado) {}

DbTransaccao::~DbTransaccao() = default;

void DbTransaccao::begin(bool soTemporarias)
{
    Inicio inicio;
    comecaNivel(soTemporarias, inicio);
}

void DbTransaccao::comecaNivel(bool soTemporarias, Inicio& inicio)
{
    // what the connection still holds settled first (a listing's read
    // ended, writes kept back sent): a savepoint or a BEGIN comes after them
    m_p.envio->desimpede();
    if (const int n = m_estado.profundidade(); n > 0) {
        m_p.db.exec(QStringLiteral("SAVEPOINT sp%1").arg(n));
        m_estado.sobe();
        return;
    }
    if (soTemporarias) {
        // the connection's own tables: no shared file is locked
        m_p.db.exec(QStringLiteral("BEGIN"));
        m_estado.sobe();
        return;
    }
    const FimEspera fim{*m_p.sessao};
    comeca(inicio);
    m_estado.sobe();
}

void DbTransaccao::beginRetivel()
{
    Inicio inicio;
    inicio.retivel = true;
    comecaNivel(false, inicio);
}

QList<QList<QVariantList>> DbTransaccao::beginComLeituras(const QList<Leitura>& leituras)
{
    const bool fora = m_estado.profundidade() == 0;
    Inicio inicio;
    if (fora)
        inicio.leituras = leituras;
    comecaNivel(false, inicio);
    if (fora)
        m_estado.defineSoTemporarias(false);
    QList<QList<QVariantList>> lidas = std::move(inicio.lidas);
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
    const int n = m_estado.profundidade();
    if (n <= 0)
        return;
    // a listing's read on its own thread ended first
    m_p.leitura->espera();
    if (n == 1) {
        confirma();
        return;
    }
    m_p.db.exec(QStringLiteral("RELEASE sp%1").arg(n - 1));
    m_estado.desce();
}

void DbTransaccao::rollback()
{
    if (m_estado.profundidade() <= 0)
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
    // a listing's read on its own thread ended first (nothing else is sent:
    // a BEGIN held back was never begun)
    m_p.leitura->espera();
    const int nivel = m_estado.profundidade() - 1;
    // (the failure inside the savepoint undone with it; the whole
    // transaction's at 0)
    m_estado.desfeitaAte(nivel);
    // A rollback must not be refused by the test hook: run it directly.
    QSqlQuery q(m_p.db.handle());
    if (nivel == 0) {
        desfaz(q);
    } else {
        const auto corre = [&](const QString& texto) { m_p.sessao->corre(q, texto); };
        corre(QStringLiteral("ROLLBACK TO sp%1").arg(nivel));
        corre(QStringLiteral("RELEASE sp%1").arg(nivel));
    }
}

void DbTransaccao::comecaParte()
{
    m_estado.confere();
    m_estado.sobe();
}

void DbTransaccao::terminaParte()
{
    m_estado.confere();
    m_estado.desce();
}

void DbTransaccao::desfazParte()
{
    m_estado.desce();
    // Its writes stay in the level around it, undone only with that level.
    m_estado.recusadaDesde(Erro(3000, QStringLiteral("Lançamento interrompido: um dos seus passos falhou")),
                           m_estado.profundidade());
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
    if (m_estado.profundidade() > 0)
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
    // a listing's read on its own thread ended first: its transaction with it
    m_db.m_p->leitura->espera();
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
    m_db.m_p->leitura->espera();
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

Transaction::Transaction(Dentro dentro, Db& d) : m_db(d)
{
    m_db.m_p->leitura->espera();
    m_parte = dentro == Dentro::Parte && d.transactionDepth() > 0;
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

