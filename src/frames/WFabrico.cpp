/*
 * Runs two dialogs that hand their answer back through labels of the order window that opened
 * them. That window is their parent and is kept as a pointer, so it must outlive them. The buttons
 * that confirm write QuantFabric, and in the second dialog ProdFabric too, before accept(), so the
 * labels are ready when the dialog ends. The second dialog also pads a typed product code and
 * looks it up when its box is left.
 */
#include "frames/WFabrico.h"

#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "frames/Dialogo.h"
#include "common/Inteiro.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "frames/WMolduras.h"
#include "janelas/LimiteTexto.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Db.h"
#include "platform/Sessao.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Molduras {

namespace {
// The quantity box of both dialogs. Its range is 0 to 32000, and it starts from a default
// Currency().
Inteiro* quantidade(QWidget* pai)
{
    auto* q = new Inteiro(pai);
    q->setObjectName(QStringLiteral("Quant"));
    q->setMinimo(0);
    q->setMaximo(32000);
    q->setValor(Currency());
    return q;
}
}

// Asks for a number of tickets; its two lambdas are all the behaviour it has. wholePart() is
// written as plain digits, so 3 arrives in the label as "3".
WReplicate::WReplicate(WMolduras* encomenda) : QDialog(encomenda), m_encomenda(encomenda)
{
    dialogoFixo(this, QStringLiteral("WReplicate"), QStringLiteral("Replicação de Talões"));
    Label1 = new QLabel(QStringLiteral("Gerar Vários Talões iguais ao Original"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    Quant = quantidade(this);
    Continuar = botao(QStringLiteral("Continuar"), QStringLiteral("Continuar"), this);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Cancelar (&5)"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(moldura(QStringLiteral("Quantidade"), Quant, this));
    auto* h = new QHBoxLayout;
    h->addWidget(Continuar);
    h->addWidget(Command1);
    v->addLayout(h);
    setTag(Quant, QStringLiteral("1"));
    setTag(Continuar, QStringLiteral("1"));
    NavegaCampos(this);
    connect(Continuar, &QPushButton::clicked, this, [this] {
        m_encomenda->QuantFabric->setText(QString::number(Quant->valor().wholePart()));
        accept();
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        // Writing 0 replaces a quantity left in the label by an earlier use, which could otherwise
        // pass for an answer.
        m_encomenda->QuantFabric->setText(QStringLiteral("0"));
        QDialog::reject();
    });
}

// Asks for a product and a quantity. The code can be typed, and is then checked by saiProduto, or
// picked through P_P, which puts the focus back on the box so that leaving it runs the same check.
WMoldFabric::WMoldFabric(WMolduras* encomenda) : QDialog(encomenda), m_encomenda(encomenda)
{
    dialogoFixo(this, QStringLiteral("WMoldFabric"), QStringLiteral("Fabrico Interno de Molduras para Venda"));
    Produto = new QLineEdit(this);
    Produto->setObjectName(QStringLiteral("Produto"));
    Tabelas::limitaDigitacao(Produto, 15);
    P_P = botao(QStringLiteral("P_P"), QStringLiteral("&P"), this);
    ProdutoD = new QLabel(this);
    ProdutoD->setObjectName(QStringLiteral("ProdutoD"));
    Quant = quantidade(this);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("&Continuar"), this);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Cancelar ( &5 )"), this);
    auto* produto = new QGroupBox(QStringLiteral("Codigo do Produto (MOLDURAS) a dar entrada em Stock"), this);
    auto* hp = new QHBoxLayout(produto);
    Produto->setParent(produto);
    P_P->setParent(produto);
    ProdutoD->setParent(produto);
    hp->addWidget(Produto);
    hp->addWidget(P_P);
    hp->addWidget(ProdutoD, 1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(produto);
    v->addWidget(moldura(QStringLiteral("Quantidade"), Quant, this));
    auto* h = new QHBoxLayout;
    h->addWidget(Command1);
    h->addWidget(Command2);
    v->addLayout(h);
    for (QWidget* w : {static_cast<QWidget*>(Produto), static_cast<QWidget*>(Quant), static_cast<QWidget*>(Command1)})
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this);
    // Only this box is watched; eventFilter turns its loss of focus into the product lookup.
    Produto->installEventFilter(this);
    connect(P_P, &QPushButton::clicked, this, [this] {
        // a cancel leaves the boxes as they were
        PesquisaCodigo(Produto, ProdutoD, 2, QStringLiteral("Pesquisa de Produtos"), {},
                       {QStringLiteral("codigo"), QStringLiteral("nome")},
                       {QStringLiteral("Codigo"), QStringLiteral("Nome do Produto")}, {15, 50},
                       QStringLiteral("produto"));
        Produto->setFocus(Qt::OtherFocusReason);
    });
    connect(Command1, &QPushButton::clicked, this, &WMoldFabric::continuar);
    connect(Command2, &QPushButton::clicked, this, &WMoldFabric::reject);
}

// saidaDoCampo decides which losses of focus count as leaving the box. The event still goes on to
// the base class, so the box handles it as usual.
bool WMoldFabric::eventFilter(QObject* o, QEvent* e)
{
    if (o == Produto && e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e)))
        saiProduto();
    return QDialog::eventFilter(o, e);
}

// Checks the code when its box is left. An empty box passes without a query or a message, so the
// user can go on to the search button or to cancel. The padding to 15, the same as the typing
// limit, comes before the query, and the padded form is what continuar later hands over.
void WMoldFabric::saiProduto()
{
    if (Produto->text().trimmed().isEmpty())
        return;
    const QString codigo = PreencheZeros(Produto->text(), 15);
    Produto->setText(codigo);
    QVariant nome;
    // unread (told): not said to be missing; the box keeps the focus
    if (!tenta([&] { nome = db().scalar(QStringLiteral("select nome from produto where codigo = ?"), {codigo}); })) {
        Produto->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An invalid value is taken as no such product. Clearing the box as well as the name matters,
    // because continuar turns away an empty code.
    if (!nome.isValid()) {
        MsgBox(QStringLiteral("Produto Inexistente !"));
        Produto->clear();
        ProdutoD->clear();
        Produto->setFocus(Qt::OtherFocusReason);
        return;
    }
    ProdutoD->setText(nome.toString());
}

// Tests only that the box is not empty; looking the product up is left to saiProduto. Both labels
// are written before accept() ends the dialog.
void WMoldFabric::continuar()
{
    if (Produto->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Tem que Selecionar um Produto Válido !"));
        Produto->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_encomenda->ProdFabric->setText(Produto->text());
    m_encomenda->QuantFabric->setText(QString::number(Quant->valor().wholePart()));
    accept();
}

// An empty ProdFabric stands for a cancel. Overriding reject() covers Esc and the closing of the
// window as well as Command2, since QDialog sends those here too.
void WMoldFabric::reject()
{
    m_encomenda->ProdFabric->clear();
    QDialog::reject();
}

}
