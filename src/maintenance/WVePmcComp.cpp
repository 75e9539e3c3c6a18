/*
 * Shows the outcome of VerificaCompostos in two lists on a single tab. The constructor builds the
 * lists and connects the buttons, and nothing is read until "Verifica" runs verifica(). That
 * method gathers rows and warnings in local variables first and fills the lists afterwards, so the
 * warnings do not interrupt the calculation and no row survives from an earlier press.
 */
#include "maintenance/WVePmcComp.h"

#include "common/Ampulheta.h"
#include "common/Formatos.h"
#include "common/Controlos.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "maintenance/AcertosCustos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace AcertosCustos;

WVePmcComp::WVePmcComp(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("WVePmcComp"));
    setWindowTitle(QStringLiteral("Verificações Diversas"));
    setLugar(Lugar::Maximizada);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* pagina = new QWidget;
    ListView1 = new QTreeWidget(pagina);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    LinhaInteira(ListView1);
    // a cost to four places, with its sign
    const QString custo = amostraFormato(QStringLiteral("0000000.0000"), true);
    colunasLista(ListView1, {{QStringLiteral("Codigo"), 1440, amostraProduto()},
                             {QStringLiteral("Descrição"), 3000, amostraNome()},
                             {QStringLiteral("PMC"), 700, custo, true},
                             {QStringLiteral("Soma Comp"), 700, custo, true}});
    // the code of a product whose costs differ stands beside its mark
    ListView1->setColumnWidth(0, ListView1->columnWidth(0) + margemCelula(ListView1)
                                     + style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, ListView1));
    ListView2 = new QTreeWidget(pagina);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setRootIsDecorated(false);
    colunasLista(ListView2, {{QStringLiteral("Codigo Não Encontrados"), 1440, amostraProduto()}});
    auto* h = new QHBoxLayout(pagina);
    // The stretch factors share the width 4 to 1: of 1000 pixels, about 800 go to the products and
    // 200 to the codes without a composition.
    h->addWidget(ListView1, 4);
    h->addWidget(ListView2, 1);
    SSTab1->addTab(pagina, QStringLiteral("Produtos--Composição (PMC)"));

    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Verifica"), this);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Fechar"), this);
    QFont letra(QStringLiteral("MS Sans Serif"));
    letra.setPointSizeF(9.75);
    letra.setBold(true);
    for (QPushButton* b : {Command1, Command2})
        b->setFont(letra);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Command2);
    botoes->addStretch();
    botoes->addWidget(Command1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1, 1);
    v->addLayout(botoes);

    connect(Command2, &QPushButton::clicked, this, &WVePmcComp::verifica);
    connect(Command1, &QPushButton::clicked, this, &SubJanela::fecha);
}

void WVePmcComp::verifica()
{
    // Both lists are emptied at every run: rows of an earlier run would show
    // differences that may no longer exist.
    ListView1->clear();
    ListView2->clear();
    QList<LinhaComposto> linhas;
    QStringList avisos;
    {
        // The block ends the hourglass before the warnings are told, so their message boxes do not
        // open under a busy cursor.
        Ampulheta ampulheta;
        // Warnings are collected while the calculation runs. If it fails, the method leaves with
        // both lists empty, and the warnings gathered so far are dropped.
        if (!tenta([&] { linhas = VerificaCompostos([&](const QString& t) { avisos << t; }); }))
            return;
    }
    const QIcon marca = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const LinhaComposto& l : std::as_const(linhas)) {
        // Both costs are written to four places, but the mark below comes from difere() on the row
        // itself, not from comparing these two texts.
        auto* i = new QTreeWidgetItem(ListView1, {l.codigo, l.nome, FiguraGrelha(l.pmc, 4), FiguraGrelha(l.soma, 4)});
        alinhaLinha(i);
        if (l.difere())
            i->setIcon(0, marca);
        // A product without a composition stands in both lists: its full row in the first and its
        // code here.
        if (l.semComposicao)
            new QTreeWidgetItem(ListView2, {l.codigo});
    }
    for (const QString& t : std::as_const(avisos))
        MsgBox(t);
}
