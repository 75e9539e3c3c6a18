#pragma once
// The ready-made texts (envelope remarks in `observacoes`, frame work types in
// `obsmold`): the rows of one list read into memory in their stored order,
// the current row, and the writes, each in a transaction. Failures arrive as
// an Erro for the window to report. As the edit cycle's record source, a
// record's one field is "Obs"; the texts have no code.
#include "common/FonteRegistos.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Tabelas {

struct TextoFeito {
    qint64 rowid = -1;
    QVariant obs;  // may be missing (null)
};

class TextosFeitos : public FonteEmMemoria {
public:
    explicit TextosFeitos(QString tabela) : m_tabela(std::move(tabela)) {}

    const QString& tabela() const { return m_tabela; }
    // Reads the list again in its stored order; the first row becomes current. Throws Erro.
    void carrega();
    const QList<TextoFeito>& linhas() const { return m_linhas; }
    int total() const override { return int(m_linhas.size()); }
    int actual() const override { return m_actual; }
    const TextoFeito* linhaActual() const { return m_actual >= 0 ? &m_linhas.at(m_actual) : nullptr; }
    void posiciona(int i) override;

    // Throws Erro (3167 when the row is no longer there). insere answers the new row's id.
    qint64 insere(const QString& obs);
    void altera(qint64 rowid, const QString& obs);
    void elimina(qint64 rowid);

    // The record source: a change is not read again before it starts (its
    // write checks the row inside its transaction).
    bool procuraCodigo(const QString&) override { return false; }
    const Registo* registoActual() const override { return m_actual >= 0 ? &m_registo : nullptr; }
    qint64 editaActual() override;
    qint64 insere(const QString& codigo, const QVariantMap& campos) override;
    void altera(qint64 rowid, const QVariantMap& campos) override;
    void eliminaActual() override;

private:
    // Inside the write's transaction: the row `rowid` still holds the text read
    // for it, or Erro 3167.
    void confirmaLinha(qint64 rowid) const;

    void acertaRegisto();

    QString m_tabela;
    QList<TextoFeito> m_linhas;
    int m_actual = -1;
    Registo m_registo;  // the current row as a record
};

// The texts a picker offers: sorted by their text, without the rows that hold
// no text. Throws Erro.
QStringList textosParaEscolha(const QString& tabela);

}
