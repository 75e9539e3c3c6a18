/*
 * Fills the customer, sale line and card period tables through the open main database, and reads
 * the processed periods back as plain text for comparison. Sales go to movpro, while periods and
 * the amount to deduct live in the attached wcartao database, so both must be there before any
 * call. A test usually stores customers and lines first, then earlier periods for their balances,
 * and runs the code under test last.
 */
#pragma once
// A shop with card holders, sale lines and stored card periods, for the card
// processing and its windows.
#include "platform/Currency.h"
#include "platform/Db.h"

#include <QSqlQuery>
#include <QStringList>

namespace CartaoFixture {

inline void cliente(const QString& codigo, const QVariant& nome, const QVariant& cartao)
{
    db().exec("insert into clientes (codigo, nome, cartao) values (?, ?, ?)", {codigo, nome, cartao});
}

inline void linha(const QString& tipo, const QString& data, const QVariant& cliente, double punit, double quant,
                  double descv = 0)
{
    // The effect is the same for every line, so tests that use this helper tell lines apart by
    // their type.
    db().exec("insert into movpro (tipo, data, cliente, punit, quant, descv, afecta) values (?, ?, ?, ?, ?, ?, 'S-')",
              {tipo, data, cliente, punit, quant, descv});
}

inline void periodo(const QString& cliente, const QString& datai, const QString& dataf, double saldo,
                    const QString& cartao = "C", const QString& nome = "X")
{
    // Just the balance and the dates matter in an earlier period, so its three other amounts are
    // stored as zero.
    db().exec("insert into wcartao.movcartao (cartao, cliente, nome, vtransa, valor, vmeta, saldo, datai, dataf) "
              "values (?, ?, ?, 0, 0, 0, ?, ?, ?)",
              {cartao, cliente, nome, saldo, datai, dataf});
}

inline void deduzir(double v) { db().exec("update wcartao.config set valor = ?", {v}); }

// The rows of a period: "cartao cliente nome vtransa valor vmeta saldo", by customer.
inline QStringList resultados(const QString& datai)
{
    QStringList out;
    QSqlQuery q = db().exec("select cartao, cliente, nome, vtransa, valor, vmeta, saldo, dataf from wcartao.movcartao "
                            "where datai = ? order by cliente",
                            {datai});
    while (q.next()) {
        QStringList c{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        // Columns 3 to 6 are the amounts; writing them with two decimals lets tests compare exact
        // text instead of floating values.
        for (int i = 3; i < 7; ++i)
            c << Currency::fromDb(q.value(i)).toString(2);
        out << c.join(' ');
    }
    return out;
}

inline int contaPeriodos() { return db().scalar("select count(*) from wcartao.movcartao").toInt(); }

}
