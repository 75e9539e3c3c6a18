/*
 * Asks for the families, a date and a stock box and prints the listing from them. The constructor
 * lays out the inputs and links the print button to imprime, which checks the families, then the
 * date, and hands the values on to imprimeLisBag.
 */
#include "reports/frames/WLisBag.h"

#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "report/ListingFrame.h"
#include "reports/frames/ImprimeMolduras.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace RelMolduras {

WLisBag::WLisBag(QWidget* parent) : JanelaFamilias(parent)
{
    setObjectName(QStringLiteral("WLisBag"));
    setWindowTitle(QStringLiteral("Listagem de Molduras por Baguetes."));

    auto* v = new QVBoxLayout(this);
    v->addWidget(blocoFamilias());
    v->addLayout(linhaData(Data, StockZero));
    Command1 = rodape(v, QStringLiteral("Command1"), QStringLiteral("Fechar"), QStringLiteral("Cancelar (&5)"), &Fechar);

    setTabOrder(Fam[5], Data);
    setTabOrder(Data, StockZero);
    setTabOrder(StockZero, Command1);
    setTabOrder(Command1, Fechar);
    navega();
    ligaBotao(Command1, [this] { imprime(); });
    setFixedSize(sizeHint());
}

void WLisBag::imprime()
{
    if (recusaSemFamilias())
        return;
    if (Data->Conteudo().isEmpty()) {
        MsgBox(QStringLiteral("Data Inválida !"));
        Data->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Asked only once the inputs have passed, so the clerk does not choose a destination for a run
    // that is then refused; 0 ends it with nothing printed.
    const int destino = PerguntaDestino();
    if (destino == 0)
        return;
    imprimeLisBag(destino, familias(), FormataDataBD(Data->Conteudo()), StockZero->isChecked());
}

}
