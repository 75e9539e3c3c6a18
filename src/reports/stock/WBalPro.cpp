/*
 * Builds the window for a stock balance report and turns its fields into the selection the report
 * runs on. The constructor creates the widgets first and wires them afterwards, since the wiring
 * needs the member pointers already filled in. The fields go into a report only when Command2 is
 * pressed: selecao takes a snapshot of them, and imprimeBalanco gets it with the two dates and a
 * progress callback made from lblCap.
 */
#include "reports/stock/WBalPro.h"

#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"
#include "reports/stock/ImprimeBalanco.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace RelStock {

using RelParceiros::TipoCodigo;

WBalPro::WBalPro(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WBalPro"));
    setWindowTitle(QStringLiteral("Balancete de Produtos"));

    auto* v = new QVBoxLayout(this);
    auto* sel = new QGroupBox(this);
    Grelha g(sel);
    Todos_Pro = caixaMarca(sel, QStringLiteral("Todos_Pro"), QStringLiteral("Todos Produtos"));
    g.sozinho(Todos_Pro);
    g.codigo(QStringLiteral("Produto............:"), QStringLiteral("ProIni"), 15, QStringLiteral("P1"), QStringLiteral("&1"),
             ProIni, DProIni, P1);
    Todos_Fam = caixaMarca(sel, QStringLiteral("Todos_Fam"), QStringLiteral("Todas Famílias"));
    g.sozinho(Todos_Fam);
    g.codigo(QStringLiteral("Família ...........:"), QStringLiteral("Fam"), 3, QStringLiteral("P3"), QStringLiteral("&3"),
             Fam, DFam, P3);
    Todos_Arm = caixaMarca(sel, QStringLiteral("Todos_Arm"), QStringLiteral("Todos os Armazens"));
    g.sozinho(Todos_Arm);
    // Built piece by piece and then placed with fila: the warehouse description is a QLabel, while
    // codigo above fills QLineEdit members.
    ArmazemC = campoCodigo(sel, QStringLiteral("ArmazemC"), 3);
    ArmazemD = rotuloDescricao(sel, QStringLiteral("ArmazemD"), 30);
    P5 = botao(QStringLiteral("P5"), QStringLiteral("&5"), sel);
    g.fila(QStringLiteral("Armazem.........:"), ArmazemC, ArmazemD, P5);
    auto data = [&](EDatas*& d, const char* nome, const char* rotulo) {
        d = new EDatas(sel);
        d->setObjectName(QLatin1String(nome));
        d->setDataSys(true);
        setTag(d, QStringLiteral("1"));
        auto* l = new QLabel(QString::fromLatin1(rotulo), sel);
        l->setBuddy(d);
        g.g->addWidget(l, g.linha, 0);
        g.g->addWidget(d, g.linha++, 1, 1, 2);
    };
    data(DataIni, "DataIni", "Data &Inicial:");
    data(DataFim, "DataFim", "Data &Final:");
    v->addWidget(sel);

    auto* opcoes = new QHBoxLayout;
    auto radio = [](QWidget* pai, const char* nome, const char* texto) {
        auto* r = new QRadioButton(QString::fromLatin1(texto), pai);
        r->setObjectName(QLatin1String(nome));
        return r;
    };
    auto* ver = new QGroupBox(this);
    auto* hv = new QVBoxLayout(ver);
    // Radio buttons exclude each other only among siblings of one parent, so the two group boxes
    // keep what is shown and the price as separate choices.
    VERQuant = radio(ver, "VERQuant", "Visualizar Quantidades");
    VERVal = radio(ver, "VERVal", "Visualizar Valores");
    VERQuant->setChecked(true);
    hv->addWidget(VERQuant);
    hv->addWidget(VERVal);
    auto* preco = new QGroupBox(this);
    auto* hp = new QVBoxLayout(preco);
    PVenda = radio(preco, "PVenda", "P.Tabela");
    PCusto = radio(preco, "PCusto", "P.Custo");
    PVenda->setChecked(true);
    hp->addWidget(PVenda);
    hp->addWidget(PCusto);
    auto* ordem = new QGroupBox(this);
    auto* ho = new QVBoxLayout(ordem);
    // These are check boxes, which Qt does not make exclusive by itself; ligaOrdem is given the
    // pair below.
    Ord_Cod = caixaMarca(ordem, QStringLiteral("Ord_Cod"), QStringLiteral("Ordenada por Códigos"));
    Ord_Nom = caixaMarca(ordem, QStringLiteral("Ord_Nom"), QStringLiteral("Ordenada por Descrição"));
    ho->addWidget(Ord_Cod);
    ho->addWidget(Ord_Nom);
    opcoes->addWidget(ver);
    opcoes->addWidget(preco);
    opcoes->addWidget(ordem);
    v->addLayout(opcoes);

    Command2 = rodape(v, QStringLiteral("Command2"), QStringLiteral("Fechar"), QStringLiteral("&Cancelar"), &Fechar);
    lblCap = new QLabel(this);
    lblCap->setObjectName(QStringLiteral("lblCap"));
    lblCap->setFrameShape(QFrame::Panel);
    lblCap->setFrameShadow(QFrame::Sunken);
    // Keeps room for one line of text while the label is still empty.
    lblCap->setMinimumHeight(lblCap->fontMetrics().height() + 4);
    v->addWidget(lblCap);

    setTabOrder(ProIni, Fam);
    setTabOrder(Fam, ArmazemC);
    setTabOrder(ArmazemC, DataIni);
    setTabOrder(DataIni, DataFim);
    setTabOrder(DataFim, Command2);

    ligaOrdem(Ord_Cod, Ord_Nom);
    ligaTodos(Todos_Pro, {ProIni, P1}, ProIni);
    ligaTodos(Todos_Fam, {Fam, P3}, Fam);
    ligaTodos(Todos_Arm, {ArmazemC, P5}, ArmazemC);
    ligaCodigo(ProIni, DProIni, P1, TipoCodigo::Produto, OpcoesCampo{});
    ligaCodigo(Fam, DFam, P3, TipoCodigo::FamiliaProduto, OpcoesCampo{});
    ligaCodigo(ArmazemC, ArmazemD, P5, TipoCodigo::Armazem, OpcoesCampo{});
    navega();

    ligaBotao(Command2, [this] {
        // The dates go in twice: inside the selection in database form, and here as the fields
        // hold them.
        imprimeBalanco(selecao(), DataIni->Conteudo(), DataFim->Conteudo(), progressoEspacado(lblCap));
    });
    // Must stay last: the size is taken from the finished layout.
    setFixedSize(sizeHint());
}

// Opens on the start date, although the tab order set above begins at the product.
void WBalPro::mostrada() { DataIni->setFocus(Qt::OtherFocusReason); }

// The codes are copied even when their "all" box is ticked, so the flag beside each one tells
// whether it counts. Code order has no flag of its own: it is porNome being false.
SelecaoBalanco WBalPro::selecao() const
{
    SelecaoBalanco s;
    s.todosProdutos = Todos_Pro->isChecked();
    s.produto = ProIni->text();
    s.todasFamilias = Todos_Fam->isChecked();
    s.familia = Fam->text();
    s.todosArmazens = Todos_Arm->isChecked();
    s.armazem = ArmazemC->text();
    s.dataIni = FormataDataBD(DataIni->Conteudo());
    s.dataFim = FormataDataBD(DataFim->Conteudo());
    s.porNome = Ord_Nom->isChecked();
    s.valores = VERVal->isChecked();
    s.precoTabela = PVenda->isChecked();
    return s;
}

}
