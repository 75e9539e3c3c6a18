/*
 * Builds the window that asks for one product code and prints the listing for it. The constructor
 * lays out the code field, the lookup button and the description label, then ties the three
 * together through ligaCodigo for the product kind of code. Printing hands the field's text to
 * imprimeLisProMold, and the cancel button closes the window.
 */
#include "reports/frames/WLisProMold.h"

#include "common/Controlos.h"
#include "common/Navegacao.h"
#include "reports/frames/ImprimeMolduras.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace RelMolduras {

using RelParceiros::TipoCodigo;

WLisProMold::WLisProMold(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WLisProMold"));
    setWindowTitle(QStringLiteral("Produtos em Molduras"));

    auto* v = new QVBoxLayout(this);
    auto* produto = new QWidget(this);
    auto* h = new QHBoxLayout(produto);
    h->setContentsMargins(0, 0, 0, 0);
    PProduto = campoCodigo(this, QStringLiteral("PProduto"), 15);
    // Fifteen is also the fill width descricaoCodigo gives the product kind, so a filled code just
    // fits; comprimento below repeats it.
    PProduto->setMaxLength(15);
    P2 = botao(QStringLiteral("P2"), QStringLiteral("&2"), this);
    DProduto = rotuloDescricao(this, QStringLiteral("DProduto"), 30);
    h->addWidget(PProduto);
    h->addWidget(P2);
    h->addWidget(DProduto, 1);
    v->addWidget(moldura(QStringLiteral("Produto a Pesquisar"), produto, this));
    auto* botoes = new QHBoxLayout;
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("&Imprimir"), this);
    setTag(Command2, QStringLiteral("1"));
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("&Cancelar"), this);
    botoes->addWidget(Command2);
    botoes->addStretch();
    botoes->addWidget(Command1);
    v->addLayout(botoes);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    setTabOrder(PProduto, Command2);
    setTabOrder(Command2, Command1);
    OpcoesCampo o;
    o.falta = Falta::SoMensagem;
    o.comprimento = 15;
    ligaCodigo(PProduto, DProduto, P2, TipoCodigo::ProdutoLiquidacao, o);
    navega();
    // The text is read at the press of the button, not when the window is built.
    ligaBotao(Command2, [this] { imprimeLisProMold(PProduto->text()); });
    setFixedSize(sizeHint());
}

}
