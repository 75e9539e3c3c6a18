#pragma once
// The zeroing of negative stock in the warehouses "001" and "002": the list
// of products with their two stocks, and the adjustment of one product.
// Logic without windows: WUtilSTK is thin over it.
#include "common/Numeros.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace StockZero {

struct LinhaStock {
    QString codigo;
    QString nome;
    double exi1 = 0;  // stock in "001"
    double exi2 = 0;  // stock in "002"
};

// The list of "Carregar": every product in name order with its stock in
// "001" and "002" (the figures of StockProduto), copied by one set-based
// statement into a work table of the connection's own, which the grid reads
// a page at a time: the window holds a few pages whatever the shop's size.
// Rows: the products; columns: "Codigo", "Descrição", "Exi 001", "Exi. 002",
// the stocks as TextoStock writes them (Qt::UserRole: the number).
class ListaStocks : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListaStocks(QObject* parent = nullptr);
    // Drops the copy.
    ~ListaStocks() override;

    // Loads afresh; `soNegativos`: only the products with a stock below 0 in
    // either warehouse. `progresso` hears the share of the products read so
    // far (0 to 100) each time it grows, those left out counted too; it may
    // be called while the statement runs, and must neither throw nor use the
    // connection. Throws Erro; the list is then empty.
    void carrega(bool soNegativos, const std::function<void(int percentagem)>& progresso = {});
    void limpa();
    // The row `linha` (its page read when it is not held). Throws Erro.
    LinhaStock linhaStock(int linha) const;
    // Takes the row out of the list; a new load brings it back when it
    // still qualifies. No statement: a posting just stored is not followed
    // by a read that could fail.
    void retira(int linha);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // Rows read a statement at a time, and pages held at most.
    static constexpr int Pagina = 200;
    // Products read at most between two looks at the share reached, while
    // the engine tells the products it reads.
    static constexpr int PorLeitura = 1000;
    static constexpr int PaginasGuardadas = 8;

private:
    // The copy's number of the list's row `linha`.
    int numeroDaLinha(int linha) const;
    const QVector<LinhaStock>& pagina(int p) const;
    void largaCopia();

    int m_copiadas = 0;           // rows in the copy
    QList<int> m_retiradas;        // the copy's numbers of the rows taken out, ascending
    mutable QHash<int, QVector<LinhaStock>> m_paginas;
    mutable QList<int> m_usadas;   // the pages held, the last used last
};

// Every row of a load, as the grid would show them.
QList<LinhaStock> CarregaStocks(bool soNegativos);

// A stock as plain text: "." decimal point, no grouping, up to 15
// significant digits, no trailing zeros ("-1.5", "0", "0.75").
QString TextoStock(double v);

// A typed quantity read whole (LeNumeroEscrito): "." or "," as decimal
// point, blanks around ignored; an empty box reads as 0 (Leitura::Vazia).
NumeroLido LeQuantidade(const QString& texto);

// The adjustment of one product: for "001", then "002", a quantity not 0
// writes a "Z+" line numbered inside the transaction and moves the
// warehouse's accumulator; both or nothing. Throws Erro.
void AcertaStock(const QString& codigo, const QString& nome, double quant1, double quant2);

}
