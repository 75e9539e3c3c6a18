#pragma once
// The one way a list reads its rows a page at a time: by key. A page starts
// after the last row read, in the list's own order, never at a count of rows
// from the start: each page then costs the same wherever it lies, and the
// index that keeps the list's order serves it (a name in the order of names,
// the row id last to keep equal names apart). A list is read from its start,
// from its end backwards (Ctrl+End), or from any row in either direction.
// A missing value is the smallest value of its key, on either engine.
// Each page is one statement (two where it crosses from the rows missing
// their first key to the others), read whole and closed at once.
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

struct BlocoLinhas;

// One key of a list's order.
struct ChaveOrdem {
    QString expr;     // the expression of the query's rows
    QString colacao;  // its comparison as the order named it (" collate ..."), or empty
    bool desc = false;
};

class Paginador {
public:
    // Key values first (chaves() of them), then the query's own columns.
    using Linha = QVector<QVariant>;

    // The rows of `sql` (a SELECT without ORDER BY or LIMIT, its "?" bound
    // to `binds`) in the order of `ordem` ("order by ..." text built from
    // checked names; empty: the order the rows were written). Over one table
    // the row id ends the keys where the order does not end in it already; a
    // query that joins or groups rows is ordered by its own output columns,
    // which `ordem` names and makes a whole order.
    void define(const QString& sql, const QVariantList& binds, const QString& ordem);
    // Said (after define) of a query that bounds the first key of its order itself (rows
    // from a typed text on): a page after a row not within that bound then
    // still starts where the nearer of the two says.
    void primeiraChaveLimitada() { m_primeiraLimitada = true; }
    bool definido() const { return !m_sql.isEmpty(); }
    int chaves() const { return int(m_chaves.size()); }
    const QVector<ChaveOrdem>& chavesOrdem() const { return m_chaves; }

    // Up to `n` rows after the row whose values are `desde` (null: from the
    // start of the list), in the list's order; `paraTras`: the rows before
    // it, the nearest first (null: from the end of the list backwards).
    // Throws Erro.
    QVector<Linha> le(const Linha* desde, bool paraTras, int n) const;
    // The same rows as the engine gave them, a block for each statement
    // read (each in the order le() gives), no value made of a cell until
    // one is asked for: how a long list keeps its rows.
    QVector<BlocoLinhas> leBlocos(const Linha* desde, bool paraTras, int n) const;
    // Where a block keeps the value `i` of a Linha (the keys, then the
    // query's columns), once a page was read.
    int colunaNoBloco(int i) const { return m_noBloco[i]; }
    // The row `linha` of a block of leBlocos() as le() gives it.
    Linha linha(const BlocoLinhas& b, int linha) const;
    // One row of the query, in no order (none when it gives none): a row
    // found by a key of its own, in one read. Throws Erro.
    std::optional<Linha> umaLinha() const;
    // The number of columns of the query's own (known once a page was read).
    int colunas() const { return m_colunas; }
    // The rows the query gives, counted: only for a count that is shown.
    int conta() const;

    // The terms of an "order by" text, split at its top-level commas.
    static QVector<ChaveOrdem> analisa(const QString& ordem);

private:
    enum class Parte { Todas, Nulas, Valores };
    // `ultima`: the page's last part, which tells the columns of a page without rows.
    BlocoLinhas leParte(Parte p, const Linha* desde, bool paraTras, int n, bool ultima) const;
    QString chaveFora(int i) const;
    // The columns of a row read known: `total`, the keys read on their own included.
    void colunasLidas(int total) const;
    // A row as read (the keys read on their own, then the query's columns) as le() gives it.
    Linha linha(QVector<QVariant>::const_iterator lida) const;

    QString m_sql;
    QString m_interior;  // the query with its keys in front
    QVariantList m_binds;
    bool m_primeiraLimitada = false;
    QVector<ChaveOrdem> m_chaves;
    // each key's column among the query's own (-1: read on its own in front)
    QVector<int> m_fonte;
    int m_lidas = 0;  // the keys read on their own
    bool m_umaTabela = false;  // a query of one table's rows
    mutable int m_colunas = 0;
    // each value of a Linha: its column in the rows read
    mutable QVector<int> m_noBloco;
};

// A list model read by key, as the grids showing it move through it (see
// ligaListaPaginada in the window layer): Ctrl+Home, Ctrl+End, the scroll
// bar dragged to its end, scrolling up past the first row read.
class ListaPaginada {
public:
    virtual ~ListaPaginada() = default;
    // From the list's first row again / its last page read from its end. Throw Erro.
    virtual void inicio() = 0;
    virtual void fim() = 0;
    // Reads the page before the first row read into the front; the rows added.
    virtual int leAntes() = 0;
    virtual bool noInicio() const = 0;
    virtual bool noFim() const = 0;
    // The row a grid shows and selects once the rows were read again (-1: none).
    virtual int linhaAberta() const = 0;
};
