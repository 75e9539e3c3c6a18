/*
 * Keeps one item model and shows it through two stacked views: a QListView that serves the two
 * icon modes and the plain list, and a QTreeView for the report. The tree borrows the list's
 * selection model, so selection is read and set through m_icones whichever view is showing. Rows
 * are numbered by their place in the model, so a removal or a sort changes what a row number
 * means. Double clicks and header clicks leave as signals; sorting happens when a caller asks for
 * it through ordena().
 */
#include "shell/VistaLista.h"

#include <QHeaderView>
#include <QListView>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// At 1440 twips to the inch, 15 twips make one pixel at 96 pixels to the inch. The division drops
// the remainder: 1000 twips give 66 pixels.
int pixeis(int twips) { return twips / 15; }
}

VistaLista::VistaLista(QWidget* parent) : QWidget(parent)
{
    m_modelo = new QStandardItemModel(this);
    m_pilha = new QStackedWidget(this);
    m_icones = new QListView(m_pilha);
    m_icones->setModel(m_modelo);
    m_icones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_icones->setSelectionMode(QAbstractItemView::SingleSelection);
    m_icones->setResizeMode(QListView::Adjust);
    m_relatorio = new QTreeView(m_pilha);
    m_relatorio->setModel(m_modelo);
    // Comes after both setModel() calls, because setModel() gives a view a new selection model and
    // would undo the sharing.
    m_relatorio->setSelectionModel(m_icones->selectionModel());
    m_relatorio->setRootIsDecorated(false);
    m_relatorio->setItemsExpandable(false);
    m_relatorio->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_relatorio->setSelectionMode(QAbstractItemView::SingleSelection);
    m_relatorio->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_relatorio->header()->setSectionsClickable(true);
    m_relatorio->header()->setStretchLastSection(false);
    m_pilha->addWidget(m_icones);
    m_pilha->addWidget(m_relatorio);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_pilha);
    setFocusProxy(m_icones);

    auto duplo = [this](const QModelIndex& i) {
        if (i.isValid())
            Q_EMIT duploClique(i.row());
    };
    connect(m_icones, &QAbstractItemView::doubleClicked, this, duplo);
    connect(m_relatorio, &QAbstractItemView::doubleClicked, this, duplo);
    connect(m_relatorio->header(), &QHeaderView::sectionClicked, this, &VistaLista::cabecalhoClicado);
    // a report column widens to the widest text it holds: a name reads whole
    auto alarga = [this] {
        for (int c = 0; c < m_modelo->columnCount(); ++c) {
            // Fitting to the contents can also narrow a column, so the earlier width is put back:
            // 100 stays 100 when the texts need 60, and becomes 140 when they need 140.
            const int antes = m_relatorio->columnWidth(c);
            m_relatorio->resizeColumnToContents(c);
            if (m_relatorio->columnWidth(c) < antes)
                m_relatorio->setColumnWidth(c, antes);
        }
    };
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this, alarga);
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, alarga);
    setVista(Vista::Icones);
}

void VistaLista::defineColunas(const QStringList& cabecalhos, const QList<int>& largurasTwips)
{
    // The columns must exist before their widths can be set. Widths beyond the last header are
    // ignored.
    m_modelo->setColumnCount(int(cabecalhos.size()));
    m_modelo->setHorizontalHeaderLabels(cabecalhos);
    for (int i = 0; i < largurasTwips.size() && i < cabecalhos.size(); ++i)
        m_relatorio->setColumnWidth(i, pixeis(largurasTwips.at(i)));
}

void VistaLista::setVista(Vista v)
{
    // Read before the switch, since the view being hidden loses the focus. The constructor's call
    // relies on the stack already having a page, or vistaActual() would be null.
    const bool tinhaFoco = vistaActual()->hasFocus();
    m_vista = v;
    switch (v) {
    case Vista::Icones:
        m_icones->setViewMode(QListView::IconMode);
        m_icones->setIconSize(QSize(32, 32));
        m_icones->setFlow(QListView::LeftToRight);
        m_icones->setWrapping(true);
        m_icones->setMovement(QListView::Static);
        m_icones->setGridSize(QSize(96, 64));
        break;
    case Vista::Lista:
        m_icones->setViewMode(QListView::ListMode);
        m_icones->setIconSize(QSize(16, 16));
        // An empty size turns the grid off. setViewMode() keeps properties set explicitly, so the
        // 96 by 64 cells of the large icons would otherwise remain.
        m_icones->setGridSize(QSize());
        m_icones->setFlow(QListView::TopToBottom);
        m_icones->setWrapping(true);
        break;
    case Vista::IconesPequenos:
        m_icones->setViewMode(QListView::ListMode);
        m_icones->setIconSize(QSize(16, 16));
        m_icones->setGridSize(QSize());
        // The flow is the one difference from the list mode: items fill rows here, columns there.
        m_icones->setFlow(QListView::LeftToRight);
        m_icones->setWrapping(true);
        break;
    case Vista::Relatorio: break;
    }
    QWidget* w = v == Vista::Relatorio ? static_cast<QWidget*>(m_relatorio) : static_cast<QWidget*>(m_icones);
    m_pilha->setCurrentWidget(w);
    setFocusProxy(w);
    if (tinhaFoco)
        w->setFocus();
}

QWidget* VistaLista::vistaActual() const { return m_pilha->currentWidget(); }

void VistaLista::limpa() { m_modelo->removeRows(0, m_modelo->rowCount()); }

int VistaLista::adiciona(const QStringList& textos, const QIcon& icone)
{
    QList<QStandardItem*> itens;
    // A short row is padded with empty items, so that setTexto(), which skips a missing item, can
    // fill those cells later. One text under three columns makes three items.
    const int colunas = qMax(m_modelo->columnCount(), int(textos.size()));
    for (int c = 0; c < colunas; ++c) {
        auto* it = new QStandardItem(c < textos.size() ? textos.at(c) : QString());
        it->setEditable(false);
        if (c == 0 && !icone.isNull())
            it->setIcon(icone);
        itens << it;
    }
    m_modelo->appendRow(itens);
    return m_modelo->rowCount() - 1;
}

void VistaLista::removeLinha(int linha)
{
    if (linha >= 0 && linha < m_modelo->rowCount())
        m_modelo->removeRow(linha);
}

int VistaLista::linhas() const { return m_modelo->rowCount(); }

QString VistaLista::texto(int linha, int coluna) const
{
    const QStandardItem* it = m_modelo->item(linha, coluna);
    return it ? it->text() : QString();
}

void VistaLista::setTexto(int linha, int coluna, const QString& texto)
{
    if (QStandardItem* it = m_modelo->item(linha, coluna))
        it->setText(texto);
}

int VistaLista::seleccionada() const
{
    // A row selected whole yields one index per column, all with the same row, so the first is
    // enough.
    const QModelIndexList s = m_icones->selectionModel()->selectedIndexes();
    return s.isEmpty() ? -1 : s.first().row();
}

void VistaLista::selecciona(int linha)
{
    if (linha < 0 || linha >= m_modelo->rowCount()) {
        m_icones->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = m_modelo->index(linha, 0);
    m_icones->selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void VistaLista::ordena(int coluna, Qt::SortOrder ordem)
{
    // Text order without regard to letter case, as the list's sorting goes.
    QList<QList<QStandardItem*>> filas;
    // takeRow() hands the items over without deleting them; until they are appended again the
    // model does not own them. Emptying the model also drops the selection, so a caller that needs
    // it must select again.
    while (m_modelo->rowCount() > 0)
        filas << m_modelo->takeRow(0);
    auto chave = [coluna](const QList<QStandardItem*>& f) {
        return coluna < f.size() && f.at(coluna) ? f.at(coluna)->text() : QString();
    };
    // Rows with equal keys keep their previous order in both directions, because descending tests
    // c > 0 instead of reversing the result. Keys compare as text: "10" comes before "9".
    std::stable_sort(filas.begin(), filas.end(), [&](const auto& a, const auto& b) {
        const int c = chave(a).compare(chave(b), Qt::CaseInsensitive);
        return ordem == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    for (const auto& f : filas)
        m_modelo->appendRow(f);
}
