#pragma once
// A read-only grid model over a query, read a page at a time as the grid is
// scrolled to its end (canFetchMore/fetchMore). Each page is one statement
// read whole and closed at once, so no statement stays open between the
// clerk's actions (an open read would hold the file and block the commits of
// the other stations).
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class PaginaModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PaginaModel(QObject* parent = nullptr);

    // The rows of `sql` (a SELECT without ORDER BY or LIMIT, its "?" bound to
    // `binds`) in the order of `ordem` ("order by ..." built by the caller from
    // checked names, or empty). Counts the rows and reads the first page.
    // Throws Erro; the model is then empty.
    void define(const QString& sql, const QVariantList& binds, const QString& ordem);
    // Reads again from the first page, in another order.
    void ordena(const QString& ordem);
    void limpa();

    void setCabecalhos(const QStringList& c);
    // How a column's value reads in the grid (and in texto()); none: the
    // value as text, a missing value empty.
    void setFormato(int coluna, std::function<QString(const QVariant&)> formato);
    void setTamanhoPagina(int n) { m_pagina = n > 0 ? n : 1; }
    int tamanhoPagina() const { return m_pagina; }

    // Rows the query gives (counted when defined) and rows read so far.
    int total() const { return m_total; }
    int carregadas() const { return int(m_linhas.size()); }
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
    // Reads the first page of the query again (counting its rows first when
    // `conta`), all in one reset of the model; throws Erro, the model then empty.
    void releInicio(bool conta);
    // The page that starts at row `desde`; throws Erro.
    QVector<QVector<QVariant>> lePagina(int desde);

    QString m_sql;
    QVariantList m_binds;
    QString m_ordem;
    QStringList m_cabecalhos;
    QVector<std::function<QString(const QVariant&)>> m_formatos;
    int m_colunas = 0;
    int m_total = 0;
    int m_pagina = 200;
    QVector<QVector<QVariant>> m_linhas;
};
