/*
 * Puts rows straight into the stock tables and reads them back, without going through the posting
 * routines under test. Everything works on db(), so a test needs its database open first. Amounts
 * are written as text through cur and stored with toDb, and a test compares what a posting left
 * with acumulado or contadorDe.
 */
#pragma once
// Small helpers over a temporary database: products, accumulator rows and
// what a posting left behind.
#include "platform/Currency.h"
#include "platform/Db.h"
#include "support/Fixtures.h"

#include <optional>
#include <ostream>

inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.toString(4).toStdString(); }

// Text that is not an amount marks the test as failed but does not stop it.
inline Currency cur(const char* s)
{
    Currency v;
    if (!Currency::parse(QString::fromLatin1(s), &v))
        ADD_FAILURE() << "not an amount: " << s;
    return v;
}

inline void novoProduto(const QString& codigo, double contador = 0, const char* precMedio = "0",
                        const QString& fornecedor = QString())
{
    db().exec(QStringLiteral("insert into produto (Codigo, NOME, Contador, prec_medio, FORNEC_EXT) values (?, ?, ?, ?, ?)"),
              {codigo, QStringLiteral("Produto ") + codigo, contador, cur(precMedio).toDb(), fornecedor});
}

inline double contadorDe(const QString& codigo)
{
    return db().scalar(QStringLiteral("select Contador from produto where Codigo = ?"), {codigo}).toDouble();
}

struct Acumulado {
    double qea = 0, qsa = 0;
    Currency vea, vsa, vetab;
};

inline void gravaAcumulado(const QString& produto, const QString& armazem, const Acumulado& a)
{
    db().exec(QStringLiteral("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) values (?, ?, ?, ?, ?, ?, ?)"),
              {produto, armazem, a.qea, a.qsa, a.vea.toDb(), a.vsa.toDb(), a.vetab.toDb()});
}

// No row gives nullopt, which a test can tell from a row of zeros. A second row for the pair is
// reported as a failure.
inline std::optional<Acumulado> acumulado(const QString& produto, const QString& armazem)
{
    QSqlQuery q = db().exec(
        QStringLiteral("select qea, qsa, vea, vsa, vetab from proacu where produto = ? and armazem = ?"),
        {produto, armazem});
    if (!q.next())
        return std::nullopt;
    Acumulado a{q.value(0).toDouble(), q.value(1).toDouble(), Currency::fromDb(q.value(2)),
                Currency::fromDb(q.value(3)), Currency::fromDb(q.value(4))};
    EXPECT_FALSE(q.next()) << "two rows for one product and warehouse";
    return a;
}

inline int linhasProacu() { return db().scalar(QStringLiteral("select count(*) from proacu")).toInt(); }
