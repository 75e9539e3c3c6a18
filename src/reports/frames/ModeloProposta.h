#pragma once
// The rows of the order proposal as the grid shows them: read page by page,
// the five figures editable (numbers only), a changed row written to its
// product when the clerk leaves it, and the grid's recalculation of a row.
#include "common/Numeros.h"
#include "common/PaginaModel.h"
#include "platform/Currency.h"
#include "reports/frames/Encomendas.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace RelMolduras {

class ModeloProposta : public PaginaModel {
    Q_OBJECT
public:
    enum Coluna { Fam, Codigo, Descricao, StkMin, Quant, EncAnt, Exist, Encomenda, Colunas };

    explicit ModeloProposta(QObject* parent = nullptr);

    // The rows of `c` and the metres of each family code of the run. Throws Erro.
    void defineProposta(const ConsultaProdutos& c, const QMap<QString, Currency>& metros);

    // Ticked: the recalculation stores its result.
    bool fazContas = true;

    QString codigo(int linha) const;
    QString familia(int linha) const;
    FigurasProposta figuras(int linha) const;
    // The metres of the row's family in the run, 0 when it has none.
    Currency metros(int linha) const;

    // The recalculation of a row: with fazContas its result goes into
    // "Encomenda" and the row is written at once; without, nothing changes.
    // A row out of range: nothing.
    void recalcula(int linha);
    // Writes a changed row in one statement. A failure is reported and the
    // row shows its stored values again; false then.
    bool grava(int linha);
    bool porGravar(int linha) const { return m_porGravar.contains(codigo(linha)); }
    // Writes every changed row.
    void gravaTudo();

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A figure typed: read as leFigura reads it, else refused. A changed
    // figure other than "Encomenda" runs the recalculation of its row.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A figure as the clerk types it in the column `coluna`, read whole
    // (LeNumeroEscrito, "." or "," before the decimals; an empty cell is 0):
    // none but the stock below zero. Its value when lido() or Vazia.
    static NumeroLido leFigura(const QString& texto, int coluna);

private:
    Currency& figura(FigurasProposta& f, int coluna) const;
    void mostra(int linha, const FigurasProposta& f);

    QMap<QString, Currency> m_metros;
    // Rows changed since they were read, by their product's code: a row keeps
    // its changes while the list is read again from its end or grows in front.
    QHash<QString, FigurasProposta> m_vistas;
    QSet<QString> m_porGravar;
    // Writes the changes of the product `cod` (shown at `linha`, -1: not
    // read now); false when it failed (reported; its stored values shown).
    bool gravaCodigo(const QString& cod, int linha);
};

}
