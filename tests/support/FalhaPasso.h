#pragma once
// A database failure at one step of an action: the n-th statement run from
// now on fails as a locked record would; and a picture of tables' contents to
// show that a failed action left nothing of itself behind.
#include "platform/Db.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

class FalhaPasso {
public:
    explicit FalhaPasso(int n) : m_n(n)
    {
        Db::main().setFailureHook([this](const QString& sql) {
            if (++m_vistos != m_n)
                return false;
            m_sql = sql;
            return true;
        });
    }
    ~FalhaPasso() { desliga(); }
    FalhaPasso(const FalhaPasso&) = delete;
    FalhaPasso& operator=(const FalhaPasso&) = delete;

    void desliga()
    {
        if (Db::hasMain())
            Db::main().setFailureHook({});
    }
    // Whether the action reached the statement meant to fail.
    bool disparou() const { return m_vistos >= m_n; }
    const QString& sql() const { return m_sql; }

private:
    int m_n;
    int m_vistos = 0;
    QString m_sql;
};

// The rows of each table, every field as text, sorted: equal pictures, equal contents.
inline QStringList fotografia(const QStringList& tabelas)
{
    QStringList out;
    for (const QString& t : tabelas) {
        QStringList linhas;
        QSqlQuery q = Db::main().exec(QStringLiteral("select * from ") + t);
        while (q.next()) {
            QStringList campos;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                campos << r.fieldName(i) + QLatin1Char('=')
                              + (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            linhas << t + QLatin1Char(':') + campos.join(QLatin1Char('|'));
        }
        linhas.sort();
        out += linhas;
    }
    return out;
}

// The text shown for a record locked by another station.
inline QString textoBloqueado() { return QStringLiteral("Ficheiro bloqueado por outro utilizador"); }
