#pragma once
// The rows of one read behind a Leitor, as the engine gives them. By itself
// a query of the driver's (exec), its values as QSqlQuery gives them: the
// files' driver reading decimals otherwise than as a double, or on the
// server a read of the driver's still under way. Each engine's own reader
// over it: LeitorFicheiros (the engine's statement, stepped and read without
// the driver's row cache), LeitorServidor (the server's rows in its own text,
// whole, a block at a time through a cursor, or a row at a time as it sends
// them).
#include "platform/Db.h"

#include <QSqlQuery>
#include <optional>
#include <vector>

class LeitorServidor;
struct sqlite3_stmt;

class Leitor::Fonte {
public:
    explicit Fonte(Db& d) : m_db(d) {}
    virtual ~Fonte();
    Fonte(const Fonte&) = delete;
    Fonte& operator=(const Fonte&) = delete;

    // Leitor's calls, as Leitor says them.
    virtual bool next();
    virtual bool aparte() const { return false; }
    virtual void preparaAparte() {}
    virtual Passo passoAparte(VigiaInstrucao*) { return Passo::Fim; }
    virtual void acabaAparte() {}
    virtual bool maisNoBloco() const { return true; }
    virtual bool linhaALinha() const { return false; }
    virtual void interrompe() noexcept {}
    virtual QVariant valor(int c) const;
    virtual qint64 inteiro(int c) const;
    virtual double real(int c) const;
    virtual QString texto(int c) const;
    virtual QByteArrayView utf8(int c) const;
    virtual QByteArrayView utf8OuNulo(int c) const;
    virtual int colunas() const;
    virtual QString nome(int c) const;
    virtual std::optional<double> numero(int c) const;
    // The engine's type of the value (SQLITE_INTEGER ...); on the server
    // SQLITE_TEXT for a text present, otherwise 0.
    virtual int tipo(int) const { return 0; }

    // For what keeps the rows as the engine handed them over
    // (DbLeitura::leBloco): how a block keeps the current row's value, a
    // number as the engine holds it in `cel`, a text's bytes in `texto`
    // (valid until the next step), Outro for a value to make (valor()); the
    // rows the read is expected to give, where the engine knows them (its
    // limit `previstas` otherwise); and, once read to its end without a
    // row, its columns as the engine tells them.
    virtual BlocoLinhas::Tipo celula(int c, BlocoLinhas::Celula& cel, QByteArrayView& texto) const;
    virtual int linhasPrevistas(int previstas) const { return previstas; }
    virtual int colunasSemLinhas() const { return colunas(); }
    // (LinhasGuardadas) The files' engine's own statement being stepped;
    // the server's rows as it sent them. Null for any other.
    virtual sqlite3_stmt* motor() const { return nullptr; }
    virtual const LeitorServidor* servidor() const { return nullptr; }

protected:
    Db& m_db;
    std::optional<QSqlQuery> m_q;
    mutable std::vector<QByteArray> m_utf8;  // the values as texts converted
};
