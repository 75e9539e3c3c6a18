#pragma once
// A walk over the rows of one query, for a job that writes while it reads
// more rows than memory should hold: a Leitor whose rows come a block at a
// time. On the files the engine hands the rows over one at a time; on the
// server a plain read would bring the whole result over before the first
// row, so the walk reads through a cursor of the server's, a block of rows at
// a time, the job's statements running between two blocks. Outside a
// transaction the cursor is held past its statement's own (the server keeps
// the rows it gave when declared).
#include "platform/Db.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

class Percurso {
public:
    Percurso(Db& d, const QString& sql, const QVariantList& binds = {})
        : m_leitor(d, sql, binds, Leitor::Entrega::EmBlocos)
    {
    }
    Percurso(const Percurso&) = delete;
    Percurso& operator=(const Percurso&) = delete;

    // The next row; false after the last.
    bool next() { return m_leitor.next(); }
    // As Leitor gives them.
    QVariant valor(int c) const { return m_leitor.valor(c); }
    qint64 inteiro(int c) const { return m_leitor.inteiro(c); }
    double real(int c) const { return m_leitor.real(c); }
    QString texto(int c) const { return m_leitor.texto(c); }
    QByteArrayView utf8(int c) const { return m_leitor.utf8(c); }
    QByteArrayView utf8OuNulo(int c) const { return m_leitor.utf8OuNulo(c); }
    std::optional<double> numero(int c) const { return m_leitor.numero(c); }

private:
    Leitor m_leitor;
};
