#pragma once
// The data side of a reference-table window: the member's rows read into
// memory (no statement stays open while the clerk works), the current row,
// the code proposal and normalisation, and the writes, each in a transaction.
// Every database failure arrives as an Erro for the window to report.
#include "common/FonteRegistos.h"
#include "platform/Erro.h"
#include "janelas/DescricaoTabela.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace Tabelas {

// The numeric value of a code read from its start: leading digits count and
// the reading stops at the first other character ("041" → 41, "12A" → 12,
// "AB" → 0). Blanks before the digits are passed over.
qint64 valorNumerico(const QString& codigo);

// The proposal after the highest code `ultimo` in text order: its numeric value
// plus 1, unpadded; "1" when there is no row.
QString propostaApos(const QString* ultimo);

// The member's normalisation of a code left by the clerk.
QString normalizaCodigo(const NormalizaCodigo& n, const QString& codigo);

// The rows of a table read whole, kept compactly: the field names once, the
// values in one flat store (a number as it is, the characters of every text
// in one buffer, one byte a character for a text of Latin-1 alone, a text
// equal to the row above's in its column kept once), and a row's Registo
// made only when one is asked for. Each value reads back as the query gave
// it: its type, a missing value's type, an empty text apart from a null one.
class LinhasLidas {
public:
    // Empties the store for rows of the fields `campos` (lower-case names, in
    // the order acrescenta() takes the values).
    void comeca(QStringList campos);
    // Room for as many rows and characters as `outras` holds, and a little
    // more: a table read again holds about what it held, and the store then
    // grows without copying itself (two copies at once are what a read
    // again costs at most).
    void reserva(const LinhasLidas& outras);
    // Appends a row: its id and one value a field.
    void acrescenta(qint64 rowid, const QVariant* valores);
    // The row `i` replaced by `r`'s values (a field `r` lacks left missing).
    void substitui(int i, const Registo& r);

    int total() const { return int(m_rowids.size()); }
    qint64 rowid(int i) const { return m_rowids[size_t(i)]; }
    // The place of a field among campos (any case); -1 when it was not read.
    int campo(const QString& nome) const;
    // A field's value in row `i`; an invalid QVariant for campo -1, as a
    // Registo gives for a field it does not hold.
    QVariant valor(int i, int campo) const;
    // Whether row `i` holds in `campo` a value whose text is `texto`.
    bool textoIgual(int i, int campo, const QString& texto) const;
    Registo registo(int i) const;

private:
    enum class Tipo : quint8 { Nulo, Inteiro, Longo, Real, Latin1, Texto, TextoNulo, Outro };
    // A cell's value; its kind is kept apart, a byte a cell.
    union Celula {
        qint64 longo = 0;
        int meta;  // Nulo: the type of the missing value
        int inteiro;
        double real;
        struct {
            quint32 inicio;   // its first character in m_latin1 (Latin1) or m_utf16 (Texto)
            quint32 tamanho;  // its characters
        } texto;
        qint64 outro;  // into m_outros
    };
    // The cell of `v` in place `k` of the store, the cell above (-1: none) compared
    // for a repeated text.
    void guarda(size_t k, const QVariant& v, qint64 acima);
    size_t lugar(int i, int campo) const { return size_t(i) * size_t(m_campos.size()) + size_t(campo); }

    QStringList m_campos;
    QHash<QString, int> m_indice;
    std::vector<qint64> m_rowids;
    std::vector<Tipo> m_tipos;       // row after row, one a field
    std::vector<Celula> m_celulas;   // the same places
    std::vector<char> m_latin1;
    std::vector<char16_t> m_utf16;
    QList<QVariant> m_outros;
};

class TabelaReferencia : public FonteEmMemoria {
public:
    explicit TabelaReferencia(DescricaoTabela d);

    const DescricaoTabela& descricao() const { return m_d; }

    // Reads the rows again; the first becomes current. Throws Erro, the rows
    // read before kept as they were.
    void carrega();
    int total() const override { return m_linhas.total(); }
    Linha linha(int i) const { return m_linhas.registo(i); }
    qint64 rowid(int i) const { return m_linhas.rowid(i); }
    // The field `campo` (any case) of row `i`, as linha(i).valor(campo).
    QVariant valor(int i, const QString& campo) const { return m_linhas.valor(i, m_linhas.campo(campo)); }

    // The current row (-1 when the table is empty).
    int actual() const override { return m_actual; }
    const Linha* linhaActual() const { return m_actual >= 0 ? &m_registo : nullptr; }
    const Registo* registoActual() const override { return linhaActual(); }
    // The moves are among the rows read (nothing is read again).
    void posiciona(int i) override;
    // The row read with exactly this code.
    bool procuraCodigo(const QString& codigo) override;

    // Moves to the last row, as the proposal reads the highest code there, and
    // proposes the code after it.
    QString propoeCodigo() override;
    // The same proposal from the rows as stored now, in the same order,
    // without moving. Throws Erro.
    QString propostaGuardada() override;
    QString normaliza(const QString& codigo) const override { return normalizaCodigo(m_d.normaliza, codigo); }
    // Another order of the rows ("order by" text of checked names), taken by
    // the next carrega(); a row in edit stays in edit.
    void defineOrdem(const QString& ordem) { m_d.ordem = ordem; }

    // Reads the current row afresh before it is changed. Throws Erro (3021 with
    // no current row, 3167 when another station deleted it).
    qint64 editaActual() override;
    // Stores a new row: the code and the other fields by name; answers its
    // row id. Throws Erro.
    qint64 insere(const QString& codigo, const QVariantMap& campos) override;
    // Stores the changed fields of the row `rowid`. The row put into edit must
    // still hold the code read by editaActual(), however often the rows were
    // read since. Throws Erro (3167 when it no longer does).
    void altera(qint64 rowid, const QVariantMap& campos) override;
    // Deletes the current row. Throws Erro (3021 with no current row).
    void eliminaActual() override;

private:
    QString consulta() const;
    // Inside the write's transaction: the row `rowid` still holds the code read
    // for it, or Erro 3167 (deleted, its id since taken by another row).
    void confirmaLinha(qint64 rowid) const;
    void confirmaCodigo(qint64 rowid, const QVariant& codigo) const;

    // The current row made whole from the store (after a read or a move).
    void materializa();

    DescricaoTabela m_d;
    LinhasLidas m_linhas;
    int m_actual = -1;
    Linha m_registo;  // the current row's
    bool m_ordenada = false;
    // The row put into edit and its code as read then.
    qint64 m_rowidEdicao = -1;
    QVariant m_codigoEdicao;
};

}
