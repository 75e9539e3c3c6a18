/*
 * Turns a card number into a customer and prints the movement diary for that customer or for all
 * card holders. Leaving the card field runs verificaCartao(), which looks the number up and fills
 * CodCli and NomeCli. pesquisa() only puts a number in the field, so the lookup still waits until
 * the field is left. imprimir() passes CodCli, not the typed card, which makes that label the
 * state that decides whose lines are printed; with chkTodos ticked it has no effect.
 */
#include "reports/cash/WMovCartao.h"

#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "common/Codigos.h"
#include "reports/cash/ListasCartao.h"
#include "reports/cash/MovCartao.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The width is a minimum taken from the font's average character: 40 characters at 6 pixels give
// 40 * 6 + 8 = 248. A longer text can still ask for more room.
QLabel* caixa(const QString& nome, int caracteres, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().averageCharWidth() * caracteres + 8);
    return l;
}
}

WMovCartao::WMovCartao(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("WMovCartao"));
    setWindowTitle(QStringLiteral("Movimento do Cartão"));
    setLugar(Lugar::Livre);

    auto* cartao = new QWidget(this);
    chkTodos = new QCheckBox(QStringLiteral("Todos"), cartao);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    chkTodos->setChecked(true);
    Cartao = new QLineEdit(cartao);
    Cartao->setObjectName(QStringLiteral("Cartao"));
    Cartao->setMaxLength(7);
    Cartao->setMinimumWidth(Cartao->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    PC = botao(QStringLiteral("PC"), QStringLiteral("&C"), cartao);
    auto* gc = new QGridLayout(cartao);
    gc->setContentsMargins(0, 0, 0, 0);
    gc->addWidget(chkTodos, 0, 0, 1, 2);
    gc->addWidget(Cartao, 1, 0);
    gc->addWidget(PC, 1, 1);
    Frame5 = moldura(QStringLiteral("Cartão Nr"), cartao, this);
    Frame5->setObjectName(QStringLiteral("Frame5"));

    DataIni = new EDatas(this);
    DataIni->setObjectName(QStringLiteral("DataIni"));
    DataFim = new EDatas(this);
    DataFim->setObjectName(QStringLiteral("DataFim"));
    Frame1 = moldura(QStringLiteral("Data Inicial"), DataIni, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame2 = moldura(QStringLiteral("Data Final"), DataFim, this);
    Frame2->setObjectName(QStringLiteral("Frame2"));

    auto* cliente = new QWidget(this);
    CodCli = caixa(QStringLiteral("CodCli"), 8, cliente);
    NomeCli = caixa(QStringLiteral("NomeCli"), 40, cliente);
    auto* hc = new QHBoxLayout(cliente);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->addWidget(CodCli);
    hc->addWidget(NomeCli, 1);
    Frame3 = moldura(QStringLiteral("Cliente"), cliente, this);
    Frame3->setObjectName(QStringLiteral("Frame3"));

    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), this);

    auto* g = new QGridLayout(this);
    // The layout holds the window at its size hint, so the user cannot resize it, and it follows
    // the contents when they need more space.
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(Frame5, 0, 0);
    g->addWidget(Frame1, 0, 1);
    g->addWidget(Frame2, 0, 2);
    g->addWidget(Frame3, 1, 0, 1, 3);
    g->addWidget(Imprimir, 2, 0);
    g->addWidget(Fechar, 2, 2);

    // Read once, so both boxes start on the same day even if midnight falls between the two calls.
    const QDate hoje = Relogio::hoje();
    DataIni->setConteudo(FormataData(hoje));
    DataFim->setConteudo(FormataData(hoje));

    const QList<QWidget*> ordem = {Cartao, DataIni, DataFim, Imprimir, Fechar, PC, chkTodos};
    // Links each control to the one before it: seven entries give six links, from Cartao to
    // DataIni up to PC to chkTodos. To change the Tab order, reorder the list.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    // These four are the stops of the Enter walk. The casts give the braced list a single element
    // type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(Cartao), static_cast<QWidget*>(DataIni), static_cast<QWidget*>(DataFim),
                       static_cast<QWidget*>(Imprimir)})
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this);
    Cartao->installEventFilter(this);
    saiAntesDosBotoes(Cartao);
    saiAntesDosBotoes(DataIni->Text1);
    saiAntesDosBotoes(DataFim->Text1);

    connect(PC, &QPushButton::clicked, this, &WMovCartao::pesquisa);
    connect(Imprimir, &QPushButton::clicked, this, &WMovCartao::imprimir);
    connect(Fechar, &QPushButton::clicked, this, [this] { fecha(); });
}

bool WMovCartao::eventFilter(QObject* o, QEvent* e)
{
    // The event type is tested before the cast, which is valid only for focus events. The event
    // then goes on to the base class whatever the lookup found, so the field still handles its own
    // loss of focus.
    if (o == Cartao && e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e)))
        verificaCartao();
    return SubJanela::eventFilter(o, e);
}

bool WMovCartao::verificaCartao()
{
    // a blank card keeps the customer shown
    if (Cartao->text().trimmed().isEmpty())
        return true;
    QStringList cliente;
    // A failed query leaves the card and the customer as they were, so a database error is not
    // taken for an unknown card.
    if (!tenta([&] { cliente = MovCartao::clienteDoCartao(Cartao->text()); }))
        return false;
    if (cliente.isEmpty()) {
        MsgBox(QStringLiteral("Cartão Inválido !"));
        // The customer is cleared along with the card; otherwise the diary could be printed for
        // the previous customer under a rejected number. The focus returns to a blank field, which
        // passes the check above, so the user can leave it without typing a card.
        Cartao->clear();
        CodCli->clear();
        NomeCli->clear();
        Cartao->setFocus(Qt::OtherFocusReason);
        return false;
    }
    CodCli->setText(cliente.value(0));
    NomeCli->setText(cliente.value(1));
    return true;
}

void WMovCartao::pesquisa()
{
    // a cancel leaves the card as it was
    if (PesquisaTabela(1, QStringLiteral("Pesquisa de Clientes"), {},
                       {QStringLiteral("codigo"), QStringLiteral("cartao"), QStringLiteral("nome")},
                       {QStringLiteral("Codigo"), QStringLiteral("Cartao"), QStringLiteral("Nome do Cliente")},
                       {8, 8, 50}, QStringLiteral("clientes")))
        Cartao->setText(sessao().RetPesquisa.value(2));
    // The focus goes to the card field after a choice and after a cancel alike, so a chosen card
    // is looked up when the user moves on.
    Cartao->setFocus(Qt::OtherFocusReason);
}

// If a card was found and its field then blanked, CodCli still holds that customer, and with
// chkTodos off the diary is printed for them.
void WMovCartao::imprimir()
{
    ListasCartao::imprimeDiario(DataIni->Conteudo(), DataFim->Conteudo(), chkTodos->isChecked(), CodCli->text());
}
