#include "platform/db/EnvioFicheiros.h"

#include "platform/Motor.h"
#include "platform/db/ChamadasSqlite.h"
#include "platform/db/DbSessao.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/GuardadasFicheiros.h"
#include "platform/db/LigacaoFicheiros.h"
#include "platform/db/Partes.h"
#include "platform/db/TextoInstrucao.h"

#include <QSqlError>
#include <algorithm>
#include <sqlite3.h>

using namespace ChamadasSqlite;
using namespace TextoInstrucao;

namespace {
// Whether the engine's own statement binds the value `b` (as bindable()
// made it) as the driver does: a number, a text or nothing. A date, a time,
// bytes and any other kind keep the driver's own conversions.
bool ligaComoODriver(const QVariant& b)
{
    if (!b.isValid())
        return true;
    switch (b.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString: return true;
    default: return false;
    }
}
}

EnvioFicheiros::EnvioFicheiros(PartesDb& p, LigacaoFicheiros& l) : DbEnvio(p), m_lig(l) {}

QSqlQuery EnvioFicheiros::executa(const QString& sql, const QVariantList& binds)
{
    // A write of the main file outside a posting is one of its own: a copy
    // the shop has left takes none. (The side files stay open to writes
    // while another station holds the main file alone.)
    if (m_p.transaccao->profundidade() == 0 && m_p.sessao->vigiaMudanca() && escreveTabelaPrincipal(sql))
        m_p.sessao->confereMudanca();
    QSqlQuery q = prepara(sql);
    for (const QVariant& v : binds)
        q.addBindValue(bindable(v));
    if (!q.exec()) {
        const Erro e = m_p.db.motor().erro(q.lastError());
        q.finish();
        falhou(e);
    }
    if (!q.isSelect())
        m_p.guardadas->guarda(q);
    else
        m_p.sessao->confereLeitura();
    return q;
}

QSqlQuery EnvioFicheiros::prepara(const QString& sql)
{
    desimpede();
    gancho(sql);
    m_p.transaccao->confere();
    return m_lig.guardadas().prepara(sql);
}

sqlite3_stmt* EnvioFicheiros::tomaMotor(sqlite3* bd, const QString& sql)
{
    desimpede();
    gancho(sql);
    m_p.transaccao->confere();
    return m_lig.guardadas().compila(bd, sql);
}

QList<int> EnvioFicheiros::lote(const QString& sql, const QList<QVariantList>& colunas)
{
    const qsizetype linhas = colunas.isEmpty() ? 0 : colunas.first().size();
    QList<int> mudadas;
    mudadas.reserve(linhas);
    // The values as they are bound, each made so once; a column is copied
    // only where one of its values is made otherwise (money, a null text).
    // The engine's own statement binds a number, a text or nothing as the
    // driver does; a date, a time, bytes and any other kind keep the
    // driver's own conversions.
    QList<QVariantList> ligados = colunas;
    bool simples = true;
    for (qsizetype c = 0; c < colunas.size(); ++c) {
        const QVariantList& coluna = colunas.at(c);
        for (qsizetype i = 0; i < coluna.size(); ++i) {
            const QVariant* b = &coluna.at(i);
            if (!ligavelComoEsta(*b)) {
                ligados[c][i] = bindable(*b);
                b = &ligados.at(c).at(i);
            }
            simples = simples && ligaComoODriver(*b);
        }
    }
    sqlite3* bd = motorDe(m_p.db.handle());
    if (bd && simples && generoDe(sql).genero == Genero::Guardavel)
        return loteMotor(bd, sql, ligados);
    // the driver's statement, prepared once, run for each row
    QSqlQuery q = prepara(sql);
    for (qsizetype i = 0; i < linhas; ++i) {
        for (qsizetype c = 0; c < ligados.size(); ++c)
            q.bindValue(int(c), ligados.at(c).at(i));
        if (!q.exec()) {
            const Erro e = m_p.db.motor().erro(q.lastError());
            q.finish();
            falhou(e);
        }
        mudadas << q.numRowsAffected();
    }
    q.finish();
    return mudadas;
}

QList<int> EnvioFicheiros::loteMotor(sqlite3* bd, const QString& sql, const QList<QVariantList>& ligados)
{
    // The engine's own statements, kept by their texts like a read's: the
    // driver would bind and run each row through its general path. An
    // insert of bound values writes many rows a statement: the engine opens
    // the table and its indexes once for them all. 500 rows a statement
    // (fewer where the engine takes fewer bound values): at 64 a statement
    // the settlement's replacement of its work tables took a fifth longer.
    // The rows short of a whole statement go 64 a statement, then one at a
    // time: each statement is kept, so no batch compiles one again.
    const qsizetype linhas = ligados.isEmpty() ? 0 : ligados.first().size();
    const qsizetype colunas = std::max<qsizetype>(ligados.size(), 1);
    const qsizetype valores = sqlite3_limit(bd, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    struct Junta {
        qsizetype linhas = 0;
        QString sql;
        Instrucao st;
    };
    Junta juntas[2];
    qsizetype k = 0;
    for (const qsizetype n : {qsizetype(500), qsizetype(64)}) {
        const qsizetype cabem = std::min(n, valores / colunas);
        if (cabem > 1 && linhas >= cabem && (k == 0 || cabem < juntas[0].linhas)) {
            juntas[k].linhas = cabem;
            juntas[k].sql = insercaoMultipla(sql, ligados.size(), int(cabem));
            if (!juntas[k].sql.isEmpty())
                ++k;
        }
    }
    QList<int> mudadas;
    mudadas.reserve(linhas);
    // The texts are bound where they stand in `ligados`, which outlives
    // every run (each statement is cleared of them before it is kept).
    // The test hook asked once, of the statement as given:
    Instrucao uma(tomaMotor(bd, sql));
    qsizetype i = 0;
    while (i < linhas) {
        Junta* j = nullptr;
        for (qsizetype v = 0; v < k && !j; ++v)
            if (linhas - i >= juntas[v].linhas)
                j = &juntas[v];
        if (j && !j->st)
            j->st.reset(m_lig.guardadas().compila(bd, j->sql));
        sqlite3_stmt* st = j ? j->st.get() : uma.get();
        const qsizetype ate = j ? i + j->linhas : i + 1;
        int rc = SQLITE_OK;
        int n = 1;
        for (qsizetype l = i; l < ate && rc == SQLITE_OK; ++l)
            for (qsizetype c = 0; c < ligados.size() && rc == SQLITE_OK; ++c)
                rc = ligaValor(st, n++, ligados.at(c).at(l), true);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
                // an insert of many rows adds one for each, or fails whole
                const int feitas = j ? 1 : sqlite3_changes(bd);
                mudadas.insert(mudadas.size(), ate - i, feitas);
                rc = sqlite3_reset(st);
            }
        }
        if (rc != SQLITE_OK) {
            const Erro e = erroMotor(bd, rc);
            for (Junta& x : juntas)
                x.st.reset();
            uma.reset();
            falhou(e);
        }
        i = ate;
    }
    for (Junta& x : juntas)
        if (x.st)
            m_lig.guardadas().guardaMotor(x.sql, x.st.release());
    m_lig.guardadas().guardaMotor(sql, uma.release());
    return mudadas;
}

QList<int> EnvioFicheiros::varias(const QList<Db::Comando>& instrucoes)
{
    // On the files a statement costs no round trip: each runs as exec()
    // runs it, prepared once; alone, all of them one posting.
    std::optional<Transaction> propria;
    if (m_p.transaccao->profundidade() == 0)
        propria.emplace(m_p.db, std::any_of(instrucoes.cbegin(), instrucoes.cend(),
                                           [](const Db::Comando& i) { return escreveTabelaPrincipal(i.sql); })
                                   ? Transaction::Alcance::Ficheiros
                                   : Transaction::Alcance::Temporarias);
    QList<int> mudadas;
    mudadas.reserve(instrucoes.size());
    sqlite3* bd = motorDe(m_p.db.handle());
    for (const Db::Comando& i : instrucoes) {
        if (i.senaoMudou && !mudadas.isEmpty() && mudadas.constLast() > 0)
            mudadas << 0;
        else if (const std::optional<int> n = bd ? umaMotor(bd, i) : std::nullopt)
            mudadas << *n;
        else
            mudadas << execCount(i.sql, i.valores);
    }
    if (propria)
        propria->commit();
    return mudadas;
}

std::optional<int> EnvioFicheiros::umaMotor(sqlite3* bd, const Db::Comando& i)
{
    if (generoDe(i.sql).genero != Genero::Guardavel)
        return std::nullopt;
    // The values as they are bound, the list copied only where one of them
    // is made otherwise (money, a null text).
    const QVariantList* valores = &i.valores;
    QVariantList feitos;
    for (qsizetype c = 0; c < i.valores.size(); ++c) {
        if (const QVariant& v = i.valores.at(c); !ligavelComoEsta(v)) {
            if (valores != &feitos) {
                feitos = i.valores;
                valores = &feitos;
            }
            feitos[c] = bindable(v);
        }
        if (!ligaComoODriver(valores->at(c)))
            return std::nullopt;
    }
    const QVariantList& ligados = *valores;
    // (its texts held here until the statement is kept, its values cleared)
    TextosUtf8 textos;
    Instrucao st(tomaMotor(bd, i.sql));
    // a read's rows are the driver's to give
    if (sqlite3_stmt_readonly(st.get())) {
        m_lig.guardadas().guardaMotor(i.sql, st.release());
        return std::nullopt;
    }
    int rc = SQLITE_OK;
    for (qsizetype c = 0; c < ligados.size() && rc == SQLITE_OK; ++c)
        rc = textos.liga(st.get(), int(c + 1), ligados.at(c));
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st.get());
        if (rc == SQLITE_DONE || rc == SQLITE_ROW)
            rc = sqlite3_reset(st.get());
    }
    if (rc != SQLITE_OK) {
        const Erro e = erroMotor(bd, rc);
        st.reset();
        falhou(e);
    }
    const int mudadas = sqlite3_changes(bd);
    m_lig.guardadas().guardaMotor(i.sql, st.release());
    return mudadas;
}

qint64 EnvioFicheiros::execInsert(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
    const qint64 id = q.lastInsertId().toLongLong();
    q.finish();
    return id;
}
