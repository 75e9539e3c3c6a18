/*
 * Gathers a period, a situation and the delivery, invoicing and closing conditions, and prints the
 * listing of mouldings from them. The constructor builds the inputs and links the print button to
 * imprimeLisMold, which receives the two period dates as text and the rest as the structure
 * filtros fills. No condition is applied here: ticks and dates travel side by side.
 */
#include "reports/frames/WLisMold.h"

#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"
#include "common/SubJanela.h"
#include "common/SelOpta.h"
#include "platform/Relogio.h"
#include "reports/frames/ImprimeMolduras.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace RelMolduras {

namespace {
EDatas* caixaData(QWidget* pai, const QString& nome)
{
    auto* d = new EDatas(pai);
    d->setObjectName(nome);
    d->setDataSys(true);
    setTag(d, QStringLiteral("1"));
    return d;
}
}

WLisMold::WLisMold(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WLisMold"));
    setWindowTitle(QStringLiteral("Listagem de Molduras"));

    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addLayout(periodo(DataIni, DataFim));
    auto* sit = new QWidget(this);
    auto* vs = new QVBoxLayout(sit);
    vs->setContentsMargins(0, 0, 0, 0);
    TSit = caixaMarca(this, QStringLiteral("TSit"), QStringLiteral("Todas as Situações"));
    TSit->setChecked(true);
    setTag(TSit, QStringLiteral("1"));
    Situacao = new SelOpta(this);
    Situacao->setObjectName(QStringLiteral("Situacao"));
    // Each entry is a key, a colon and its text, closed by a semicolon. filtros passes on the key,
    // so "Aguarda Material" goes out as "A".
    Situacao->setLista(QStringLiteral("P:Serviços Prontos;A:Aguarda Material;F:Molduras Fabricadas;N:Não Efectuadas;"));
    setTag(Situacao, QStringLiteral("1"));
    vs->addWidget(TSit);
    vs->addWidget(Situacao);
    topo->addWidget(moldura(QStringLiteral("Situação das Molduras"), sit, this));
    v->addLayout(topo);

    auto* g = new QGridLayout;
    CDataEntrega = caixaMarca(this, QStringLiteral("CDataEntrega"), QStringLiteral("Ver só molduras com data de entrega até"));
    setTag(CDataEntrega, QStringLiteral("1"));
    DataEntrega = caixaData(this, QStringLiteral("DataEntrega"));
    g->addWidget(CDataEntrega, 0, 0);
    g->addWidget(DataEntrega, 0, 1);
    CFacturadas = caixaMarca(this, QStringLiteral("CFacturadas"), QStringLiteral("Excluir as Molduras já Facturadas"));
    CFacturadas->setChecked(true);
    g->addWidget(CFacturadas, 1, 0);
    DEnc = caixaMarca(this, QStringLiteral("DEnc"), QStringLiteral("Só molduras com data de Encerramento entre"));
    setTag(DEnc, QStringLiteral("1"));
    DataEncIni = caixaData(this, QStringLiteral("DataEncIni"));
    DataEncFim = caixaData(this, QStringLiteral("DataEncFim"));
    g->addWidget(DataEncIni, 2, 1);
    g->addWidget(DEnc, 3, 0);
    g->addWidget(DataEncFim, 3, 1);
    v->addLayout(g);
    // Returns the print button and sets Cancelar through the pointer, so it must run before the
    // list below copies both.
    Imprimir = rodape(v, QStringLiteral("Imprimir"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"),
                      &Cancelar);

    // The walk departs from the layout: after the delivery date it goes to the two buttons, then
    // to the invoiced box and the closing dates. The list copies the pointers, so every widget
    // must exist by now.
    const QList<QWidget*> ordem = {DataIni,  DataFim,  TSit,        Situacao,   CDataEntrega, DataEntrega,
                                   Imprimir, Cancelar, CFacturadas, DataEncIni, DEnc,         DataEncFim};
    // Starts at 1 because each widget is linked to the one before it: twelve entries give eleven
    // links.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    navega();

    // every activation: the corner and the current year, the other inputs as they are
    aCadaActivacao([this] {
        // A period the clerk typed is replaced when the window is activated again. The year is
        // read each time, so a window left open over New Year moves on; in 2024 the period is
        // 01-01-2024 to 31-12-2024.
        Janelas::colocaNoCanto(this);
        const QString ano = QString::number(Relogio::hoje().year());
        DataIni->setConteudo(QStringLiteral("01-01-") + ano);
        DataFim->setConteudo(QStringLiteral("31-12-") + ano);
    });
    ligaBotao(Imprimir, [this] { imprimeLisMold(DataIni->Conteudo(), DataFim->Conteudo(), filtros()); });
    setFixedSize(sizeHint());
}

// A snapshot of the inputs at the click. Dates are filled in even when their box is not ticked, so
// whoever reads them must look at soEntregaAte or soEncerradas first, and at todasSituacoes before
// situacao.
FiltrosMolduras WLisMold::filtros() const
{
    FiltrosMolduras f;
    f.todasSituacoes = TSit->isChecked();
    f.situacao = Situacao->Chave();
    f.excluiFacturadas = CFacturadas->isChecked();
    f.soEntregaAte = CDataEntrega->isChecked();
    f.entregaAte = LeData(DataEntrega->Conteudo());
    f.soEncerradas = DEnc->isChecked();
    f.encerradaIni = FormataDataBD(DataEncIni->Conteudo());
    f.encerradaFim = FormataDataBD(DataEncFim->Conteudo());
    return f;
}

}
