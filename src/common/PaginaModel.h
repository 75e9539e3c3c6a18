#pragma once
// A read-only grid model over a query, read a page at a time by key
// (Paginador) as the grid is scrolled: on down past its last row read
// (canFetchMore/fetchMore), on up past its first (leAntes) once the list was
// opened at its end (fim). Each page is one statement read whole and closed at
// once, so no statement stays open between the clerk's actions (an open read
// would hold the file and block the commits of the other stations).
#include "common/Paginador.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <functional>
#include <memory>

class PaginaModel : public QAbstractTableModel, public ListaPaginada {
    Q_OBJECT
public:
    explicit PaginaModel(QObject* parent = nullptr);

    // The rows of `sql` (a SELECT of one table without ORDER BY or LIMIT, its
    // "?" bound to `binds`) in the order of `ordem` ("order by ..." built by
    // the caller from checked names, or empty), the row id keeping equal keys
    // apart. Reads the first page; the rows are not counted. Throws Erro; the
    // model is then empty; a grid showing it opens on its first row.
    void define(const QString& sql, const QVariantList& binds, const QString& ordem);
    // Reads again from the first page, in another order.
    void ordena(const QString& ordem);
    void limpa();

    // The list from its first row again (Ctrl+Home), where it was not read
    // from there. Throws Erro.
    void inicio() override;
    // The list's last page, read backwards from its end (Ctrl+End): the rows
    // before it are read as the grid is scrolled up. Throws Erro.
    void fim() override;
    // Reads the page before the first row read and puts it in front; the rows
    // added (none at the start of the list). Reports a failure (TrataErro).
    int leAntes() override;
    // Whether the rows read begin at the list's first row / reach its last.
    bool noInicio() const override { return m_noInicio; }
    bool noFim() const override { return m_noFim; }
    // The first row, or the last once the list was read from its end.
    int linhaAberta() const override { return m_total == 0 ? -1 : m_doFim ? m_total - 1 : 0; }

    void setCabecalhos(const QStringList& c);
    // How a column's value reads in the grid (and in texto()); none: the
    // value as text, a missing value empty.
    void setFormato(int coluna, std::function<QString(const QVariant&)> formato);
    // A column of figures: each in the program's form with the column's
    // `casas` places (FiguraGrelha; money up to four places exactly), at the
    // cell's right; a missing value empty. `formato`, when given, writes the
    // figure instead (a figure of its own kind), still at the right.
    void setFigura(int coluna, int casas);
    void setFigura(int coluna, std::function<QString(const QVariant&)> formato);
    // The first page's rows; each further page read in the same direction
    // doubles, up to `maxima` rows (never below the first page's size), so a
    // list scrolled far costs a few statements, and each page comes to the
    // grid in one insertion.
    void setTamanhoPagina(int n, int maxima = PaginaMaxima)
    {
        m_pagina = n > 0 ? n : 1;
        m_maxima = std::max(m_pagina, maxima);
        m_depois = m_antes = m_pagina;
    }
    int tamanhoPagina() const { return m_pagina; }
    static constexpr int PaginaMaxima = 16000;

    // Rows read so far (none: the result is empty, once define() read it).
    int total() const { return m_total; }
    int carregadas() const { return m_total; }
    // The rows of the whole result, counted now: only for a count shown.
    int conta() const { return m_pag.definido() ? m_pag.conta() : 0; }
    // The query shown, as define() and ordena() last gave it.
    const QString& consulta() const { return m_sql; }
    const QVariantList& valores() const { return m_binds; }
    const QString& ordem() const { return m_ordem; }

    QVariant valor(int linha, int coluna) const;
    // The cell as text (a missing value gives an empty text).
    QString texto(int linha, int coluna) const;
    QStringList linha(int linha) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

private:
    // Reads the first (or, `doFim`, the last) page of the query again, all in
    // one reset of the model; throws Erro, the model then empty.
    void rele(bool doFim);
    // The size of the page read after one of `pedidas` rows in the same direction.
    int seguinte(int pedidas) const;
    // The rows of a page added after the rows read, or (`paraTras`, the
    // nearest first, as read) before them; the rows added.
    int junta(QVector<BlocoLinhas>&& blocos, bool paraTras);
    // The next page after the last row read, or (`paraTras`) before the
    // first, added to the rows; the rows read.
    int leMais(bool paraTras);
    void esvazia();
    // The block holding the row `linha` and the row's place in it.
    std::pair<const BlocoLinhas*, int> onde(int linha) const;
    // The key values of the row `linha`, to read on from it.
    Paginador::Linha chave(int linha) const;

    Paginador m_pag;
    QString m_sql;
    QVariantList m_binds;
    QString m_ordem;
    QStringList m_cabecalhos;
    QVector<std::function<QString(const QVariant&)>> m_formatos;
    QVector<bool> m_figuras;  // the columns at their cells' right
    int m_colunas = 0;
    int m_pagina = 200;
    int m_maxima = PaginaMaxima;
    // the size of the next page read after the last row read / before the first
    int m_depois = 200;
    int m_antes = 200;
    bool m_noInicio = true;
    bool m_noFim = true;
    bool m_doFim = false;  // last read again from the end
    // The rows read, in the grid's order, as the engine gave them: a block
    // a statement, its values made only when a cell is asked for (a row
    // read backwards keeps its block's order, read from its end).
    struct Pedaco {
        std::shared_ptr<const BlocoLinhas> linhas;
        bool invertido = false;
        int inicio = 0;  // its first row in the grid
    };
    QVector<Pedaco> m_pedacos;
    int m_total = 0;
};
