#pragma once
// A function of one number that the statements of a connection may call by
// name while the guard lives (an update that converts amounts in place, in
// one statement per table instead of one per row).
#include "platform/Currency.h"

#include <QList>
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
    // the program: its caller has it compute the same steps itself, with a
    // ContaServidor).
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

// Figures the server computes itself, for a connection that cannot call back
// into the program: each step taken as the program takes it, numbers in
// double precision (the same operations, so the same bits) and amounts as
// Currency counts of ten-thousandths, with its conversions and roundings
// (written as DinheiroSql writes them for the server).
// The steps are written as one select: the rows of a given select with the
// figures beside them, each step once a row (a step the next ones use
// several times is a field of its own, never written out again).
// Beyond what the program does, a number read is taken as 0 below 1e-290 and
// as 1e290 above it (a value that is not a number kept), so that its product
// with an amount stays in the range of the server's numbers, which refuses
// where the program would go on with an infinity or a 0; converted to money,
// such a product is the same amount as the program's (the largest of its
// sign, or 0). An amount beyond the range of money, and a division by an
// amount that is 0, are left to the caller (semZero).
class ContaServidor {
public:
    struct Passo {
        int i = -1;
    };
    // A field of the rows read as a row reader reads a number: a missing
    // value 0.
    Passo numero(const QString& campo);
    Passo constante(double v);
    Passo constante(Currency v);
    // Currency::fromDbDouble, Currency::fromDouble and Currency::toDouble.
    Passo dinheiroLido(Passo numero);
    Passo dinheiro(Passo numero);
    Passo valor(Passo dinheiro);
    // Numbers.
    Passo vezes(Passo a, Passo b);
    Passo divide(Passo a, Passo b);
    // Amounts.
    Passo soma(Passo a, Passo b);
    Passo arredondado(Passo dinheiro, int casas);  // Currency::roundedHalfAway
    // Up to the next multiple of `multiplo` (a positive amount), toward the
    // larger value; one already on a multiple stays.
    Passo acimaMultiplo(Passo dinheiro, Currency multiplo);
    // `sim` where the amount `teste` is above 0, otherwise `nao` (both of one kind).
    Passo seMaiorQueZero(Passo teste, Passo sim, Passo nao);
    // The rows whose amount `p` is 0 are left out, before any step divides
    // by it.
    void semZero(Passo p);
    // A figure given in the select, named `nome`; an amount as its value
    // (toDouble).
    void resultado(const QString& nome, Passo p);

    // The select: the fields `chaves` of `origem` (a select naming the
    // fields numero() reads) and the figures, a row for each row of `origem`
    // that semZero does not leave out.
    QString select(const QString& origem, const QStringList& chaves) const;

private:
    struct No {
        bool dinheiro;
        bool campo;     // a field of its own in the select; otherwise written where it is used
        QString texto;  // its arguments as %1, %2, %3
        QList<int> args;
        int nivel;      // the select it is first known in (-1: a constant)
    };
    Passo junta(bool dinheiro, bool campo, const QString& texto, const QList<Passo>& args);
    void verifica(Passo p) const;
    QString refere(int i) const;
    QString escreve(int i) const;
    QList<No> m_nos;
    QList<int> m_semZero;
    QList<std::pair<QString, int>> m_resultados;
};
