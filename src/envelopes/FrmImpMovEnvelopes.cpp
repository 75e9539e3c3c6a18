/*
 * Builds the listing's window and turns its controls into the options of a run. The constructor
 * lays out the rows one under another through a shared row counter, sets the tab order and then
 * connects the controls. Printing reads the controls afresh through opcoes() and hands the result
 * to imprimeMovEnvelopes, with lblInfo showing the progress.
 */
#include "envelopes/FrmImpMovEnvelopes.h"

#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using RelParceiros::TipoCodigo;

FrmImpMovEnvelopes::FrmImpMovEnvelopes(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("frmImpMovEnvelopes"));
    setWindowTitle(QStringLiteral("Listagem de Movimento de Envelopes"));

    auto* v = new QVBoxLayout(this);
    auto* sel = new QGroupBox(this);
    Grelha g(sel);
    Todos_Pro = caixaMarca(sel, QStringLiteral("Todos_Pro"), QStringLiteral("Todos Produtos"));
    g.sozinho(Todos_Pro);
    g.codigo(QStringLiteral("Produto :"), QStringLiteral("ProIni"), 15, QStringLiteral("P1"), QStringLiteral("&1"), ProIni,
             DProIni, P1);
    ProIni->setMaxLength(15);
    DProIni->setMaxLength(50);
    // The counter moves on only when the date field is placed, so the label and its field share a
    // row and the next call starts below them.
    auto data = [&](const char* nome, const char* rotulo) {
        auto* d = new EDatas(sel);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDataSys(true);
        setTag(d, QStringLiteral("1"));
        auto* l = new QLabel(QString::fromUtf8(rotulo), sel);
        // Makes the label's Alt letter move the focus to the date field, since a label takes no
        // focus itself.
        l->setBuddy(d);
        g.g->addWidget(l, g.linha, 0);
        g.g->addWidget(d, g.linha++, 1, 1, 2);
        return d;
    };
    DataIni = data("DataIni", "Data &Inicial:");
    DataFim = data("DataFim", "Data &Final:");
    auto marca = [sel, &g](const char* nome, const char* texto, bool marcada) {
        QCheckBox* c = caixaMarca(sel, QString::fromLatin1(nome), QString::fromUtf8(texto));
        c->setChecked(marcada);
        g.sozinho(c);
        return c;
    };
    chkKits = marca("chkKits", "Incluir KITS", false);
    // Cost and sale start ticked, while the kits and the invoiced-only choice start off, so an
    // untouched window lists plain products with both value columns.
    chkVerCusto = marca("chkVerCusto", "Ver P.Custo", true);
    chkPVenda = marca("chkPVenda", "Ver P. Venda", true);
    chkVerSoFacturados = marca("chkVerSoFacturados", "Ver Só Produtos Facturados", false);
    v->addWidget(sel);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    v->addWidget(lblInfo);

    cmdImprimir = rodape(v, QStringLiteral("cmdImprimir"), QStringLiteral("Fechar"), QStringLiteral("&Cancelar"), &Fechar);

    // the Enter walk: the dates, the product, the print button
    setTabOrder(DataIni, DataFim);
    // The walk starts at the dates although the product stands above them in the window.
    setTabOrder(DataFim, ProIni);
    setTabOrder(ProIni, cmdImprimir);

    ligaTodos(Todos_Pro, {ProIni, P1}, ProIni);
    // clicked comes from the user's action and not from setChecked, so ticking the box in code
    // does not empty the fields. Unticking leaves them empty for a new code.
    connect(Todos_Pro, &QCheckBox::clicked, this, [this] {
        if (Todos_Pro->isChecked()) {
            ProIni->clear();
            DProIni->clear();
        }
    });
    OpcoesCampo produto;
    produto.falta = Falta::LimpaDescricao;
    ligaCodigo(ProIni, DProIni, P1, TipoCodigo::Produto, produto);
    navega();

    ligaBotao(cmdImprimir, [this] {
        Envelopes::imprimeMovEnvelopes(opcoes(), progressoEspacado(lblInfo));
    });
    // Comes last because the size hint must count all the rows already in the layout.
    setFixedSize(sizeHint());
}

Envelopes::OpcoesMovEnvelopes FrmImpMovEnvelopes::opcoes() const
{
    Envelopes::OpcoesMovEnvelopes o;
    o.criterios.todosProdutos = Todos_Pro->isChecked();
    o.criterios.incluirKits = chkKits->isChecked();
    o.criterios.soFacturados = chkVerSoFacturados->isChecked();
    o.criterios.produto = ProIni->text();
    // Each date travels twice: converted here for the query, and further down as the field shows
    // it for the page header.
    o.criterios.dataIni = FormataDataBD(DataIni->Conteudo());
    o.criterios.dataFim = FormataDataBD(DataFim->Conteudo());
    // These two only choose printed columns; they are kept outside criterios and do not change
    // which lines are gathered.
    o.verCusto = chkVerCusto->isChecked();
    o.verVenda = chkPVenda->isChecked();
    o.textoDataIni = DataIni->Conteudo();
    o.textoDataFim = DataFim->Conteudo();
    return o;
}
