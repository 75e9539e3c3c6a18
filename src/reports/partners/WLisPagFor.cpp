/*
 * Builds the supplier settlement window and runs one of two computations over its selection.
 * imprime picks the path from the start date: it either settles the sales itself or clicks the
 * hidden Command2, which leads to historico. Both paths go through corre, which shows the progress
 * and returns how the computation ended, and only a run that ended as Calculada opens the listing
 * with ImpTransaF.
 */
#include "reports/partners/WLisPagFor.h"

#include "common/Ampulheta.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"
#include "report/ListingFrame.h"
#include "report/Impressao.h"
#include "reports/partners/ImprimeLiquidacao.h"
#include "reports/partners/WPagForDis.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace RelParceiros {

namespace {
// Here comprimento sets both limits: with 8, the box accepts at most 8 characters and is as wide
// as 8 capital W's plus 12 pixels.
QLineEdit* codigo(QWidget* pai, const QString& nome, int comprimento)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(comprimento);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * comprimento + 12);
    setTag(e, QStringLiteral("1"));
    // the settlement's fields keep the caret where the clerk puts it
    setSemSeleccao(e);
    return e;
}
}

WLisPagFor::WLisPagFor(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WLisPagFor"));
    setWindowTitle(QStringLiteral("Listagem de Pagamentos a Fornecedores"));
    setMoldura(Moldura::Fixa);

    auto* v = new QVBoxLayout(this);
    v->addLayout(periodo(DataIni, DataFim));

    TFornecedor = new QCheckBox(QStringLiteral("Todos os Fornecedores Existentes"), this);
    TFornecedor->setObjectName(QStringLiteral("TFornecedor"));
    Fornecedor = codigo(this, QStringLiteral("Fornecedor"), 8);
    P_F = botao(QStringLiteral("P_F"), QStringLiteral("&F"), this);
    FornecedorD = rotuloDescricao(this, QStringLiteral("FornecedorD"), 30);
    v->addWidget(quadroSelecao(this, QStringLiteral("Selecção de Fornecedor"), TFornecedor, Fornecedor, P_F, FornecedorD));

    TProduto = new QCheckBox(QStringLiteral("Todos os Produtos Existentes"), this);
    TProduto->setObjectName(QStringLiteral("TProduto"));
    PProduto = codigo(this, QStringLiteral("PProduto"), 15);
    P2 = botao(QStringLiteral("P2"), QStringLiteral("&P"), this);
    DProduto = rotuloDescricao(this, QStringLiteral("DProduto"), 30);
    v->addWidget(quadroSelecao(this, QStringLiteral("Selecção de Produtos"), TProduto, PProduto, P2, DProduto));

    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    v->addWidget(Bar);

    auto* botoes = new QHBoxLayout;
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("&Discriminado"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);
    // Stays out of the layout and the tab order because it is only clicked from imprime. Hiding it
    // does no harm to that, but it must stay enabled: click() does nothing on a disabled button.
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("&Imprimir"), this);
    Command2->hide();
    setTag(Imprimir, QStringLiteral("1"));
    setTag(Command1, QStringLiteral("1"));
    botoes->addWidget(Imprimir);
    botoes->addWidget(Command1);
    botoes->addStretch();
    botoes->addWidget(Cancelar);
    v->addLayout(botoes);

    // the Enter walk: dates, supplier, product, print, breakdown
    const QList<QWidget*> ordem = {DataIni, DataFim, TFornecedor, Fornecedor, P_F, TProduto, PProduto, P2,
                                   Imprimir, Command1, Cancelar};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // The two codes differ when not on file: the supplier uses MantemDescricao, the product
    // SoMensagem.
    ligaCodigo(Fornecedor, FornecedorD, P_F, TipoCodigo::Fornecedor, Falta::MantemDescricao);
    ligaCodigo(PProduto, DProduto, P2, TipoCodigo::ProdutoLiquidacao, Falta::SoMensagem);
    navega();

    connect(Imprimir, &QPushButton::clicked, this, [this] { imprime(); });
    connect(Command2, &QPushButton::clicked, this, [this] { historico(); });
    // the breakdown of the last settlement, at any time, in a window of its own
    connect(Command1, &QPushButton::clicked, this, [this] { (new WPagForDis(window()))->show(); });
    connect(Cancelar, &QPushButton::clicked, this, &QWidget::close);
    // The size is fixed while Bar still counts in the layout, and only then is it hidden. In the
    // other order the hint would leave it out, and the window would have no room when corre shows
    // it.
    setFixedSize(sizeHint());
    Bar->hide();
}

void WLisPagFor::mostrada() { DataIni->setFocus(Qt::OtherFocusReason); }

SelecaoLiquidacao WLisPagFor::selecao() const
{
    SelecaoLiquidacao s;
    s.dataIni = DataIni->Conteudo();
    s.dataFim = DataFim->Conteudo();
    s.todosFornecedores = TFornecedor->isChecked();
    s.fornecedor = Fornecedor->text();
    s.todosProdutos = TProduto->isChecked();
    s.produto = PProduto->text();
    return s;
}

// Only the start date decides the path. click() runs historico before it returns, so the return
// right after it keeps the sales computation from following. On the sales path, a period without
// movements puts the focus back on the start date, and any outcome other than Calculada prints
// nothing.
void WLisPagFor::imprime()
{
    if (CaminhoPagFor(DataIni->Conteudo()) == Caminho::HistoricoCustos) {
        Command2->click();
        return;
    }
    const FimLiquidacao fim = corre(liquidaVendas);
    if (fim == FimLiquidacao::SemMovimentos)
        DataIni->setFocus(Qt::OtherFocusReason);
    if (fim == FimLiquidacao::Calculada)
        ImpTransaF();
}

// Asks before computing, so an answer other than screen or printer ends here with no settlement
// made.
void WLisPagFor::historico()
{
    // the first question only decides whether the run goes on; the listing asks again
    const int resposta = PerguntaDestino();
    if (resposta != Destino::Ecran && resposta != Destino::Impressora)
        return;
    if (corre(liquidaHistorico) == FimLiquidacao::Calculada)
        ImpTransaF();
}

// Both computations share one signature, which lets the progress handling be written once. The
// selection is read here, at the start of each run.
FimLiquidacao WLisPagFor::corre(FimLiquidacao (*calculo)(const SelecaoLiquidacao&, const std::function<void(int, int)>&))
{
    // Reset before showing, so the bar does not appear with the position of the previous run.
    Bar->setValue(0);
    Bar->show();
    FimLiquidacao fim;
    {
        // The inner block ends the hourglass as soon as the computation is done, before the caller
        // moves the focus or opens the listing. That is why fim is declared outside it.
        Ampulheta ampulheta;
        fim = calculo(selecao(), progressoEspacado(Bar));
    }
    Bar->hide();
    return fim;
}

}
