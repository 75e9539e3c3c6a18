/*
 * Keeps compiled SQLite statements by their exact SQL text, in one map for the driver's queries
 * and another for raw engine statements, so a repeated text skips compilation. A statement is
 * taken out to run and handed back afterwards, so a nested run of the same text compiles its own.
 * Both maps are emptied together when either is full.
 */
#include "platform/db/GuardadasFicheiros.h"

#include "platform/Db.h"
#include "platform/Motor.h"
#include "platform/db/ChamadasSqlite.h"
#include "platform/db/Partes.h"
#include "platform/db/TextoInstrucao.h"

#include <QSqlError>
#include <sqlite3.h>

using namespace TextoInstrucao;

namespace {
// Enough for the statements of any posting or listing; more are compiled anew.
constexpr qsizetype MaximoPreparadas = 256;
}

DbGuardadas::~DbGuardadas() = default;

GuardadasFicheiros::GuardadasFicheiros(PartesDb& p) : m_p(p) {}

GuardadasFicheiros::~GuardadasFicheiros() = default;

QSqlQuery GuardadasFicheiros::prepara(const QString& sql)
{
    const Classe c = generoDe(sql);
    switch (c.genero) {
    case Genero::Guardavel:
        if (auto it = m_preparadas.find(sql); it != m_preparadas.end()) {
            QSqlQuery q = std::move(it.value());
            m_preparadas.erase(it);
            return q;
        }
        break;
    case Genero::MudaTemporaria:
        esqueceTabela(c.tabela);
        break;
    case Genero::MudaEsquema:
        esqueceTodas();
        break;
    case Genero::Outro:
        break;
    }
    QSqlQuery q(m_p.db.handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        esqueceTodas();
        throw m_p.db.motor().erro(q.lastError());
    }
    return q;
}

void GuardadasFicheiros::guarda(const QSqlQuery& q)
{
    // Only a forward-only query of this same connection may be handed out again by prepara().
    if (!q.isForwardOnly() || q.driver() != m_p.db.handle().driver())
        return;
    const QString sql = q.lastQuery();
    // When nested runs return two statements of one text, the first back stays and the second is
    // dropped.
    if (generoDe(sql).genero != Genero::Guardavel || m_preparadas.contains(sql))
        return;
    if (m_preparadas.size() >= MaximoPreparadas)
        esqueceTodas();
    m_preparadas.insert(sql, q);
}

sqlite3_stmt* GuardadasFicheiros::compila(sqlite3* bd, const QString& sql)
{
    sqlite3_stmt* st = m_lidas.take(sql);
    if (!st) {
        // The length is in bytes, not characters: a text of 10 UTF-16 units passes 20.
        const int rc = sqlite3_prepare16_v2(bd, sql.utf16(), int(sql.size() * sizeof(QChar)), &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            throw ChamadasSqlite::erroMotor(bd, rc);
        }
    }
    return st;
}

void GuardadasFicheiros::guardaMotor(const QString& sql, sqlite3_stmt* st)
{
    // Resetting ends the statement's read but leaves its bound values, which are cleared
    // separately.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (m_lidas.size() >= MaximoPreparadas)
        esqueceTodas();
    m_lidas.insert(sql, st);
}

void GuardadasFicheiros::esqueceTodas() noexcept
{
    m_preparadas.clear();
    // The map holds bare pointers, so clearing it alone would leak the statements.
    for (sqlite3_stmt* st : std::as_const(m_lidas))
        sqlite3_finalize(st);
    m_lidas.clear();
}

void GuardadasFicheiros::esqueceTabela(const QString& tabela) noexcept
{
    m_preparadas.removeIf([&](const auto& it) { return nomeia(it.key(), tabela); });
    m_lidas.removeIf([&](const auto& it) {
        if (!nomeia(it.key(), tabela))
            return false;
        sqlite3_finalize(it.value());
        return true;
    });
}
