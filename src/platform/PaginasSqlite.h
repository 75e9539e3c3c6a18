#pragma once
// A damaged database file read page by page, without the engine: its page
// size (from the header when it is sane, else the size whose pages read), the
// b-tree pages that still read, the rows of table pages with their row ids and
// the entries of index pages. Whatever the header says of the file's length,
// every whole page present is read; a page or a cell that does not read whole
// is left out, never guessed at.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <optional>

namespace PaginasSqlite {

enum class Tipo : quint8 {
    Nenhum = 0,
    InteriorIndice = 2,
    InteriorTabela = 5,
    FolhaIndice = 10,
    FolhaTabela = 13,
};

struct Linha {
    qint64 id = 0;
    QVariantList valores;  // null, qint64, double, QString or QByteArray
};

class Ficheiro {
public:
    // Throws Erro when the file cannot be opened.
    explicit Ficheiro(const QString& caminho);
    Ficheiro(const Ficheiro&) = delete;
    Ficheiro& operator=(const Ficheiro&) = delete;

    int tamanhoPagina() const { return m_tamanho; }
    // The pages in the file, numbered from 1; the last may be cut short (a
    // file truncated): only the cells wholly in its bytes read.
    quint32 paginas() const { return m_paginas; }
    // Whether the first page's header read (page size, free pages).
    bool cabecalhoLido() const { return m_cabecalho; }

    // The kind of page `pg`, when it reads as a b-tree page.
    Tipo tipo(quint32 pg) const;
    // The pages an interior page points to, left to right (some may not read).
    QList<quint32> filhos(quint32 pg) const;
    // For an interior table page, the highest row id under each child of
    // filhos() but the right-most, which has none; none for a key that does
    // not read. Keys out of order make the page's keys tell nothing.
    QList<std::optional<qint64>> chaves(quint32 pg) const;
    // The rows of a table leaf page; `ilegiveis` counts the cells that did not read.
    QList<Linha> linhas(quint32 pg, int* ilegiveis = nullptr) const;
    // The entries of an index page (interior pages hold entries too), each
    // the indexed values followed by the row id.
    QList<QVariantList> entradas(quint32 pg) const;
    // The free pages as the header's list gives them (empty when it does not read).
    const QSet<quint32>& livres() const { return m_livres; }

private:
    const uchar* pagina(quint32 pg) const;
    // The bytes of page `pg` present in the file.
    int presentes(quint32 pg) const;
    int inicio(quint32 pg) const { return pg == 1 ? 100 : 0; }
    bool valida(quint32 pg, int tamanho, int util) const;
    // The payload of the cell at `p` of page `pg` (following its overflow
    // pages); false when it does not read whole.
    bool carga(quint32 pg, int p, bool indice, QByteArray* out, qint64* id) const;
    void leLivres();

    QFile m_ficheiro;
    const uchar* m_dados = nullptr;
    qint64 m_bytes = 0;
    int m_tamanho = 4096;
    int m_util = 4096;
    quint32 m_paginas = 0;
    bool m_cabecalho = false;
    QSet<quint32> m_livres;
    QByteArray m_ultima;  // the last page cut short, filled out with zeros
};

// A record's values; false when it is not a well-formed record.
bool decifra(const QByteArray& registo, QVariantList* valores);

}
