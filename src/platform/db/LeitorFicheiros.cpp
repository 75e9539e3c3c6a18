/*
 * Steps an SQLite statement directly and takes a cell from it only when asked. `m_st` decides the
 * way of nearly every method: while it is set the engine answers, otherwise the call falls to
 * Fonte and the driver's query, if there is one. A statement read to its end is handed back to be
 * kept, and one that failed or was left halfway is finalized. When the rows are stepped on another
 * thread, passoAparte() only notes the engine's code, and acabaAparte() must then settle the
 * statement.
 */
#include "platform/db/LeitorFicheiros.h"

#include "platform/db/ChamadasSqlite.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbSessao.h"
#include "platform/db/EnvioFicheiros.h"
#include "platform/db/GuardadasFicheiros.h"
#include "platform/db/LigacaoFicheiros.h"
#include "platform/db/Partes.h"

#include <QSqlDriver>
#include <sqlite3.h>

using namespace ChamadasSqlite;

std::unique_ptr<Leitor::Fonte> LeituraFicheiros::abre(const QString& sql, const QVariantList& binds, Leitor::Entrega)
{
    return std::make_unique<LeitorFicheiros>(m_p, m_lig, sql, binds);
}

LeitorFicheiros::LeitorFicheiros(PartesDb& p, LigacaoFicheiros& l, const QString& sql, const QVariantList& binds)
    : Fonte(p.db), m_p(p), m_lig(l), m_sql(sql)
{
    sqlite3* bd = motorDe(m_db.handle());
    // Only the default reading of decimals is repeated here (a double).
    if (!bd || m_db.handle().driver()->numericalPrecisionPolicy() != QSql::LowPrecisionDouble) {
        // `m_st` stays null on this path, which sends the later calls to Fonte.
        m_q = m_db.exec(sql, binds);
        return;
    }
    const FimEspera fim{*m_p.sessao};
    // Owned by `st` while the values are bound: if one is refused the constructor throws, and the
    // destructor, which would finalize `m_st`, does not run.
    Instrucao st(m_lig.envio().tomaMotor(bd, sql));
    // SQLite numbers its parameters from 1, so binds.at(0) goes to parameter 1.
    for (int i = 0; i < binds.size(); ++i)
        if (const int rc = ligaValor(st.get(), i + 1, bindable(binds.at(i))); rc != SQLITE_OK)
            throw erroMotor(bd, rc);
    m_st = m_compilada = st.release();
}

LeitorFicheiros::~LeitorFicheiros()
{
    // rows left unread: the statement is not kept, so it holds no read of the files
    sqlite3_finalize(m_st);
}

bool LeitorFicheiros::next()
{
    // Also the way after the last row: with no query either, Fonte::next() keeps answering false,
    // whereas stepping a finished statement again could run it anew.
    if (!m_st)
        return Fonte::next();
    const FimEspera fim{*m_p.sessao};
    const int rc = sqlite3_step(m_st);
    // SQLite starts its read at the first step, not when compiling, so the check waits for that
    // step to succeed and is made once for the reader.
    if (!std::exchange(m_passou, true) && (rc == SQLITE_ROW || rc == SQLITE_DONE))
        m_p.sessao->confereLeitura();
    if (rc == SQLITE_ROW)
        return true;
    // Cleared before the statement is handed over or finalized, so that the destructor cannot
    // finalize it a second time.
    sqlite3_stmt* st = std::exchange(m_st, nullptr);
    if (rc == SQLITE_DONE) {
        m_lig.guardadas().guardaMotor(m_sql, st);
        return false;
    }
    // The error is taken first, as the connection is reached through the statement that is
    // finalized next.
    const Erro e = erroMotor(sqlite3_db_handle(st), rc);
    sqlite3_finalize(st);
    m_p.envio->falhou(e);
}

Leitor::Passo LeitorFicheiros::passoAparte(VigiaInstrucao*)
{
    // the engine's stepping alone: the locks it needs were taken by the
    // first step, so it never waits for another station here
    m_rcAparte = sqlite3_step(m_st);
    using Passo = Leitor::Passo;
    // A failure is only reported here; acabaAparte() turns the noted code into the error. After
    // Fim the statement must not be stepped again, or it could start over.
    return m_rcAparte == SQLITE_ROW ? Passo::Linha : m_rcAparte == SQLITE_DONE ? Passo::Fim : Passo::Falha;
}

void LeitorFicheiros::acabaAparte()
{
    sqlite3_stmt* st = std::exchange(m_st, nullptr);
    if (!st)
        return;
    // Call this only after Fim or Falha: a noted code other than SQLITE_DONE, even SQLITE_ROW, is
    // taken as a failure.
    if (m_rcAparte == SQLITE_DONE) {
        m_lig.guardadas().guardaMotor(m_sql, st);
        return;
    }
    const Erro e = erroMotor(sqlite3_db_handle(st), m_rcAparte);
    sqlite3_finalize(st);
    m_p.envio->falhou(e);
}

QString LeitorFicheiros::nome(int c) const
{
    if (m_st)
        return QString::fromUtf8(sqlite3_column_name(m_st, c));
    return Fonte::nome(c);
}

int LeitorFicheiros::colunas() const
{
    if (m_st)
        return sqlite3_column_count(m_st);
    return Fonte::colunas();
}

int LeitorFicheiros::tipo(int c) const
{
    if (m_st)
        return sqlite3_column_type(m_st, c);
    // 0 is none of SQLite's type codes, so ehTexto() is false for the driver's query.
    return 0;
}

std::optional<double> LeitorFicheiros::numero(int c) const
{
    if (!m_st)
        return Fonte::numero(c);
    // Goes by the stored type: an integer 7 gives 7.0, while the text "7" gives nothing.
    switch (sqlite3_column_type(m_st, c)) {
    case SQLITE_FLOAT: return sqlite3_column_double(m_st, c);
    case SQLITE_INTEGER: return double(sqlite3_column_int64(m_st, c));
    default: return std::nullopt;
    }
}

QVariant LeitorFicheiros::valor(int c) const
{
    if (!m_st)
        return Fonte::valor(c);
    switch (sqlite3_column_type(m_st, c)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_st, c));
    // A null that still has a type, so it converts to an empty text or to 0.
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        // QByteArray copies the bytes, so the value outlives the next step.
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(m_st, c)), sqlite3_column_bytes(m_st, c)));
    // What is left is a text, which utf8() reads from the engine without coming back here.
    default: return QVariant(QString::fromUtf8(utf8(c)));
    }
}

qint64 LeitorFicheiros::inteiro(int c) const
{
    if (m_st) {
        switch (sqlite3_column_type(m_st, c)) {
        case SQLITE_INTEGER: return sqlite3_column_int64(m_st, c);
        case SQLITE_NULL: return 0;
        // Reals and texts are left to QVariant, whose rules differ from the engine's: the text
        // "12abc" gives 0, where SQLite's own conversion would give 12.
        default: break;
        }
    }
    return valor(c).toLongLong();
}

double LeitorFicheiros::real(int c) const
{
    if (m_st) {
        switch (sqlite3_column_type(m_st, c)) {
        case SQLITE_FLOAT: return sqlite3_column_double(m_st, c);
        case SQLITE_INTEGER: return double(sqlite3_column_int64(m_st, c));
        case SQLITE_NULL: return 0;
        default: break;
        }
    }
    return valor(c).toDouble();
}

QByteArrayView LeitorFicheiros::utf8(int c) const
{
    if (m_st) {
        switch (sqlite3_column_type(m_st, c)) {
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(m_st, c));
            // The length is asked after the text, so it counts the bytes of the UTF-8 form just
            // obtained.
            return QByteArrayView(t, sqlite3_column_bytes(m_st, c));
        }
        case SQLITE_NULL: return {};
        default: break;  // a number as QVariant writes it, not as the engine does
        }
    }
    // An integer 42 goes through valor() and becomes "42" in the column's buffer, so this view
    // does not point into the engine.
    return Fonte::utf8(c);
}

QByteArrayView LeitorFicheiros::utf8OuNulo(int c) const
{
    // No separate test for null is needed: utf8() gives a null view for a missing value, and
    // SQLite gives an empty text a pointer that is not null.
    if (m_st)
        return utf8(c);
    return Fonte::utf8OuNulo(c);
}

BlocoLinhas::Tipo LeitorFicheiros::celula(int c, BlocoLinhas::Celula& cel, QByteArrayView& texto) const
{
    using Tipo = BlocoLinhas::Tipo;
    if (!m_st)
        return Fonte::celula(c, cel, texto);
    // one call to the engine a cell: the value, then its parts
    sqlite3_value* v = sqlite3_column_value(m_st, c);
    // Only the part that belongs to the returned type is written; the others keep what they held.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        cel.inteiro = sqlite3_value_int64(v);
        return Tipo::Inteiro;
    case SQLITE_FLOAT:
        cel.real = sqlite3_value_double(v);
        return Tipo::Real;
    case SQLITE_NULL: return Tipo::Nulo;
    case SQLITE_TEXT: {
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        // Points into the engine's memory, so it must be used or copied before the next step.
        texto = QByteArrayView(t, sqlite3_value_bytes(v));
        return Tipo::Texto;
    }
    // A blob ends here, with nothing filled.
    default: return Tipo::Outro;
    }
}

int LeitorFicheiros::colunasSemLinhas() const
{
    // the files' statement as compiled for this run
    return m_compilada ? sqlite3_column_count(m_compilada) : colunas();
}
