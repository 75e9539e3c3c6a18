#pragma once
// The ready-made texts (envelope remarks in `observacoes`, frame work types in
// `obsmold`): the rows of one list read into memory in their stored order,
// the current row, and the writes, each in a transaction. Failures arrive as
// an Erro for the window to report.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Tabelas {

struct TextoFeito {
    qint64 rowid = -1;
    QVariant obs;  // may be missing (null)
};

class TextosFeitos {
public:
    explicit TextosFeitos(QString tabela) : m_tabela(std::move(tabela)) {}

    const QString& tabela() const { return m_tabela; }
    // Reads the list again in its stored order; the first row becomes current. Throws Erro.
    void carrega();
    const QList<TextoFeito>& linhas() const { return m_linhas; }
    int actual() const { return m_actual; }
    const TextoFeito* linhaActual() const { return m_actual >= 0 ? &m_linhas.at(m_actual) : nullptr; }
    void posiciona(int i);

    // Throws Erro (3167 when the row is no longer there).
    void insere(const QString& obs);
    void altera(qint64 rowid, const QString& obs);
    void elimina(qint64 rowid);

private:
    // Inside the write's transaction: the row `rowid` still holds the text read
    // for it, or Erro 3167.
    void confirmaLinha(qint64 rowid) const;

    QString m_tabela;
    QList<TextoFeito> m_linhas;
    int m_actual = -1;
};

// The texts a picker offers: sorted by their text, without the rows that hold
// no text. Throws Erro.
QStringList textosParaEscolha(const QString& tabela);

}
