#pragma once
// The data side of a reference-table window: the member's rows read into
// memory (no statement stays open while the clerk works), the current row,
// the code proposal and normalisation, and the writes, each in a transaction.
// Every database failure arrives as an Erro for the window to report.
#include "common/FonteRegistos.h"
#include "platform/Erro.h"
#include "janelas/DescricaoTabela.h"

#include <QList>
#include <QString>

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

class TabelaReferencia : public FonteEmMemoria {
public:
    explicit TabelaReferencia(DescricaoTabela d);

    const DescricaoTabela& descricao() const { return m_d; }

    // Reads the rows again; the first becomes current. Throws Erro.
    void carrega();
    int total() const override { return int(m_linhas.size()); }
    const Linha& linha(int i) const { return m_linhas.at(i); }
    const QList<Linha>& linhas() const { return m_linhas; }

    // The current row (-1 when the table is empty).
    int actual() const override { return m_actual; }
    const Linha* linhaActual() const { return m_actual >= 0 ? &m_linhas.at(m_actual) : nullptr; }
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

    DescricaoTabela m_d;
    QList<Linha> m_linhas;
    int m_actual = -1;
    bool m_ordenada = false;
    // The row put into edit and its code as read then.
    qint64 m_rowidEdicao = -1;
    QVariant m_codigoEdicao;
};

}
