#pragma once
// The program's own conversions of numbers to money inside a statement, on
// either engine, so that a computation over a whole table runs as one
// statement and stores what the program would compute row by row, to the
// last digit. An amount travels between them as its count of ten-thousandths,
// a whole number the engines add, multiply and divide exactly.
#include "platform/FuncaoSql.h"

#include <QString>
#include <memory>

class Db;

class DinheiroSql {
public:
    // On the files the conversions are the program's functions, given to the
    // connection while the guard lives; on the server the statements compute
    // them in its own arithmetic, which gives the same figures. Throws Erro
    // when the connection cannot take them.
    explicit DinheiroSql(Db& d);
    ~DinheiroSql();
    DinheiroSql(const DinheiroSql&) = delete;
    DinheiroSql& operator=(const DinheiroSql&) = delete;

    // The ten-thousandths of a computed number `expr`, as Currency::fromDouble
    // gives them (the nearest, a tie to the even one; a missing value 0).
    QString deNumero(const QString& expr) const;
    // The ten-thousandths of a stored amount `expr`, as Currency::fromDb reads
    // it (the nearest, a tie away from zero; a missing value 0).
    QString doGuardado(const QString& expr) const;
    // The stored amount `valor` times the quantity `quant`, in
    // ten-thousandths, as Currency::fromDb(valor) * quant gives it (a missing
    // amount or quantity counts 0). On the files a floating-point number
    // (whole): a sum of many of them never overflows.
    QString vezes(const QString& valor, const QString& quant) const;
    // Ten-thousandths `raw` as the amount stored (Currency::toDouble).
    static QString valor(const QString& raw);
    // `expr` as a floating-point number (a whole number too), for arithmetic
    // in the program's floating point.
    static QString real(const QString& expr);
    // `expr` as a floating-point number that multiplies an amount (value()
    // of ten-thousandths), for a product converted to money with deNumero:
    // on the server held within 1e-290 and 1e290 in size (contidoNoServidor),
    // whose refusal of a product beyond its range would fail the whole
    // statement where the program's goes on to its largest amount or to 0.
    QString numero(const QString& expr) const;
    // The double `x` held so on the server: a size above 1e290 is 1e290, one
    // below 1e-290 is 0, a value that is not a number kept. Times an amount,
    // converted to money, it gives what the number itself gives.
    static QString contidoNoServidor(const QString& x);
    // Ten-thousandths `raw` rounded to `casas` places, halves away from zero
    // (Currency::roundedHalfAway).
    static QString arredonda(const QString& raw, int casas);
    // The smaller of two ten-thousandths, each worked out once.
    QString menor(const QString& a, const QString& b) const;
    // Positive ten-thousandths `raw` raised to the next whole unit, as a
    // count of whole units.
    QString unidadesAcima(const QString& raw) const;
    // A text field compared as written, letter case counting, whatever the
    // field's own comparison: `exacto(campo) = 'F'`.
    QString exacto(const QString& expr) const;

    // deNumero and doGuardado as the server computes them, for a statement
    // written without a connection at hand (deNumeroNoServidor of a missing
    // value is missing). The expression is substituted in one pass: it may
    // itself be a place marker (`%1`) filled in later.
    static QString deNumeroNoServidor(const QString& expr);
    static QString doGuardadoNoServidor(const QString& expr);

private:
    bool m_servidor;
    std::unique_ptr<FuncaoNumeros> m_par, m_meio, m_vezes;
};
