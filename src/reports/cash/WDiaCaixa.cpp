/*
 * Builds the cash book's window and hands its contents to the print run. The constructor creates
 * the controls, ties the type code to its description and lookup button, and sets up the keyboard.
 * A press on Imprimir collects the controls into a SelecaoCaixa through selecao() and passes it to
 * imprimeCaixa(), so each run sees the values shown at that moment.
 */
#include "reports/cash/WDiaCaixa.h"

#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace RelCaixa {

WDiaCaixa::WDiaCaixa(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WDiaCaixa"));
    setWindowTitle(QStringLiteral("Diário de Caixa"));
    setMoldura(Moldura::Fixa);
    auto* v = new QVBoxLayout(this);
    TodosTipos = caixaMarca(this, QStringLiteral("TodosTipos"), QStringLiteral("Todos os Tipos de Movimento"));
    TodosTipos->setChecked(true);
    v->addWidget(TodosTipos);
    auto* tipo = new QHBoxLayout;
    Tipo = campoCodigo(this, QStringLiteral("Tipo"), 3);
    P1 = botao(QStringLiteral("P1"), QStringLiteral("&T"), this);
    TipoD = new QLabel(this);
    TipoD->setObjectName(QStringLiteral("TipoD"));
    TipoD->setFrameShape(QFrame::Box);
    TipoD->setMinimumWidth(TipoD->fontMetrics().averageCharWidth() * 30);
    tipo->addWidget(Tipo);
    tipo->addWidget(P1);
    tipo->addWidget(TipoD, 1);
    v->addLayout(tipo);
    auto* datas = new QHBoxLayout;
    auto data = [this](const QString& nome) {
        auto* d = new EDatas(this);
        d->setObjectName(nome);
        d->setDataSys(true);
        // The tag "1" makes the box a stop on the Enter walk set up further down; the password box
        // and Imprimir carry it too.
        setTag(d, QStringLiteral("1"));
        return d;
    };
    DataIni = data(QStringLiteral("DataIni"));
    DataFim = data(QStringLiteral("DataFim"));
    datas->addWidget(moldura(QStringLiteral("Data Inicial"), DataIni, this));
    datas->addWidget(moldura(QStringLiteral("Data Final"), DataFim, this));
    v->addLayout(datas);
    auto* pass = new QHBoxLayout;
    auto* label1 = new QLabel(QStringLiteral("Password :"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    txtPassDC = new QLineEdit(this);
    txtPassDC->setObjectName(QStringLiteral("txtPassDC"));
    txtPassDC->setEchoMode(QLineEdit::Password);
    setTag(txtPassDC, QStringLiteral("1"));
    pass->addWidget(label1);
    pass->addWidget(txtPassDC);
    v->addLayout(pass);
    auto* botoes = new QHBoxLayout;
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    setTag(Imprimir, QStringLiteral("1"));
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);
    botoes->addWidget(Imprimir);
    botoes->addWidget(Cancelar);
    v->addLayout(botoes);

    // The chain starts at the dates, where mostrada() puts the focus, and leaves the type controls
    // for last although they stand at the top. Each call places its second widget after its first,
    // so the calls must stay in chain order.
    setTabOrder(DataIni, DataFim);
    setTabOrder(DataFim, txtPassDC);
    setTabOrder(txtPassDC, Imprimir);
    setTabOrder(Imprimir, Cancelar);
    setTabOrder(Cancelar, TodosTipos);
    setTabOrder(TodosTipos, Tipo);
    setTabOrder(Tipo, P1);

    // The condition limits the accepted codes to rows whose modulo is CL. All the options must be
    // filled in before the ligaCodigo() call that receives them.
    OpcoesCampo o;
    o.falta = Falta::EsvaziaEMensagem;
    o.mensagem = QStringLiteral("Tipo de Movimento Inexistente!");
    o.tituloPesquisa = QStringLiteral("Pesquisa de Tipos de Movimento");
    o.condicao = {{QStringLiteral("modulo"), {QStringLiteral("CL")}}};
    o.comprimento = 0;
    ligaCodigo(Tipo, TipoD, P1, RelParceiros::TipoCodigo::TipoMovimento, o);
    // Enter walks the tagged controls; Esc presses the cancel button
    NavegaCampos(this, [this](QWidget*, int tecla) {
        // False leaves the key to the usual navigation, true marks it as handled. Going through
        // click() keeps Esc and the button on one path, so a disabled Cancelar would ignore Esc as
        // well.
        if (tecla != Qt::Key_Escape)
            return false;
        Cancelar->click();
        return true;
    });
    ligaBotao(Imprimir, [this] { imprimeCaixa(selecao()); });
    connect(Cancelar, &QPushButton::clicked, this, &SubJanela::fecha);
    // The size hint counts only what the layout already holds, so this has to follow the last
    // control added.
    setFixedSize(sizeHint());
}

void WDiaCaixa::mostrada() { DataIni->setFocus(Qt::OtherFocusReason); }

SelecaoCaixa WDiaCaixa::selecao() const
{
    SelecaoCaixa s;
    s.dataIni = DataIni->Conteudo();
    s.dataFim = DataFim->Conteudo();
    s.todosTipos = TodosTipos->isChecked();
    s.tipo = Tipo->text();
    s.password = txtPassDC->text();
    return s;
}

}
