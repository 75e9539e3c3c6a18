#include "maintenance/WVePmcComp.h"

#include "common/Ampulheta.h"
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
    ListView1->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("PMC"),
                                QStringLiteral("Soma Comp")});
    LinhaInteira(ListView1);
    const QFontMetrics fm = ListView1->fontMetrics();
    int coluna = 0;
    for (int largura : {1440, 3000, 700, 700})
        ListView1->setColumnWidth(coluna++, twips(largura, fm));
    cabecalhosInteiros(ListView1);
    ListView2 = new QTreeWidget(pagina);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setRootIsDecorated(false);
    ListView2->setHeaderLabels({QStringLiteral("Codigo Não Encontrados")});
    ListView2->setColumnWidth(0, twips(1440, fm));
    cabecalhosInteiros(ListView2);
    auto* h = new QHBoxLayout(pagina);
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
        Ampulheta ampulheta;
        if (!tenta([&] { linhas = VerificaCompostos([&](const QString& t) { avisos << t; }); }))
            return;
    }
    const QIcon marca = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const LinhaComposto& l : std::as_const(linhas)) {
        auto* i = new QTreeWidgetItem(ListView1, {l.codigo, l.nome, TextoValor(l.pmc), TextoValor(l.soma)});
        if (l.difere())
            i->setIcon(0, marca);
        if (l.semComposicao)
            new QTreeWidgetItem(ListView2, {l.codigo});
    }
    for (const QString& t : std::as_const(avisos))
        MsgBox(t);
}
