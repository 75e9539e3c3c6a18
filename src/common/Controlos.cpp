#include "common/Controlos.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QGroupBox* moldura(const QString& titulo, QWidget* conteudo, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QVBoxLayout(g);
    conteudo->setParent(g);
    l->addWidget(conteudo);
    return g;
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
