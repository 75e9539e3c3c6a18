/*
 * Holds two report windows: WMapaInv prepares a stock inventory over a product range, and WLisZero
 * a listing over two warehouses. In both, the constructor builds and links the widgets, an
 * activation handler fills in or checks codes, and a click on Command2 reads the widgets afresh
 * and calls imprimeInventario() or imprimeZero(). WMapaInv sends two structures, selecao() for the
 * stock to list and opcoes() for how it is worked out and shown; WLisZero sends selecao() alone.
 */
#include "reports/stock/WMapaInv.h"

#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Janelas.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "platform/Db.h"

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

WMapaInv::WMapaInv(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WMapaInv"));
    setWindowTitle(QStringLiteral("Mapa Inventário de Stocks"));

    auto* v = new QVBoxLayout(this);
    auto* sel = new QGroupBox(this);
    Grelha g(sel);
    Todos_Pro = caixaMarca(sel, QStringLiteral("Todos_Pro"), QStringLiteral("Todos Produtos"));
    Todos_Pro->setChecked(true);
    Todos_Pro->hide();
    g.codigo(QStringLiteral("Produto Inicial ...:"), QStringLiteral("ProIni"), 15, QStringLiteral("P1"), QStringLiteral("&1"),
             ProIni, DProIni, P1);
    g.codigo(QStringLiteral("Produto Final .....:"), QStringLiteral("ProFim"), 15, QStringLiteral("P2"), QStringLiteral("&2"),
             ProFim, DProFim, P2);
    Todos_Fam = caixaMarca(sel, QStringLiteral("Todos_Fam"), QStringLiteral("Todas Famílias"));
    g.sozinho(Todos_Fam);
    g.codigo(QStringLiteral("Família ...........:"), QStringLiteral("Fam"), 3, QStringLiteral("P3"), QStringLiteral("&3"),
             Fam, DFam, P3);
    Todos_Arm = caixaMarca(sel, QStringLiteral("Todos_Arm"), QStringLiteral("Todos os Armazens"));
    g.sozinho(Todos_Arm);
    // Here ArmazemC is the code field and ArmazemD its description label; in WLisZero below,
    // ArmazemD is itself a code field.
    ArmazemC = campoCodigo(sel, QStringLiteral("ArmazemC"), 3);
    ArmazemD = rotuloDescricao(sel, QStringLiteral("ArmazemD"), 30);
    P5 = botao(QStringLiteral("P5"), QStringLiteral("&5"), sel);
    g.fila(QStringLiteral("Armazem.........:"), ArmazemC, ArmazemD, P5);
    DatEmissao = new EDatas(sel);
    DatEmissao->setObjectName(QStringLiteral("DatEmissao"));
    DatEmissao->setDataSys(true);
    setTag(DatEmissao, QStringLiteral("1"));
    // Placed by hand, as the date has no description or button. g.linha moves on only in the
    // second call, so label and field share a row, with the date over columns 1 and 2.
    g.g->addWidget(new QLabel(QStringLiteral("Data de Emissão :"), sel), g.linha, 0);
    g.g->addWidget(DatEmissao, g.linha++, 1, 1, 2);
    auto marcada = [sel](const char* nome, const char* texto, bool marcada) {
        QCheckBox* c = caixaMarca(sel, QString::fromLatin1(nome), QString::fromUtf8(texto));
        c->setChecked(marcada);
        return c;
    };
    // Five of the six boxes start ticked; only SemValores starts off.
    VQuantidade = marcada("VQuantidade", "Mostrar a Quantidade", true);
    VPCusto = marcada("VPCusto", "Mostrar os Valores a Preço de Custo", true);
    VPTabela = marcada("VPTabela", "Mostrar os Valores a Preço de Tabela", true);
    SemValores = marcada("SemValores", "Pretende imprimir a listagem sem Valores", false);
    CalcMold = marcada("CalcMold", "Calcular existencia de Molduras", true);
    CalcEnv = marcada("CalcEnv", "Calcular existencia de Envelopes", true);
    for (QCheckBox* c : {VQuantidade, VPCusto, VPTabela, SemValores, CalcMold, CalcEnv})
        g.sozinho(c);
    // The three buttons get a parent of their own, as Qt makes radio buttons with the same parent
    // exclusive. Vazio is on from the start, so there is a choice even if the user makes none.
    auto* legendas = new QWidget(sel);
    auto* hl = new QHBoxLayout(legendas);
    hl->setContentsMargins(0, 0, 0, 0);
    Normal = new QRadioButton(QStringLiteral("Normal"), legendas);
    Normal->setObjectName(QStringLiteral("Normal"));
    Valor = new QRadioButton(QStringLiteral("Valor"), legendas);
    Valor->setObjectName(QStringLiteral("Valor"));
    Vazio = new QRadioButton(QStringLiteral("Vazio"), legendas);
    Vazio->setObjectName(QStringLiteral("Vazio"));
    Vazio->setChecked(true);
    hl->addWidget(Normal);
    hl->addWidget(Valor);
    hl->addWidget(Vazio);
    hl->addStretch();
    g.sozinho(legendas);
    v->addWidget(sel);

    // Command2 is the print button, and Fechar is filled through the pointer. The footer is built
    // before the tab chain because the chain ends on Command2.
    Command2 = rodape(v, QStringLiteral("Command2"), QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), &Fechar);

    setTabOrder(ProIni, ProFim);
    setTabOrder(ProFim, Fam);
    setTabOrder(Fam, ArmazemC);
    setTabOrder(ArmazemC, DatEmissao);
    setTabOrder(DatEmissao, Command2);

    ligaTodos(Todos_Fam, {Fam, P3}, Fam);
    ligaTodos(Todos_Arm, {ArmazemC, P5}, ArmazemC);
    ligaCodigo(ProIni, DProIni, P1, TipoCodigo::Produto, OpcoesCampo{});
    ligaCodigo(ProFim, DProFim, P2, TipoCodigo::Produto, OpcoesCampo{});
    ligaCodigo(Fam, DFam, P3, TipoCodigo::FamiliaProduto, OpcoesCampo{});
    ligaCodigo(ArmazemC, ArmazemD, P5, TipoCodigo::Armazem, OpcoesCampo{});
    navega();
    // Each activation puts the full range back, replacing whatever range was typed before.
    aCadaActivacao([this] { propoeIntervalo(); });

    ligaBotao(Command2, [this] { imprimeInventario(selecao(), opcoes()); });
    setFixedSize(sizeHint());
}

void WMapaInv::mostrada() { ProIni->setFocus(Qt::OtherFocusReason); }

// Proposes the lowest and highest product codes as the range. Both queries run in one tenta(), so
// if either fails neither field is touched.
void WMapaInv::propoeIntervalo()
{
    QVariant primeiro, ultimo;
    if (!tenta([&] {
            primeiro = db().scalar(QStringLiteral("select min(codigo) from produto"));
            ultimo = db().scalar(QStringLiteral("select max(codigo) from produto"));
        }))
        return;
    // On an empty table min() gives SQL NULL and the fields keep their text; max() is null in the
    // same case, so one test covers both.
    if (primeiro.isNull())
        return;
    ProIni->setText(primeiro.toString());
    // setText() raises no editingFinished() signal, so the new code is checked by an explicit
    // call, here and for ProFim.
    verificaCodigo(ProIni);
    ProFim->setText(ultimo.toString());
    verificaCodigo(ProFim);
}

SelecaoInventario WMapaInv::selecao() const
{
    SelecaoInventario s;
    s.proIni = ProIni->text();
    s.proFim = ProFim->text();
    s.todasFamilias = Todos_Fam->isChecked();
    s.familia = Fam->text();
    // The warehouse has no flag of its own, unlike the family: a ticked box sends a null QString,
    // an unticked one sends the code, for instance 002.
    s.armazem = Todos_Arm->isChecked() ? QString() : ArmazemC->text();
    return s;
}

// The boxes are copied as they stand and not reconciled: ticking SemValores from the starting
// state gives semValores true with custo and tabela still true, so the reader of the options has
// to decide which prevails.
OpcoesInventario WMapaInv::opcoes() const
{
    OpcoesInventario o;
    o.quantidade = VQuantidade->isChecked();
    o.custo = VPCusto->isChecked();
    o.tabela = VPTabela->isChecked();
    o.semValores = SemValores->isChecked();
    o.molduras = CalcMold->isChecked();
    o.envelopes = CalcEnv->isChecked();
    // Vazio is the fall-through and has no test of its own; a fourth button would need one here,
    // or it would count as Vazio.
    o.legendas = Normal->isChecked()  ? OpcoesInventario::Legendas::Normal
                 : Valor->isChecked() ? OpcoesInventario::Legendas::Valor
                                      : OpcoesInventario::Legendas::Vazio;
    o.dataBD = FormataDataBD(DatEmissao->Conteudo());
    return o;
}

// ---------------------------------------------------------------------------

WLisZero::WLisZero(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WLisZero"));
    setWindowTitle(QStringLiteral("Listagem de  Existencias em Arm e Zero na Loja"));
    auto* v = new QVBoxLayout(this);

    // Makes one warehouse's field, label and button and sets the members through the references.
    // The proposed codes, 002 for the origin and 001 for the destination, are plain text the user
    // can change.
    auto armazem = [this, v](const QString& moldura, const QString& nome, const QString& desc, const QString& pesquisa,
                             const QString& tecla, const QString& proposto, QLineEdit*& campo, QLabel*& rotulo,
                             QPushButton*& botaoPesquisa) {
        auto* caixa = new QWidget(this);
        auto* h = new QHBoxLayout(caixa);
        campo = campoCodigo(caixa, nome, 3);
        campo->setText(proposto);
        rotulo = rotuloDescricao(caixa, desc, 30);
        botaoPesquisa = botao(pesquisa, tecla, caixa);
        h->addWidget(campo);
        h->addWidget(rotulo, 1);
        h->addWidget(botaoPesquisa);
        // The parameter moldura hides the function of the same name, hence the :: to reach it.
        v->addWidget(moldura.isEmpty() ? caixa : ::moldura(moldura, caixa, this));
    };
    armazem(QStringLiteral("Codigo Armazem "), QStringLiteral("ArmazemO"), QStringLiteral("ArmazemDO"),
            QStringLiteral("P_A"), QStringLiteral("&O"), QStringLiteral("002"), ArmazemO, ArmazemDO, P_A);
    armazem(QStringLiteral("Codigo Loja"), QStringLiteral("ArmazemD"), QStringLiteral("ArmazemDD"),
            QStringLiteral("Command3"), QStringLiteral("&D"), QStringLiteral("001"), ArmazemD, ArmazemDD, Command3);

    auto* familia = new QWidget(this);
    auto* gf = new QGridLayout(familia);
    Todos_Fam = caixaMarca(familia, QStringLiteral("Todos_Fam"), QStringLiteral("Todas Famílias"));
    Todos_Fam->setChecked(true);
    Fam = campoCodigo(familia, QStringLiteral("Fam"), 3);
    DFam = caixaDescricao(familia, QStringLiteral("DFam"), 25);
    P3 = botao(QStringLiteral("P3"), QStringLiteral("&3"), familia);
    gf->addWidget(Todos_Fam, 0, 0, 1, 3);
    gf->addWidget(Fam, 1, 0);
    gf->addWidget(DFam, 1, 1);
    gf->addWidget(P3, 1, 2);
    v->addWidget(moldura(QStringLiteral("Selecção de Família"), familia, this));

    auto* ordem = new QWidget(this);
    auto* ho = new QHBoxLayout(ordem);
    // Siblings under ordem, so Qt keeps the two exclusive and selecao() can tell the order from
    // OrdCod alone.
    OrdCod = new QRadioButton(QStringLiteral("Ordenação por Codigo"), ordem);
    OrdCod->setObjectName(QStringLiteral("OrdCod"));
    OrdCod->setChecked(true);
    OrdNom = new QRadioButton(QStringLiteral("Ordenação por Nome"), ordem);
    OrdNom->setObjectName(QStringLiteral("OrdNom"));
    ho->addWidget(OrdCod);
    ho->addWidget(OrdNom);
    v->addWidget(ordem);

    Command2 = rodape(v, QStringLiteral("Command2"), QStringLiteral("Command1"), QStringLiteral("&Cancelar"), &Command1);

    setTabOrder(ArmazemO, ArmazemD);
    setTabOrder(ArmazemD, Fam);
    setTabOrder(Fam, Command2);
    setTabOrder(Command2, Command1);

    // These links have to stand before the activation handler first runs, as it calls
    // verificaCodigo() on both warehouse fields.
    ligaCodigo(ArmazemO, ArmazemDO, P_A, TipoCodigo::Armazem, OpcoesCampo{});
    ligaCodigo(ArmazemD, ArmazemDD, Command3, TipoCodigo::Armazem, OpcoesCampo{});
    ligaCodigo(Fam, DFam, P3, TipoCodigo::FamiliaProduto, OpcoesCampo{});
    navega();
    // at every activation: the corner, then both warehouses checked on their text
    aCadaActivacao([this] {
        Janelas::colocaNoCanto(this);
        verificaCodigo(ArmazemO);
        verificaCodigo(ArmazemD);
    });

    ligaBotao(Command2, [this] { imprimeZero(selecao()); });
    setFixedSize(sizeHint());
}

void WLisZero::mostrada() { ArmazemO->setFocus(Qt::OtherFocusReason); }

SelecaoZero WLisZero::selecao() const
{
    SelecaoZero s;
    s.armazemO = ArmazemO->text();
    s.armazemD = ArmazemD->text();
    s.todasFamilias = Todos_Fam->isChecked();
    s.familia = Fam->text();
    s.porNome = !OrdCod->isChecked();
    return s;
}

}
