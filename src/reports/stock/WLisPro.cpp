/*
 * Collects the filters, order and price kind of a product listing and starts its print. The
 * constructor lays the rows out with a Grelha, which keeps the current row number, then links the
 * boxes, fields and lookup buttons, which must exist by then. On a click of Command2, selecao()
 * copies the state of the widgets into a SelecaoProdutos and imprimeProdutos() takes it from
 * there.
 */
#include "reports/stock/WLisPro.h"

#include "common/Controlos.h"
#include "common/Navegacao.h"
#include "common/SelOpta.h"
#include "reports/stock/ImprimeProdutos.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace RelStock {

using RelParceiros::TipoCodigo;

WLisPro::WLisPro(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WLisPro"));
    setWindowTitle(QStringLiteral("Listagem de Produtos"));

    auto* v = new QVBoxLayout(this);
    auto* sel = new QGroupBox(this);
    Grelha g(sel);
    Todos_Pro = caixaMarca(sel, QStringLiteral("Todos_Pro"), QStringLiteral("Todos Produtos"));
    g.sozinho(Todos_Pro);
    ProIni = campoCodigo(sel, QStringLiteral("ProIni"), 15);
    DProIni = caixaDescricao(sel, QStringLiteral("DProIni"), 40);
    P1 = botao(QStringLiteral("P1"), QStringLiteral("&1"), sel);
    g.fila(QStringLiteral("Produto Inicial ...:"), ProIni, DProIni, P1);
    ProFim = campoCodigo(sel, QStringLiteral("ProFim"), 15);
    DProFim = caixaDescricao(sel, QStringLiteral("DProFim"), 40);
    P2 = botao(QStringLiteral("P2"), QStringLiteral("&2"), sel);
    g.fila(QStringLiteral("Produto Final .....:"), ProFim, DProFim, P2);

    Todos_Fam = caixaMarca(sel, QStringLiteral("Todos_Fam"), QStringLiteral("Todas Famílias"));
    g.sozinho(Todos_Fam);
    Fam = campoCodigo(sel, QStringLiteral("Fam"), 3);
    DFam = caixaDescricao(sel, QStringLiteral("DFam"), 25);
    P3 = botao(QStringLiteral("P3"), QStringLiteral("&3"), sel);
    g.fila(QStringLiteral("Família ...........:"), Fam, DFam, P3);

    Todos_Sit = caixaMarca(sel, QStringLiteral("Todos_Sit"), QStringLiteral("Todas situações"));
    g.sozinho(Todos_Sit);
    Situacao = campoCodigo(sel, QStringLiteral("Situacao"), 1);
    // Qt itself stops a second character here, whatever use campoCodigo() makes of its length
    // argument.
    Situacao->setMaxLength(1);
    DSituacao = caixaDescricao(sel, QStringLiteral("DSituacao"), 25);
    P4 = botao(QStringLiteral("P4"), QStringLiteral("&4"), sel);
    g.fila(QStringLiteral("Situação Produtos..:"), Situacao, DSituacao, P4);

    Todos_For = caixaMarca(sel, QStringLiteral("Todos_For"), QStringLiteral("Todos os Fornecedores"));
    g.sozinho(Todos_For);
    FornecedorIni = campoCodigo(sel, QStringLiteral("FornecedorIni"), 8);
    DFornecedorIni = caixaDescricao(sel, QStringLiteral("DFornecedorIni"), 40);
    P5 = botao(QStringLiteral("P5"), QStringLiteral("&5"), sel);
    g.fila(QStringLiteral("Fornecedor ........:"), FornecedorIni, DFornecedorIni, P5);

    TipoPreco = new SelOpta(sel);
    TipoPreco->setObjectName(QStringLiteral("TipoPreco"));
    setTag(TipoPreco, QStringLiteral("1"));
    TipoPreco->setLista(listaTiposPreco());
    // This row is placed by hand, as the fila() calls above each take a code field, a description
    // and a button. Both lines must use the same g.linha, so only the second moves it on: the
    // label sits in column 0 and the list spans columns 1 and 2 of one row.
    g.g->addWidget(new QLabel(QStringLiteral("Tipo de Preços.....:"), sel), g.linha, 0);
    g.g->addWidget(TipoPreco, g.linha++, 1, 1, 2);
    v->addWidget(sel);

    auto* ordem = new QGroupBox(this);
    auto* ho = new QHBoxLayout(ordem);
    Ord_Cod = caixaMarca(ordem, QStringLiteral("Ord_Cod"), QStringLiteral("Ordenada por Códigos"));
    Ord_Nom = caixaMarca(ordem, QStringLiteral("Ord_Nom"), QStringLiteral("Ordenada por Descrição"));
    ho->addWidget(Ord_Cod);
    ho->addWidget(Ord_Nom);
    v->addWidget(ordem);

    // rodape() returns the print button and writes the closing one through the pointer, so neither
    // member can be used before this call; the tab chain below needs Command2.
    Command2 = rodape(v, QStringLiteral("Command2"), QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), &Fechar);

    // the Enter walk: first and last code, family, situation, supplier, price kind, print
    setTabOrder(ProIni, ProFim);
    setTabOrder(ProFim, Fam);
    setTabOrder(Fam, Situacao);
    setTabOrder(Situacao, FornecedorIni);
    setTabOrder(FornecedorIni, TipoPreco);
    setTabOrder(TipoPreco, Command2);

    // Check boxes, unlike sibling radio buttons, do not exclude one another by themselves, so the
    // pair is handed to ligaOrdem().
    ligaOrdem(Ord_Cod, Ord_Nom);
    // One box governs both ends of the product range, so its list names four widgets; the other
    // boxes name one field and one button each. The description boxes are in none of the lists.
    ligaTodos(Todos_Pro, {ProIni, ProFim, P1, P2}, ProIni);
    ligaTodos(Todos_Fam, {Fam, P3}, Fam);
    ligaTodos(Todos_Sit, {Situacao, P4}, Situacao);
    ligaTodos(Todos_For, {FornecedorIni, P5}, FornecedorIni);
    OpcoesCampo fornecedor;
    fornecedor.mensagem = QStringLiteral("Fornecedor  Inexistente !");
    ligaCodigo(ProIni, DProIni, P1, TipoCodigo::Produto, OpcoesCampo{});
    ligaCodigo(ProFim, DProFim, P2, TipoCodigo::Produto, OpcoesCampo{});
    ligaCodigo(Fam, DFam, P3, TipoCodigo::FamiliaProduto, OpcoesCampo{});
    ligaCodigo(Situacao, DSituacao, P4, TipoCodigo::Situacao, OpcoesCampo{});
    ligaCodigo(FornecedorIni, DFornecedorIni, P5, TipoCodigo::Fornecedor, fornecedor);
    navega();

    ligaBotao(Command2, [this] { imprimeProdutos(selecao()); });
    setFixedSize(sizeHint());
}

// The focus goes to the print button and not to ProIni, the head of the tab chain.
void WLisPro::mostrada() { Command2->setFocus(Qt::OtherFocusReason); }

SelecaoProdutos WLisPro::selecao() const
{
    SelecaoProdutos s;
    s.porNome = !Ord_Cod->isChecked();
    s.todosProdutos = Todos_Pro->isChecked();
    s.proIni = ProIni->text();
    s.proFim = ProFim->text();
    s.todasFamilias = Todos_Fam->isChecked();
    s.familia = Fam->text();
    s.todasSituacoes = Todos_Sit->isChecked();
    s.situacao = Situacao->text();
    s.todosFornecedores = Todos_For->isChecked();
    s.fornecedor = FornecedorIni->text();
    s.tipoPreco = TipoPreco->Chave();
    return s;
}

}
