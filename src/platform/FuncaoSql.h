#pragma once
// A function of one number that the statements of a connection may call by
// name while the guard lives (an update that converts amounts in place, in
// one statement per table instead of one per row).
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Db;

// A division by a fixed factor, its result kept to four decimal places
// (halves to the even digit, as an amount is stored) and then rounded to
// `casas` places with halves away from zero: a computation the server runs
// itself, for a connection that cannot call back into the program.
struct DivisaoArredondada {
    double divisor = 1;
    int casas = 2;
};

class FuncaoNumero {
public:
    // `chamada(x)`: a missing value gives a missing value; a value that is
    // not a number (a text, a blob) is given back as it is; a number goes
    // through `f`. Throws Erro when the connection cannot take it.
    // On the server the statements compute `noServidor` themselves, which
    // gives what `f` gives to the last digit; without it the server refuses
    // the function.
    FuncaoNumero(Db& d, const QString& nome, std::function<double(double)> f,
                 std::optional<DivisaoArredondada> noServidor = std::nullopt);
    // Takes the function off the connection.
    ~FuncaoNumero();
    FuncaoNumero(const FuncaoNumero&) = delete;
    FuncaoNumero& operator=(const FuncaoNumero&) = delete;

    // The statement text of the function applied to the expression `expr`.
    QString chamada(const QString& expr) const;

private:
    Db& m_db;
    bool m_servidor = false;
    QByteArray m_nome;
    std::function<double(double)> m_f;
    std::optional<DivisaoArredondada> m_noServidor;
};

// A function of several numbers, for the files' engine only: the program's
// own arithmetic on every row of one statement (an exact rounding no SQL
// expression gives). Each argument is read as a row reader reads a number:
// a missing value counts 0, a text its number (0 when it is none).
class FuncaoNumeros {
public:
    // Whether this connection can take one (the server cannot call back into
    // the program: its caller computes row by row there).
    static bool disponivel(const Db& d);
    // Throws Erro when the connection cannot take it.
    FuncaoNumeros(Db& d, const QString& nome, int argumentos, std::function<double(const double*)> f);
    // Takes the function off the connection.
    ~FuncaoNumeros();
    FuncaoNumeros(const FuncaoNumeros&) = delete;
    FuncaoNumeros& operator=(const FuncaoNumeros&) = delete;

    // The statement text of the function applied to the expressions.
    QString chamada(const QStringList& args) const;

private:
    Db& m_db;
    QByteArray m_nome;
    int m_argumentos;
    std::function<double(const double*)> m_f;
};

// The program's money arithmetic on every row of one statement, for a
// computation over many rows that must store what Currency gives to the last
// digit: amounts carried as whole numbers of ten-thousandths, which the
// statement sums and compares exactly. On the files the program computes
// each row itself; on the server the statements reproduce its steps in the
// same floating-point arithmetic (nothing is made on the server).
class ContasDinheiro {
public:
    // Throws Erro when the connection cannot take it.
    explicit ContasDinheiro(Db& d);
    ~ContasDinheiro();
    ContasDinheiro(const ContasDinheiro&) = delete;
    ContasDinheiro& operator=(const ContasDinheiro&) = delete;

    // A stored amount `valor` in ten-thousandths, as Currency::fromDb reads
    // it (a missing one is 0).
    QString lido(const QString& valor) const;
    // The stored amount `valor` times the quantity `quant`, in
    // ten-thousandths, as Currency::fromDb(valor) * quant gives it (a
    // missing amount or quantity counts 0).
    QString vezes(const QString& valor, const QString& quant) const;
    // A whole number of ten-thousandths as Currency::toDb stores the amount.
    QString guardado(const QString& dezMilesimas) const;

private:
    bool m_servidor = false;
    std::optional<FuncaoNumeros> m_lido, m_vezes;
};
