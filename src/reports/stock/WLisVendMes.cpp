/*
 * Asks for a period and two either-or choices, then prints the sales journal for them. The
 * constructor builds and links the widgets; on a click of Imprimir, selecao() turns them into a
 * SelecaoVendasMes, which goes to imprimeVendasMes() together with the dates as the fields give
 * them.
 */
#include "reports/stock/WLisVendMes.h"

#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"
#include "reports/stock/ImprimeVendasPeriodo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace RelStock {

WLisVendMes::WLisVendMes(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WLisVendMes"));
    setWindowTitle(QStringLiteral("Listagem de Vendas / Mês"));
    setMoldura(Moldura::Fixa);
    auto* v = new QVBoxLayout(this);
    v->addLayout(periodo(DataIni, DataFim));
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(parOpcoes(this, QString(), Resumo, QStringLiteral("Resumo"), QStringLiteral("Só Resumo"),
                                Discriminado, QStringLiteral("Discriminado"), QStringLiteral("Discriminado"), false));
    opcoes->addWidget(parOpcoes(this, QString(), SServicos, QStringLiteral("SServicos"), QStringLiteral("Serviços"),
                                SProdutos, QStringLiteral("SProdutos"), QStringLiteral("Produtos"), false));
    v->addLayout(opcoes);
    // The return value is the print button and Command1 is filled through the pointer, so the tag
    // and the tab order must come after.
    Imprimir = rodape(v, QStringLiteral("Imprimir"), QStringLiteral("Command1"), QStringLiteral("&Cancelar"), &Command1);
    setTag(Command1, QStringLiteral("1"));
    setTabOrder(DataIni, DataFim);
    setTabOrder(DataFim, Imprimir);
    setTabOrder(Imprimir, Command1);
    navega();
    ligaBotao(Imprimir, [this] { imprimeVendasMes(selecao(), DataIni->Conteudo(), DataFim->Conteudo()); });
    setFixedSize(sizeHint());
}

void WLisVendMes::mostrada() { DataIni->setFocus(Qt::OtherFocusReason); }

// One button of each pair is read, the other being its opposite: with SProdutos on, SServicos is
// off and servicos is false. The dates are converted here, not checked.
SelecaoVendasMes WLisVendMes::selecao() const
{
    SelecaoVendasMes s;
    s.dataIni = FormataDataBD(DataIni->Conteudo());
    s.dataFim = FormataDataBD(DataFim->Conteudo());
    s.servicos = SServicos->isChecked();
    s.discriminado = Discriminado->isChecked();
    return s;
}

}
