/*
 * Builds the window that picks a range of dates and passes it to imprimeDescontos when the print
 * button is clicked. The keyboard filter sends Esc through the cancel button, so key and mouse
 * close the window by the same path.
 */
#include "reports/cash/frmImpDescontos.h"

#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Codigos.h"
#include "common/Navegacao.h"
#include "platform/Relogio.h"
#include "reports/cash/ImprimeDescontos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace RelCaixa {

namespace {
// Both ends of the range are made here, so the window opens on a range of one day, and both carry
// the tag that lets Enter stop at them.
EDatas* caixaData(const QString& nome, QWidget* pai)
{
    auto* d = new EDatas(pai);
    d->setObjectName(nome);
    d->setConteudo(FormataData(Relogio::hoje()));
    setTag(d, QStringLiteral("1"));
    return d;
}
}

frmImpDescontos::frmImpDescontos(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("frmImpDescontos"));
    setWindowTitle(QStringLiteral("Diário de Descontos"));
    setLugar(Lugar::Canto);
    auto* v = new QVBoxLayout(this);
    auto* datas = new QHBoxLayout;
    DataIni = caixaData(QStringLiteral("DataIni"), this);
    DataFim = caixaData(QStringLiteral("DataFim"), this);
    datas->addWidget(moldura(QStringLiteral("Data Inicial"), DataIni, this));
    datas->addWidget(moldura(QStringLiteral("Data Final"), DataFim, this));
    v->addLayout(datas);
    auto* botoes = new QHBoxLayout;
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    setTag(Imprimir, QStringLiteral("1"));
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);
    botoes->addWidget(Imprimir);
    botoes->addWidget(Cancelar);
    v->addLayout(botoes);
    setTabOrder(DataIni, DataFim);
    setTabOrder(DataFim, Imprimir);
    setTabOrder(Imprimir, Cancelar);

    // Esc presses the cancel button; Enter walks on through the tagged controls
    FiltraTeclas(this, [this](QWidget*, int tecla) {
        // Returning false leaves any other key to the shared key handling, including the walk with
        // Enter; true marks Esc as dealt with.
        if (tecla != Qt::Key_Escape)
            return false;
        Cancelar->click();
        return true;
    });
    // The dates are read inside the lambda, at the click, so the run gets what the boxes hold then
    // and not the opening values.
    connect(Imprimir, &QPushButton::clicked, this,
            [this] { imprimeDescontos(DataIni->Conteudo(), DataFim->Conteudo()); });
    connect(Cancelar, &QPushButton::clicked, this, &SubJanela::fecha);
    // Comes after the last control is added: the hint would otherwise be too small for the
    // finished layout.
    setFixedSize(sizeHint());
}

void frmImpDescontos::mostrada() { DataIni->setFocus(Qt::OtherFocusReason); }

}
