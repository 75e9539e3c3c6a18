/*
 * Lets the user choose what goes on the VAT map and starts its printing. The constructor lays out
 * the controls and ties the print button to a call that reads them through selecao(). Nothing is
 * kept between runs: each press gathers the choices again.
 */
#include "reports/stock/WMapaIva.h"

#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"
#include "common/SelOpta.h"
#include "reports/stock/ImprimeVendasPeriodo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace RelStock {

WMapaIva::WMapaIva(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WMapaIva"));
    setWindowTitle(QStringLiteral("Mapa de Iva"));
    setMoldura(Moldura::Fixa);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(parOpcoes(this, QStringLiteral("TIPO DE MAPA"), Vendas, QStringLiteral("Vendas"),
                              QStringLiteral("Vendas"), Compras, QStringLiteral("Compras"), QStringLiteral("Compras"),
                              true));
    Zona = new SelOpta(this);
    Zona->setObjectName(QStringLiteral("Zona"));
    QFont courier(QStringLiteral("courier new"));
    courier.setPointSizeF(9.75);
    Zona->setFonte(courier);
    Zona->setLista(QStringLiteral("A:Açores;M:Madeira;C:Continente;E:Comunidade Europeia;T:Paises Terceiros;"));
    topo->addWidget(moldura(QStringLiteral("ZONA"), Zona, this));
    v->addLayout(topo);
    v->addLayout(periodo(DataIni, DataFim));
    v->addWidget(parOpcoes(this, QString(), Discriminado, QStringLiteral("Discriminado"),
                           QStringLiteral("Discriminado"), Resumido, QStringLiteral("Resumido"),
                           QStringLiteral("Resumido"), true));
    // rodape() returns the print button and hands back the cancel button through its last
    // argument; both must exist before the tab order below is chained.
    Imprimir = rodape(v, QStringLiteral("Imprimir"), QStringLiteral("Command1"), QStringLiteral("&Cancelar"), &Command1);
    setTabOrder(DataIni, DataFim);
    setTabOrder(DataFim, Imprimir);
    setTabOrder(Imprimir, Command1);
    navega();
    // The period goes twice: converted by FormataDataBD() inside the selection, and as the date
    // fields hold it in the other two arguments.
    ligaBotao(Imprimir, [this] { imprimeMapaIva(selecao(), DataIni->Conteudo(), DataFim->Conteudo()); });
    // Taken last, since the hint depends on everything placed in the layout.
    setFixedSize(sizeHint());
}

void WMapaIva::mostrada() { DataIni->setFocus(Qt::OtherFocusReason); }

SelecaoMapaIva WMapaIva::selecao() const
{
    SelecaoMapaIva s;
    // The two options form one choice, so Vendas is not read: unchecked Compras means sales.
    s.compras = Compras->isChecked();
    s.zona = Zona->Chave();
    s.dataIni = FormataDataBD(DataIni->Conteudo());
    s.dataFim = FormataDataBD(DataFim->Conteudo());
    s.discriminado = Discriminado->isChecked();
    return s;
}

}
