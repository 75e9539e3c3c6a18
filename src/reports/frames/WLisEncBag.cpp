/*
 * Collects the inputs of the order proposal, has it computed and has it printed. The constructor
 * builds the fields and fills the purchase ones from the kept settings; processa and imprime both
 * write those settings back before they check anything. processa then runs the computation and, if
 * it succeeded, opens the grid with the metres it returned. imprime computes nothing: it gathers
 * the column and row choices with the families into m_listagem and passes that on.
 */
#include "reports/frames/WLisEncBag.h"

#include "common/Ampulheta.h"
#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "reports/frames/Encomendas.h"
#include "reports/frames/ImprimeProposta.h"
#include "reports/frames/WLisEncBagPreview.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace RelMolduras {

using RelParceiros::TipoCodigo;

namespace {
EDatas* caixaData(QWidget* pai, const QString& nome)
{
    auto* d = new EDatas(pai);
    d->setObjectName(nome);
    setTag(d, QStringLiteral("1"));
    return d;
}

// The box is disabled, so the clerk cannot type in it: the constructor puts the kept value in with
// setValor, and GravaDefinicoes reads it back from there.
Valor* caixaValor(QWidget* pai, const QString& nome)
{
    auto* v = new Valor(pai);
    v->setObjectName(nome);
    v->setDecimais(2);
    v->setEnabled(false);
    return v;
}
}

WLisEncBag::WLisEncBag(QWidget* parent) : JanelaFamilias(parent)
{
    setObjectName(QStringLiteral("WLisEncBag"));
    setWindowTitle(QStringLiteral("Listagem de Encomendas"));

    auto* v = new QVBoxLayout(this);
    v->addWidget(blocoFamilias());

    // Sets both members, which hold no valid pointer until then, so it must come before the tab
    // order uses them.
    v->addLayout(linhaData(Data, StockZero));

    auto* g = new QGridLayout;
    Tipo = campoCodigo(this, QStringLiteral("Tipo"), 3);
    DTipo = caixaDescricao(this, QStringLiteral("DTipo"), 30);
    PA = botao(QStringLiteral("PA"), QStringLiteral("&7"), this);
    g->addWidget(new QLabel(QStringLiteral("Tipo :"), this), 0, 0);
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(Tipo);
    tipo->addWidget(DTipo, 1);
    tipo->addWidget(PA);
    g->addLayout(tipo, 0, 1);
    edatDataCompraIni = caixaData(this, QStringLiteral("edatDataCompraIni"));
    edatDataCompraFim = caixaData(this, QStringLiteral("edatDataCompraFim"));
    g->addWidget(new QLabel(QStringLiteral("Datas para o cálculo das compras :"), this), 1, 0);
    auto* datas = new QHBoxLayout;
    datas->addWidget(edatDataCompraIni);
    datas->addWidget(edatDataCompraFim);
    datas->addStretch();
    g->addLayout(datas, 1, 1);
    evalPercCompras = caixaValor(this, QStringLiteral("evalPercCompras"));
    evalMetros = caixaValor(this, QStringLiteral("evalMetros"));
    // a percentage and metres: none below zero
    evalPercCompras->setNaoNegativo(true);
    evalMetros->setNaoNegativo(true);
    g->addWidget(new QLabel(QStringLiteral("% das compras para cálculo do stock mínimo :"), this), 2, 0);
    g->addWidget(evalPercCompras, 2, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Nº metros para cálculo da encomenda :"), this), 3, 0);
    g->addWidget(evalMetros, 3, 1, Qt::AlignLeft);
    v->addLayout(g);

    auto* colunas = new QHBoxLayout;
    // Takes the member pointer by reference, so each call below creates a box and stores it in its
    // member; the order of the calls is the order on screen. The text goes through fromUtf8
    // because "Existência" is not plain ASCII, while the object names are. The boxes start ticked,
    // so a print with nothing touched has all five columns.
    auto marcada = [this, colunas](QCheckBox*& c, const char* nome, const char* texto) {
        c = caixaMarca(this, QLatin1String(nome), QString::fromUtf8(texto));
        setTag(c, QStringLiteral("1"));
        c->setChecked(true);
        colunas->addWidget(c);
    };
    marcada(chkStockMin, "chkStockMin", "Stock Min.");
    marcada(chkQuant, "chkQuant", "Quantidade");
    marcada(chkEncAnt, "chkEncAnt", "Enc. Anterior.");
    marcada(chkExiste, "chkExiste", "Existência");
    marcada(chkEncomenda, "chkEncomenda", "Encomenda");
    v->addLayout(colunas);
    chkSoPositivos = caixaMarca(this, QStringLiteral("chkSoPositivos"),
                                QStringLiteral("Imprimir apenas os produtos com valor de encomenda positivo"));
    setTag(chkSoPositivos, QStringLiteral("1"));
    chkSoPositivos->setChecked(true);
    v->addWidget(chkSoPositivos);

    auto* botoes = new QHBoxLayout;
    cmdProcessar = botao(QStringLiteral("cmdProcessar"), QStringLiteral("&Processar"), this);
    setTag(cmdProcessar, QStringLiteral("1"));
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("&Imprimir"), this);
    setTag(Command1, QStringLiteral("1"));
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancelar (&5)"), this);
    botoes->addWidget(cmdProcessar);
    botoes->addWidget(Command1);
    botoes->addStretch();
    botoes->addWidget(Fechar);
    v->addLayout(botoes);
    connect(Fechar, &QPushButton::clicked, this, &QWidget::close);

    // the walk: the six families, the date, the box, the type, the purchase
    // period, the column boxes, print, process
    setTabOrder(Fam[5], Data);
    // Each call places its second widget right after its first, so the chain is written from front
    // to back. A new input needs both its neighbours relinked.
    setTabOrder(Data, StockZero);
    setTabOrder(StockZero, Tipo);
    setTabOrder(Tipo, edatDataCompraIni);
    setTabOrder(edatDataCompraIni, edatDataCompraFim);
    // The percentage and the metres lie between these two on screen but are left out: they are
    // disabled and take no focus.
    setTabOrder(edatDataCompraFim, cmdProcessar);
    setTabOrder(cmdProcessar, chkStockMin);
    setTabOrder(chkStockMin, chkQuant);
    setTabOrder(chkQuant, chkEncAnt);
    setTabOrder(chkEncAnt, chkExiste);
    setTabOrder(chkExiste, chkEncomenda);
    setTabOrder(chkEncomenda, chkSoPositivos);
    setTabOrder(chkSoPositivos, Command1);

    // The condition limits the movement types to those whose "modulo" is ST or FC. The link is
    // made before the kept type goes into the field, so that verificaCodigo finds it in place.
    OpcoesCampo tipoMov;
    tipoMov.falta = Falta::MantemDescricao;
    tipoMov.condicao = {{QStringLiteral("modulo"), {QStringLiteral("ST"), QStringLiteral("FC")}}};
    ligaCodigo(Tipo, DTipo, PA, TipoCodigo::TipoMovimento, tipoMov);
    navega();
    ligaBotao(cmdProcessar, [this] { processa(); });
    ligaBotao(Command1, [this] { imprime(); });

    // the kept inputs; a kept type deleted since is refused now
    const DefinicoesEncomenda d = LeDefinicoesEncomenda();
    edatDataCompraIni->setConteudo(d.dataCompraIni);
    edatDataCompraFim->setConteudo(d.dataCompraFim);
    evalPercCompras->setValor(d.percCompras);
    evalMetros->setValor(d.metros);
    // A text set by code does not raise editingFinished as typing does, hence the explicit check
    // on the next line.
    Tipo->setText(d.tipo);
    verificaCodigo(Tipo);

    // Taken last, when the layout holds every widget; a size fixed earlier would leave out the
    // rows added after it.
    setFixedSize(sizeHint());
}

// Stores the inputs as they stand, without checking them. A failure is told but not returned, so
// the caller goes on with its work.
void WLisEncBag::GravaDefinicoes()
{
    DefinicoesEncomenda d;
    d.dataCompraIni = edatDataCompraIni->Conteudo();
    d.dataCompraFim = edatDataCompraFim->Conteudo();
    d.tipo = Tipo->text();
    d.percCompras = evalPercCompras->valor();
    d.metros = evalMetros->valor();
    if (!GravaDefinicoesEncomenda(d))
        MsgBox(QStringLiteral("Não foi possível guardar as definições."), {}, Icone::Aviso);
}

// The inputs are kept first, so even a run refused by one of the checks below remembers them. Each
// refusal of an empty field puts the focus on that field.
void WLisEncBag::processa()
{
    GravaDefinicoes();
    if (recusaSemFamilias())
        return;
    // Spaces alone count as no type.
    if (Tipo->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Tem que selecionar o Tipo de Movimento para as compras"), {}, Icone::Erro);
        Tipo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Data->Conteudo().isEmpty()) {
        MsgBox(QStringLiteral("Data Inválida !"));
        Data->setFocus(Qt::OtherFocusReason);
        return;
    }
    ParametrosEncomenda p;
    p.familias = familias();
    p.tipo = Tipo->text();
    p.dataIni = FormataDataBD(edatDataCompraIni->Conteudo());
    p.dataFim = FormataDataBD(edatDataCompraFim->Conteudo());
    p.ateData = FormataDataBD(Data->Conteudo());
    p.stockZero = StockZero->isChecked();
    QMap<QString, Currency> metros;
    // Declared outside the block because it is needed after it. The block ends the life of the
    // Ampulheta before the grid opens; without it the object would last until the clerk closed the
    // grid, as ShowProdutos returns only then.
    bool feito = false;
    {
        Ampulheta a;
        feito = tenta([&] { metros = ProcessaEncomendas(p); });
    }
    // Reached only when the computation threw nothing, so a failed run opens no grid. The rows are
    // queried for the same families as the run, and metros goes along because the grid's
    // recalculation needs the metres of each row's family.
    if (feito)
        ShowProdutos(consultaProposta(p.familias), metros, this);
}

void WLisEncBag::imprime()
{
    m_listagem.soPositivos = chkSoPositivos->isChecked();
    // The position here is the index in colunas, so the two must stay in step: 0 is the minimum
    // stock and 4 the order. With only "Quantidade" unticked, colunas becomes true, false, true,
    // true, true.
    const QCheckBox* caixas[5] = {chkStockMin, chkQuant, chkEncAnt, chkExiste, chkEncomenda};
    for (int k = 0; k < 5; ++k)
        m_listagem.colunas[k] = caixas[k]->isChecked();
    GravaDefinicoes();
    if (recusaSemFamilias())
        return;
    // Read at the moment of printing, so these are the families now in the window, which may
    // differ from those last processed.
    m_listagem.familias = familias();
    m_listagem.descricoes = descricoes();
    imprimeProposta(m_listagem);
}

}
