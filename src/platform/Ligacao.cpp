/*
 * Opens a SQLite file under a connection name of its own and turns the driver's failures into
 * Erro. The object keeps just that name, and each method looks the connection up by it.
 */
#include "platform/Ligacao.h"

#include "platform/DiarioMestre.h"
#include "platform/Motor.h"
#include "platform/TextoSqlite.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <atomic>

namespace {
// Atomic, so objects made on two threads get different names: the first is lumora_ligacao_1.
std::atomic<int> g_serie{0};

// The connection is on a SQLite file whatever engine the program's
// connection is on: its failures read as this engine's.
Erro erroSqlite(const QSqlError& e)
{
    static const MotorSqlite motor;
    return motor.erro(e);
}
}

Ligacao::Ligacao(const QString& ficheiro, const QString& opcoes)
    : m_nome(QStringLiteral("lumora_ligacao_%1").arg(++g_serie))
{
    DiarioMestre::instala();
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nome);
    c.setDatabaseName(ficheiro);
    c.setConnectOptions(opcoes);
    if (!c.open()) {
        const Erro e = erroSqlite(c.lastError());
        // Qt wants no handle left on a connection being removed, so this one is emptied first, its
        // error already copied.
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
        throw e;
    }
    // The program's text functions and collation, which its indexes name.
    TextoSqlite::instala(c);
}

Ligacao::~Ligacao()
{
    {
        // The inner block drops this handle before the removal; false keeps the lookup from
        // reopening the file.
        QSqlDatabase c = QSqlDatabase::database(m_nome, false);
        c.close();
    }
    QSqlDatabase::removeDatabase(m_nome);
}

QSqlQuery Ligacao::consulta() const
{
    QSqlQuery q(QSqlDatabase::database(m_nome, false));
    q.setForwardOnly(true);
    return q;
}

QSqlQuery Ligacao::executa(const QString& sql, const QVariantList& valores) const
{
    QSqlQuery q = consulta();
    if (!q.prepare(sql))
        throw erroSqlite(q.lastError());
    // Bound by position: the first value goes to the first placeholder.
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        const Erro e = erroSqlite(q.lastError());
        q.finish();
        throw e;
    }
    return q;
}
