/*
 * Writes rows straight into the database through db(), one statement a call, so that a test can
 * build a small shop and read the results back. The number given for a product becomes its key
 * through cod in every table, which is what ties purchases, stock and order lines to it. Nothing
 * here checks that a family or an order exists, so a test can also build rows that point at
 * nothing.
 */
#pragma once
// The few rows an order proposal reads: families, products, purchase lines,
// stock accumulators and frame orders with their lines.
#include "platform/Db.h"

#include <QString>
#include <QVariant>

namespace EncomendasFixture {

// Pads with zeros to 15 characters: 7 gives 000000000000007.
inline QString cod(int n) { return QStringLiteral("%1").arg(n, 15, 10, QLatin1Char('0')); }

// A figure left out is an empty QVariant and is stored as null, which is not the same case as 0.
inline void familia(const QString& c, const QString& des, const QVariant& tipo, const QVariant& perc = {},
                    const QVariant& metros = {}, const QVariant& encMin = {}, const QVariant& maxStk = {})
{
    db().exec("insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda, perc, NumMetros, EncMin, MaxStkMin) "
              "values (?, ?, ?, ?, ?, ?, ?)",
              {c, des, tipo, perc, metros, encMin, maxStk});
}

inline void produto(int n, const QString& fam, const QVariant& stkMin = {}, const QVariant& encMin = {},
                    const QString& nome = QStringLiteral("MOLDURA"))
{
    db().exec("insert into produto (Codigo, NOME, FAMILIA, stkminimo, enc_minima, Contador) values (?, ?, ?, ?, ?, 0)",
              {cod(n), nome, fam, stkMin, encMin});
}

inline void compra(int n, const QString& tipo, const QString& data, double quant)
{
    db().exec("insert into movpro (produto, tipo, data, quant, numero) values (?, ?, ?, ?, '0000000001')",
              {cod(n), tipo, data, quant});
}

inline void stock(int n, const QString& armazem, double entradas, double saidas = 0)
{
    db().exec("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) values (?, ?, ?, ?, 0, 0, 0)",
              {cod(n), armazem, entradas, saidas});
}

// facturado is stored as -1 for true, not 1.
inline void moldura(int numero, const QString& data, const QString& situacao, bool facturado = false,
                    const QString& nome = QStringLiteral("ANA"), const QVariant& telefone = QStringLiteral("210000000"))
{
    db().exec("insert into molduras (numero, data, situacao, facturado, nomecli, telefonecli) values (?, ?, ?, ?, ?, ?)",
              {numero, data, situacao, facturado ? -1 : 0, nome, telefone});
}

// The order's delivery date and closing date (null when not given).
inline void prazos(int numero, const QVariant& entrega, const QVariant& encerrada = {})
{
    db().exec("update molduras set dataentrega = ?, dataenc = ? where numero = ?", {entrega, encerrada, numero});
}

inline void linha(int numero, int n) { db().exec("insert into moldlin (numero, produto) values (?, ?)", {numero, cod(n)}); }

// A column name cannot be bound, so nome goes into the statement's text; the product code is
// bound.
inline QVariant campo(int n, const QString& nome)
{
    return db().scalar(QStringLiteral("select %1 from produto where Codigo = ?").arg(nome), {cod(n)});
}

}
