/*
 * Walks a query's rows through a Leitor or, inside a server transaction, through a cursor fetched
 * in blocks; the constructor settles which. Values come from the current row, so next() must have
 * returned true before one is read. On the cursor path next() drains m_bloco and calls
 * proximoBloco() for another. The cursor is closed after the last block, or by the destructor when
 * the walk stops early.
 */
#include "platform/Percurso.h"

#include <atomic>
#include <exception>

namespace {
// Rows a block: few enough to be nothing in memory, many enough that the
// round trips to the server cost little beside the rows.
constexpr int RowsABlock = 2000;

QString nomeCursor()
{
    static std::atomic<quint64> n{0};
    return QStringLiteral("lumora_percurso_%1").arg(++n);
}
}

Percurso::Percurso(Db& d, const QString& sql, const QVariantList& binds) : m_db(d)
{
    // A cursor declared without hold lasts only as long as its transaction, so at depth 0 the
    // Leitor reads instead.
    if (!d.servidor() || d.transactionDepth() == 0) {
        m_leitor.emplace(d, sql, binds);
        return;
    }
    // Kept as a baseline: a walk begun while another exception is already unwinding still closes
    // its cursor.
    m_excecoes = std::uncaught_exceptions();
    const QString nome = nomeCursor();
    d.exec(QStringLiteral("declare %1 no scroll cursor for ").arg(nome) + sql, binds);
    m_cursor = nome;
}

Percurso::~Percurso()
{
    // A job that failed rolls its transaction back, and the cursor with it.
    if (m_cursor.isEmpty() || std::uncaught_exceptions() > m_excecoes)
        return;
    try {
        m_db.exec(QStringLiteral("close ") + m_cursor);
    } catch (...) {
    }
}

bool Percurso::proximoBloco()
{
    if (m_cursor.isEmpty())
        return false;
    // a block short of full was the last
    if (m_bloco && m_noBloco < RowsABlock) {
        // With 4000 rows the third fetch brings none, and 0 < 2000 ends the walk here.
        m_bloco.reset();
        // The name is emptied before the close runs, so the destructor does not repeat one that
        // throws.
        m_db.exec(QStringLiteral("close ") + std::exchange(m_cursor, QString()));
        return false;
    }
    m_bloco.reset();
    m_bloco = m_db.exec(QStringLiteral("fetch forward %1 from %2").arg(RowsABlock).arg(m_cursor));
    m_noBloco = 0;
    return true;
}

bool Percurso::next()
{
    if (m_leitor)
        return m_leitor->next();
    for (;;) {
        if (m_bloco && m_db.next(*m_bloco)) {
            ++m_noBloco;
            return true;
        }
        if (!proximoBloco())
            return false;
    }
}

QVariant Percurso::valor(int c) const { return m_leitor ? m_leitor->valor(c) : m_bloco->value(c); }

qint64 Percurso::inteiro(int c) const { return m_leitor ? m_leitor->inteiro(c) : valor(c).toLongLong(); }

double Percurso::real(int c) const { return m_leitor ? m_leitor->real(c) : valor(c).toDouble(); }

QString Percurso::texto(int c) const { return m_leitor ? m_leitor->texto(c) : valor(c).toString(); }

QByteArrayView Percurso::utf8(int c) const
{
    if (m_leitor)
        return m_leitor->utf8(c);
    if (m_utf8.size() <= size_t(c))
        m_utf8.resize(size_t(c) + 1);
    // The view returned points into this buffer, and reading the same column again replaces it.
    m_utf8[size_t(c)] = valor(c).toString().toUtf8();
    return m_utf8[size_t(c)];
}

QByteArrayView Percurso::utf8OuNulo(int c) const
{
    if (m_leitor)
        return m_leitor->utf8OuNulo(c);
    return m_bloco->isNull(c) ? QByteArrayView() : textoPresente(utf8(c));
}

std::optional<double> Percurso::numero(int c) const
{
    return m_leitor ? m_leitor->numero(c) : valorNumerico(m_bloco->value(c));
}
