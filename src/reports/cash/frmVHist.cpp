/*
 * Shows stored card movements page by page and lets one month be filtered or deleted. MovCartao
 * supplies each query as text, values and order, and mostra loads it into the model and makes the
 * first row current. That current row is the only source of the month that filtrar and eliminar
 * act on. The model keeps the query last defined, which is how a deletion can refresh the view
 * without losing the filter.
 */
#include "reports/cash/frmVHist.h"

#include "common/Alert.h"
#include "common/Controlos.h"
#include "common/Larguras.h"
#include "common/PaginaModel.h"
#include "common/TrataErro.h"
#include "reports/cash/MovCartao.h"
#include "common/GrelhaPaginada.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Column positions in the model: the headings, the sample widths and the fields of the queries
// have to follow this same order. Data must stay the date column, since mesActual reads the month
// from it.
enum Coluna { Data, Cartao, Nome, ValorTransa, ValorCol, ValorMeta, Saldo };
}

frmVHist::frmVHist(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVHist"));
    setWindowTitle(QStringLiteral("Histórico de Movimentos de Cartão"));
    // a window of its own over the card-period window, without a task-bar entry
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    m_modelo = new PaginaModel(this);
    m_modelo->setCabecalhos({QStringLiteral("Data"), QStringLiteral("Cartao"), QStringLiteral("Nome"),
                             QStringLiteral("Valor Transa"), QStringLiteral("Valor"), QStringLiteral("Valor Meta"),
                             QStringLiteral("Saldo")});
    for (int c : {ValorTransa, ValorCol, ValorMeta, Saldo})
        m_modelo->setFigura(c, 2);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    ligaListaPaginada(DBGrid1, m_modelo);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // One sample text per column, in the order of Coluna; the name column is sized for thirty
    // letters N.
    ajustaColunas(DBGrid1, {QStringLiteral("0000-00-00"), QStringLiteral("0000000"), QString(30, QLatin1Char('N')),
                            QStringLiteral("000.000.000,00"), QStringLiteral("000.000.000,00"),
                            QStringLiteral("000.000.000,00"), QStringLiteral("000.000.000,00")});

    cmdEliminar = botao(QStringLiteral("cmdEliminar"), QStringLiteral("Eliminar Mês Selecionado"), this);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Filtrar Mês Selecionado"), this);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Ver Tudo"), this);
    cmdFechar = botao(QStringLiteral("cmdFechar"), QStringLiteral("Fechar"), this);

    auto* v = new QVBoxLayout(this);
    v->addWidget(DBGrid1, 1);
    auto* b = new QHBoxLayout;
    for (QPushButton* x : {cmdEliminar, Command1, Command2, cmdFechar})
        b->addWidget(x);
    b->addStretch();
    v->addLayout(b);

    connect(Command1, &QPushButton::clicked, this, &frmVHist::filtrar);
    connect(Command2, &QPushButton::clicked, this, &frmVHist::verTudo);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmVHist::eliminar);
    connect(cmdFechar, &QPushButton::clicked, this, &QDialog::accept);

    // the whole table as it opens
    const MovCartao::Consulta c = MovCartao::todos();
    // Runs last because mostra needs both the model and the grid in place.
    mostra(c.sql, c.binds, c.ordem);
}

int frmVHist::exec()
{
    // The state is added before the base call shows the dialog, and the OR keeps any other state
    // flags already set.
    setWindowState(windowState() | Qt::WindowMaximized);
    return QDialog::exec();
}

// Making row 0 current gives the month buttons something to act on at once. With no rows the index
// is left unset and mesActual returns an empty text.
void frmVHist::mostra(const QString& sql, const QVariantList& binds, const QString& ordem)
{
    tenta([&] { m_modelo->define(sql, binds, ordem); });
    if (m_modelo->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_modelo->index(0, 0));
}

QString frmVHist::mesActual() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid())
        return {};
    // Reads the date column whatever cell of the row is current; a row dated 17 March 2024 gives
    // "2024-03".
    return MovCartao::anoMesDe(m_modelo->texto(i.row(), Data));
}

void frmVHist::filtrar()
{
    const QString mes = mesActual();
    // Without a current row the filter does nothing and the grid stays as it is, while eliminar
    // reports the same case.
    if (mes.isEmpty())
        return;
    const MovCartao::Consulta c = MovCartao::doMes(mes);
    mostra(c.sql, c.binds, c.ordem);
}

void frmVHist::verTudo()
{
    // This is a different query from the one the constructor runs, so the rows need not come back
    // in their opening order.
    const MovCartao::Consulta c = MovCartao::todosOrdenados();
    mostra(c.sql, c.binds, c.ordem);
}

void frmVHist::eliminar()
{
    // the month is taken before the question; with no row there is none to ask about
    const QString mes = mesActual();
    if (mes.isEmpty()) {
        TrataErro(semRegistoActual());
        return;
    }
    if (!Confirma({QStringLiteral("Eliminar"), QStringLiteral("Confirma a Eliminação ?"), QStringLiteral("Confirma")}))
        return;
    // Removes the whole month, not just the selected row. On failure the grid keeps the rows it
    // had.
    if (!tenta([&] { MovCartao::eliminaMes(mes); }))
        return;
    // Runs the model's own current query again, so a filter survives. If the grid was filtered to
    // the month just deleted, it comes back empty, and another click on the button ends in the
    // missing-record message.
    mostra(m_modelo->consulta(), m_modelo->valores(), m_modelo->ordem());
}
