/*
 * Passes the calls on a reader to the row source that the connection's engine opened for it in the
 * constructor. It also holds what a source does by default: step a QSqlQuery and convert its
 * QVariant values, with texts kept in a buffer by column so that a view of them can be handed out.
 * Two free functions decide what counts as a number and as a text that is present.
 */
#include "platform/db/Leitor.h"

#include "platform/Db.h"
#include "platform/db/DbLeitura.h"
#include "platform/db/FonteLeitor.h"
#include "platform/db/Partes.h"

#include <QSqlRecord>
#include <sqlite3.h>

Leitor::Leitor(Db& d, const QString& sql, const QVariantList& binds, Entrega entrega)
{
    d.esperaLeitor();
    m_fonte = d.m_p->leitura->abre(sql, binds, entrega);
}

// Defined here, where Fonte is a complete type, as unique_ptr needs it to delete one.
Leitor::~Leitor() = default;

bool Leitor::next() { return m_fonte->next(); }

bool Leitor::aparte() const { return m_fonte->aparte(); }

void Leitor::preparaAparte() { m_fonte->preparaAparte(); }

Leitor::Passo Leitor::passoAparte(VigiaInstrucao* vigia) { return m_fonte->passoAparte(vigia); }

void Leitor::acabaAparte() { m_fonte->acabaAparte(); }

bool Leitor::maisNoBloco() const { return m_fonte->maisNoBloco(); }

bool Leitor::linhaALinha() const { return m_fonte->linhaALinha(); }

void Leitor::interrompe() noexcept { m_fonte->interrompe(); }

QVariant Leitor::valor(int c) const { return m_fonte->valor(c); }

qint64 Leitor::inteiro(int c) const { return m_fonte->inteiro(c); }

double Leitor::real(int c) const { return m_fonte->real(c); }

QString Leitor::texto(int c) const { return m_fonte->texto(c); }

QByteArrayView Leitor::utf8(int c) const { return m_fonte->utf8(c); }

QByteArrayView Leitor::utf8OuNulo(int c) const { return m_fonte->utf8OuNulo(c); }

int Leitor::colunas() const { return m_fonte->colunas(); }

QString Leitor::nome(int c) const { return m_fonte->nome(c); }

bool Leitor::ehTexto(int c) const { return m_fonte->tipo(c) == SQLITE_TEXT; }

std::optional<double> Leitor::numero(int c) const { return m_fonte->numero(c); }

Leitor::Fonte::~Fonte() = default;

bool Leitor::Fonte::next() { return m_q && m_db.next(*m_q); }

QVariant Leitor::Fonte::valor(int c) const { return m_q->value(c); }

qint64 Leitor::Fonte::inteiro(int c) const { return valor(c).toLongLong(); }

double Leitor::Fonte::real(int c) const { return valor(c).toDouble(); }

QString Leitor::Fonte::texto(int c) const { return valor(c).toString(); }

QByteArrayView Leitor::Fonte::utf8(int c) const
{
    // Grown to the highest column asked for: column 3 asked first makes four places.
    if (m_utf8.size() <= size_t(c))
        m_utf8.resize(size_t(c) + 1);
    // The view owns nothing, so the bytes are held here until the column is asked for again.
    m_utf8[size_t(c)] = valor(c).toString().toUtf8();
    return m_utf8[size_t(c)];
}

QByteArrayView Leitor::Fonte::utf8OuNulo(int c) const
{
    // The query is asked, as the bytes alone would not tell a missing value from an empty text.
    return m_q->isNull(c) ? QByteArrayView() : textoPresente(utf8(c));
}

int Leitor::Fonte::colunas() const { return m_q ? m_q->record().count() : 0; }

QString Leitor::Fonte::nome(int c) const { return m_q ? m_q->record().fieldName(c) : QString(); }

std::optional<double> Leitor::Fonte::numero(int c) const { return valorNumerico(m_q->value(c)); }

BlocoLinhas::Tipo Leitor::Fonte::celula(int, BlocoLinhas::Celula&, QByteArrayView&) const
{
    // Outro tells the caller that neither the cell nor the text was filled.
    return BlocoLinhas::Tipo::Outro;
}

std::optional<double> valorNumerico(const QVariant& v)
{
    switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

QByteArrayView textoPresente(QByteArrayView texto) { return texto.isNull() ? QByteArrayView("", 0) : texto; }
