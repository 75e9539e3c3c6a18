#pragma once
// A function of one number that the statements of a connection may call by
// name while the guard lives (an update that converts amounts in place, in
// one statement per table instead of one per row).
#include <QString>
#include <functional>

class Db;

class FuncaoNumero {
public:
    // `nome(x)`: a missing value gives a missing value; a value that is not
    // a number (a text, a blob) is given back as it is; a number goes
    // through `f`. Throws Erro when the connection cannot take it.
    FuncaoNumero(Db& d, const QString& nome, std::function<double(double)> f);
    // Takes the function off the connection.
    ~FuncaoNumero();
    FuncaoNumero(const FuncaoNumero&) = delete;
    FuncaoNumero& operator=(const FuncaoNumero&) = delete;

private:
    Db& m_db;
    QByteArray m_nome;
    std::function<double(double)> m_f;
};
