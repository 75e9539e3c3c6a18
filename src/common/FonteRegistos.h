#pragma once
// The records an edit window works on, seen the same way whatever holds them:
// a reference table read whole into memory, a master file walked one row at
// a time, a list of ready-made texts. The edit cycle (CicloEdicao) talks to
// nothing else; each kind of window gives its own implementation.
#include <QString>
#include <QVariant>
#include <QVariantMap>

// One row of a table as read: its row id and its fields by lower-case name.
struct Registo {
    qint64 rowid = -1;
    QVariantMap valores;
    QVariant valor(const QString& campo) const { return valores.value(campo.toLower()); }
};

class FonteRegistos {
public:
    virtual ~FonteRegistos() = default;

    // Moves; each answers whether a record is current afterwards (a move past
    // either end stays where it was). Throw Erro.
    virtual bool primeiro() = 0;
    virtual bool ultimo() = 0;
    virtual bool seguinte() = 0;
    virtual bool anterior() = 0;
    // The record with exactly this code becomes current; false (the current
    // record staying) when there is none. Throws Erro.
    virtual bool procuraCodigo(const QString& codigo) = 0;
    // The current record (null when there is none).
    virtual const Registo* registoActual() const = 0;

    // The code Novo shows (empty: the source proposes none). A source may
    // move to the record it reads it from (the last one). Throws Erro.
    virtual QString propoeCodigo() { return {}; }
    // The same proposal read afresh from what is stored now, without moving:
    // asked inside the save's transaction, so that two stations saving the
    // proposal they were shown store two codes. Throws Erro.
    virtual QString propostaGuardada() { return {}; }
    // A code as the member stores it (filled with zeros, upper case...).
    virtual QString normaliza(const QString& codigo) const { return codigo; }

    // The current record read again before it is changed, as another station
    // may have changed it; answers the row id to change. Erro 3021 with no
    // current record, 3167 when it has been deleted meanwhile.
    virtual qint64 editaActual() = 0;
    // Writes, each in one transaction; they throw Erro (3022 for a code
    // already there, 3167 for a record deleted meanwhile). insere answers the
    // new row's id.
    virtual qint64 insere(const QString& codigo, const QVariantMap& campos) = 0;
    virtual void altera(qint64 rowid, const QVariantMap& campos) = 0;
    // Deletes the current record: Erro 3021 with none, 3167 when it is gone.
    virtual void eliminaActual() = 0;
};

// A source whose rows are read whole into memory: the moves are a place among them.
class FonteEmMemoria : public FonteRegistos {
public:
    // The number of rows read, the current one's place (-1: none) and a move to
    // place `i` (kept within the rows).
    virtual int total() const = 0;
    virtual int actual() const = 0;
    virtual void posiciona(int i) = 0;

    bool primeiro() override { return vai(0); }
    bool ultimo() override { return vai(total() - 1); }
    bool seguinte() override { return vai(actual() + 1); }
    bool anterior() override { return vai(actual() - 1); }

private:
    bool vai(int i)
    {
        posiciona(i);
        return actual() >= 0;
    }
};
