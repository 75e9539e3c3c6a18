/*
 * Builds the window over the last supplier settlement: a read-only paged grid on a PaginaModel,
 * with a print and a close button. The constructor does all the work: first the model and its
 * column formats, then the grid, the buttons and their connections, and last the query that fills
 * the rows.
 */
#include "reports/partners/WPagForDis.h"

#include "common/Controlos.h"
#include "common/Larguras.h"
#include "common/PaginaModel.h"
#include "common/TrataErro.h"
#include "reports/partners/ImprimeLiquidacao.h"
#include "reports/partners/LiquidacaoFornecedores.h"
#include "common/GrelhaPaginada.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace RelParceiros {

namespace {
// Positions in the headings list below. The two orders must stay equal, since Quant (4) and
// ValorCusto (5) pick the columns that get a number format.
enum Coluna { Fornecedor, Nome, Produto, Descricao, Quant, ValorCusto };
}

WPagForDis::WPagForDis(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WPagForDis"));
    setWindowTitle(QStringLiteral("Pagamentos a Fornecedores (Discriminado por produto)"));
    // Closing also destroys the window, so it must be created with new and no pointer to it used
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    m_modelo = new PaginaModel(this);
    m_modelo->setCabecalhos({QStringLiteral("Fornecedor"), QStringLiteral("Nome"), QStringLiteral("Produto"),
                             QStringLiteral("Descrição"), QStringLiteral("Quant"), QStringLiteral("Valor Custo")});
    m_modelo->setFigura(Quant, 4);
    m_modelo->setFigura(ValorCusto, 2);

    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), this);
    DBGrid1->setModel(m_modelo);
    ligaListaPaginada(DBGrid1, m_modelo);
    // Sample texts in heading order, one for each column, from which the widths are taken.
    ajustaColunas(DBGrid1, {QStringLiteral("00000000"), QString(30, QLatin1Char('N')), QString(15, QLatin1Char('0')),
                            QString(40, QLatin1Char('N')), QStringLiteral("00,000.0000"),
                            QStringLiteral("0,000,000.00")});

    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Imprimir"), this);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Fechar"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DBGrid1, 1);
    auto* b = new QHBoxLayout;
    b->addWidget(Command1);
    b->addStretch();
    b->addWidget(Command2);
    v->addLayout(b);

    // The listing gets nothing from the grid: no row, order or selection is passed to it.
    connect(Command1, &QPushButton::clicked, this, [] { ImpPagForDis(); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);

    // the rows of the settlement as it stands now; a later run shows at the next opening
    tenta([&] { m_modelo->define(consultaPagForDis(), {}, ordemPagForDis()); });
    setWindowState(windowState() | Qt::WindowMaximized);
}

}
