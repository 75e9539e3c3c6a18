#include "products/GrelhasProdutos.h"

#include "common/Valor.h"
#include "platform/Currency.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace Produtos {

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QTableView* grelhaLeitura(const QString& nome, QWidget* pai)
{
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void mostraLinha(QTableView* grelha, int linha)
{
    QItemSelectionModel* s = grelha->selectionModel();
    if (linha < 0) {
        s->clearSelection();
        return;
    }
    const QModelIndex i = grelha->model()->index(linha, 0);
    s->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grelha->scrollTo(i);
}

QString montanteGrelha(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    return FormataCampo(Currency::fromDb(v), 1, 2, QStringLiteral("."), QStringLiteral(",")).trimmed();
}

QVariant ModeloMontantes::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == m_coluna && role == Qt::DisplayRole)
        return montanteGrelha(ModeloLinhas::data(index, Qt::ToolTipRole));
    return ModeloLinhas::data(index, role);
}

}
