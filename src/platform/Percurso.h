#pragma once
// A walk over the rows of one query, for a job that writes while it reads
// more rows than memory should hold. On the files it is a Leitor: the engine
// hands the rows over one at a time. On the server a plain read brings the
// whole result over before the first row (so that the connection is free for
// the job's writes between two rows); inside a transaction the walk reads
// instead through a cursor of the server's, a block of rows at a time, the
// job's statements running between two blocks. Outside a transaction the
// server keeps no cursor: the rows then come whole, as a Leitor gives them.
#include "platform/Db.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class Percurso {
public:
    Percurso(Db& d, const QString& sql, const QVariantList& binds = {});
    ~Percurso();
    Percurso(const Percurso&) = delete;
    Percurso& operator=(const Percurso&) = delete;

    // The next row; false after the last.
    bool next();
    // As Leitor gives them.
    QVariant valor(int c) const;
    qint64 inteiro(int c) const;
    double real(int c) const;
    QString texto(int c) const;
    QByteArrayView utf8(int c) const;
    QByteArrayView utf8OuNulo(int c) const;
    std::optional<double> numero(int c) const;

private:
    bool proximoBloco();

    Db& m_db;
    std::optional<Leitor> m_leitor;
    QString m_cursor;  // the server's cursor, while it is open
    std::optional<QSqlQuery> m_bloco;
    int m_noBloco = 0;
    int m_excecoes = 0;
    mutable std::vector<QByteArray> m_utf8;
};
