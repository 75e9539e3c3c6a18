/*
 * Builds the window that lists open documents by age and starts the listing for the chosen partner
 * kind. Two radio buttons choose between a customer frame and a supplier frame, and escolhe keeps
 * only the matching frame active. Printing asks parceiro and selecao for the state at that moment,
 * so the radio buttons are the single source for which side counts.
 */
#include "reports/partners/WLisAntSald.h"

#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"
#include "reports/partners/ImprimeAntiguidade.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace RelParceiros {

namespace {
// The tag "1" makes the option a stop of the Enter walk that navega sets up.
QRadioButton* opcao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* o = new QRadioButton(texto, pai);
    o->setObjectName(nome);
    setTag(o, QStringLiteral("1"));
    return o;
}

}

WLisAntSald::WLisAntSald(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WLisAntSald"));
    setWindowTitle(QStringLiteral("Listagem de Atribuições Automáticas por Antiguidade de Saldos"));
    setMoldura(Moldura::Fixa);

    auto* v = new QVBoxLayout(this);
    // Both options need the same parent: Qt makes radio buttons exclude each other only among
    // siblings, and parceiro relies on exactly one being checked.
    optClientes = opcao(this, QStringLiteral("optClientes"), QStringLiteral("Listagem de Clientes"));
    optFornecedores = opcao(this, QStringLiteral("optFornecedores"), QStringLiteral("Listagem de Fornecedores"));
    optClientes->setChecked(true);
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(optClientes);
    opcoes->addWidget(optFornecedores);
    opcoes->addStretch();
    v->addLayout(opcoes);

    TCliente = caixaMarca(this, QStringLiteral("TCliente"), QStringLiteral("Todos os Clientes"));
    PCliente = campoCodigo(this, QStringLiteral("PCliente"), 8);
    P2 = botao(QStringLiteral("P2"), QStringLiteral("&2"), this);
    DCliente = rotuloDescricao(this, QStringLiteral("DCliente"), 30);
    fraCli = quadroSelecao(this, QStringLiteral("Selecção de Cliente"), TCliente, PCliente, P2, DCliente);
    fraCli->setObjectName(QStringLiteral("fraCli"));
    v->addWidget(fraCli);

    TFornecedor = caixaMarca(this, QStringLiteral("TFornecedor"), QStringLiteral("Todos os Fornecedores"));
    PFornecedor = campoCodigo(this, QStringLiteral("PFornecedor"), 8);
    P3 = botao(QStringLiteral("P3"), QStringLiteral("&3"), this);
    DFornecedor = rotuloDescricao(this, QStringLiteral("DFornecedor"), 30);
    fraFor = quadroSelecao(this, QStringLiteral("Selecção de Fornecedor"), TFornecedor, PFornecedor, P3, DFornecedor);
    fraFor->setObjectName(QStringLiteral("fraFor"));
    v->addWidget(fraFor);

    DataRef = new EDatas(this);
    DataRef->setObjectName(QStringLiteral("DataRef"));
    // Called before the window is shown, so it applies from the first opening.
    DataRef->setDataSys(true);
    setTag(DataRef, QStringLiteral("1"));
    Frame1 = moldura(QStringLiteral("Data Referência"), DataRef, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    v->addWidget(Frame1);

    auto* botoes = new QHBoxLayout;
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), this);
    setTag(Imprimir, QStringLiteral("1"));
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), this);
    botoes->addWidget(Imprimir);
    botoes->addStretch();
    botoes->addWidget(Cancelar);
    v->addLayout(botoes);

    const QList<QWidget*> ordem = {optClientes, optFornecedores, TCliente, PCliente, P2, TFornecedor,
                                   PFornecedor, P3, DataRef, Imprimir, Cancelar};
    // Starts at 1 because each step links an entry to the one before it; eleven controls give ten
    // links.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // a customer not on file is only told; a supplier not on file is emptied and asked again
    OpcoesCampo cliente;
    cliente.falta = Falta::SoMensagem;
    cliente.comprimento = 0;
    ligaCodigo(PCliente, DCliente, P2, TipoCodigo::Cliente, cliente);
    OpcoesCampo fornecedor;
    fornecedor.falta = Falta::MantemDescricao;
    fornecedor.mensagem = QStringLiteral("Fornecedor  Inexistente !");
    fornecedor.comprimento = 0;
    ligaCodigo(PFornecedor, DFornecedor, P3, TipoCodigo::Fornecedor, fornecedor);
    navega();

    // clicked comes from a press and not from setChecked, so the initial choice above does not
    // pass through here. It also comes when the option already chosen is pressed again, so escolhe
    // can run twice with the same value.
    connect(optClientes, &QRadioButton::clicked, this, [this] {
        if (optClientes->isChecked())
            escolhe(true);
    });
    connect(optFornecedores, &QRadioButton::clicked, this, [this] {
        if (optFornecedores->isChecked())
            escolhe(false);
    });
    // The partner and the selection are read inside the lambda, at the press of the button, and
    // not when the window is built.
    ligaBotao(Imprimir, [this] { ListaAntSald(parceiro(), selecao()); });
    connect(Cancelar, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(sizeHint());
    // The customer option was checked in code, which emits no clicked, so escolhe has not run yet.
    // The supplier frame is switched off here to match that choice; changing the default option
    // means changing this line too.
    ActivaContentor(fraFor, false, true);
}

void WLisAntSald::mostrada() { optClientes->setFocus(Qt::OtherFocusReason); }

// One frame goes on and the other off in the same call: escolhe(false) activates fraFor and
// deactivates fraCli. Texts and check marks are not touched here.
void WLisAntSald::escolhe(bool clientes)
{
    ActivaContentor(clientes ? fraCli : fraFor, true, true);
    ActivaContentor(clientes ? fraFor : fraCli, false, true);
}

// Testing one option is enough, since the two exclude each other and one is checked from the
// start.
Parceiro WLisAntSald::parceiro() const { return optClientes->isChecked() ? Parceiro::Cliente : Parceiro::Fornecedor; }

// Reads only the side parceiro names. With suppliers chosen, a code still standing in PCliente is
// ignored and s.codigo comes from PFornecedor. The reference date is common to both sides.
SelecaoAntiguidade WLisAntSald::selecao() const
{
    SelecaoAntiguidade s;
    const bool clientes = parceiro() == Parceiro::Cliente;
    s.todos = clientes ? TCliente->isChecked() : TFornecedor->isChecked();
    s.codigo = clientes ? PCliente->text() : PFornecedor->text();
    s.dataRef = DataRef->Conteudo();
    return s;
}

}
