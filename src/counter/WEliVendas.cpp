/*
 * Builds and drives a window that finds a document by type and number, shows its customer, date
 * and total, and then prints it or has it deleted. The boxes themselves are the shared state:
 * leaving Tipo runs saiTipo, which checks the type and adapts the form to it, and procurar fills
 * in the rest. imprimir and eliminar take the type and number from the boxes at that moment, not
 * from the last search. Entering Tipo empties the document, so the order of focus moves and writes
 * to that box matters.
 */
#include "counter/WEliVendas.h"

#include "common/Alert.h"
#include "common/Ampulheta.h"
#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "counter/ControlosBalcao.h"
#include "counter/EliminaVenda.h"
#include "janelas/WPesqTabelas.h"
#include "movements/Consultas.h"
#include "platform/Sessao.h"
#include "report/Documentos.h"
#include "report/Impressao.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Entering a box: the clerk's move into it, not the focus coming back after
// a message box or another window.
bool entrada(const QEvent* e)
{
    if (e->type() != QEvent::FocusIn)
        return false;
    // The cast holds only because the test above has already limited the event to FocusIn.
    const Qt::FocusReason r = static_cast<const QFocusEvent*>(e)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

}

WEliVendas::WEliVendas(QWidget* parent) : SubJanela(parent)
{
    Ampulheta ampulheta;
    setObjectName(QStringLiteral("WEliVendas"));
    setWindowTitle(QStringLiteral("Eliminação de Vendas / 2ª Vias"));
    setLugar(Lugar::Canto);
    setMoldura(Moldura::Fixa);

    Tipo = caixaBalcao("Tipo", 3, this);
    P_T = botao(QStringLiteral("P_T"), QStringLiteral("&T"), this);
    TipoD = rotuloBalcao("TipoD", 30, this);
    Numero = caixaBalcao("Numero", 10, this);
    Procurar = botao(QStringLiteral("Procurar"), QStringLiteral("&Procurar"), this);
    TVen = new QRadioButton(QStringLiteral("Documento (VENDA)"), this);
    TVen->setObjectName(QStringLiteral("TVen"));
    TVen->setChecked(true);
    TRec = new QRadioButton(QStringLiteral("Documento (RECIBO)"), this);
    TRec->setObjectName(QStringLiteral("TRec"));
    Cliente = rotuloBalcao("Cliente", 8, this);
    DCliente = rotuloBalcao("DCliente", 40, this);
    Data = new EDatas(this);
    Data->setObjectName(QStringLiteral("Data"));
    ValPvp = new Valor(this);
    ValPvp->setObjectName(QStringLiteral("ValPvp"));
    ValPvp->setComprimento(15);
    ValPvp->setDecimais(2);
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("Eliminar"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), this);
    Cancela = botao(QStringLiteral("Cancela"), QString(), this);
    // click() works on a hidden button, since only a disabled one ignores it, so the Esc handler
    // below can go through this button and its slot.
    Cancela->hide();

    auto* v = new QVBoxLayout(this);
    // The window follows the layout's size hint, so it shrinks and grows by itself when saiTipo
    // hides or shows Frame2_2.
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* doc = new QHBoxLayout;
    doc->addWidget(grupoBalcao(QStringLiteral("Tipo de Movimento e Número"), {Tipo, P_T, TipoD, Numero, Procurar}, this), 1);
    auto* opcoes = new QVBoxLayout;
    opcoes->addWidget(TVen);
    opcoes->addWidget(TRec);
    doc->addLayout(opcoes);
    v->addLayout(doc);
    v->addWidget(grupoBalcao(QStringLiteral("Codigo e Nome do Cliente"), {Cliente, DCliente}, this));
    auto* meio = new QHBoxLayout;
    meio->addWidget(grupoBalcao(QStringLiteral("Data"), {Data}, this));
    Frame2_2 = grupoBalcao(QStringLiteral("Valor "), {ValPvp}, this);
    Frame2_2->setObjectName(QStringLiteral("Frame2_2"));
    meio->addWidget(Frame2_2);
    meio->addStretch();
    v->addLayout(meio);
    auto* b = new QHBoxLayout;
    b->addStretch();
    for (QPushButton* p : {Imprimir, Eliminar, Cancelar})
        b->addWidget(p);
    v->addLayout(b);

    QWidget* ordem[] = {Tipo, Numero, Procurar, TVen, TRec, Imprimir, Eliminar, Cancelar, P_T, Data, ValPvp};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : {static_cast<QWidget*>(Tipo), static_cast<QWidget*>(Numero), static_cast<QWidget*>(Procurar)})
        setTag(w, QStringLiteral("1"));
    // Esc starts a new document and leaves the window open; the handler returns true for that key
    // alone.
    NavegaCampos(this, [this](QWidget*, int tecla) {
        if (tecla != Qt::Key_Escape)
            return false;
        Cancela->click();
        return true;
    });
    for (QLineEdit* e : {Tipo, Numero}) {
        e->installEventFilter(this);
        saiAntesDosBotoes(e);
    }
    connect(P_T, &QPushButton::clicked, this, &WEliVendas::pesquisaTipo);
    connect(Procurar, &QPushButton::clicked, this, &WEliVendas::procurar);
    connect(Imprimir, &QPushButton::clicked, this, &WEliVendas::imprimir);
    connect(Eliminar, &QPushButton::clicked, this, &WEliVendas::eliminar);
    connect(Cancelar, &QPushButton::clicked, this, [this] { fecha(); });
    connect(Cancela, &QPushButton::clicked, this, [this] {
        limpa();
        Tipo->setFocus();
    });
    limpa();
    Tipo->setFocus();
}

WEliVendas::~WEliVendas() { Ampulheta ampulheta; }

bool WEliVendas::eventFilter(QObject* o, QEvent* e)
{
    // limpa empties Tipo too, so a type written to the box before the focus enters it is lost.
    if (o == Tipo && entrada(e))
        limpa();
    // The number is filled up to width 10 on the way out, so the buttons' slots read the padded
    // form from the box.
    if (e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e))) {
        if (o == Tipo)
            saiTipo();
        else if (o == Numero)
            Numero->setText(PreencheZeros(Numero->text(), 10));
    }
    return SubJanela::eventFilter(o, e);
}

// A new document: the customer, type, number, date and total emptied (the
// type's description stays until another type is given).
void WEliVendas::limpa()
{
    // Runs at construction, on entering Tipo, on Esc, before a searched type is written and after
    // a deletion. The radio buttons and the visibility of Frame2_2 are not reset here; saiTipo
    // changes them when a type is given.
    Cliente->clear();
    DCliente->clear();
    Tipo->clear();
    Numero->clear();
    Data->setConteudo(QString());
    ValPvp->setValor(Currency());
}

void WEliVendas::saiTipo()
{
    if (Tipo->text().trimmed().isEmpty())
        return;
    // Upper case comes first because the comparison with "VB" is case-sensitive: "vb" typed by the
    // clerk becomes "VB" and hides the value frame.
    Tipo->setText(Tipo->text().toUpper());
    Frame2_2->setVisible(Tipo->text() != QLatin1String("VB"));
    // Two outcomes are kept apart: a lookup that fails makes tenta return false and ends the check
    // with the type kept, while a lookup that works but finds nothing leaves t empty and the type
    // is refused.
    std::optional<Movimentos::TipoMovimento> t;
    if (!tenta([&] { t = Movimentos::ProcuraTipo(Tipo->text()); }))
        return;
    if (!t) {
        // Emptied before the message, so that if the box is left again meanwhile, saiTipo stops at
        // its empty test and does not repeat the refusal.
        Tipo->clear();
        MsgBox(QStringLiteral("Tipo de Movimento Inexistente!"));
        Tipo->setFocus();
        return;
    }
    // A type whose afectaCli is, for example, "C+" selects the receipt, and TVen goes off with it
    // because radio buttons under one parent exclude each other. imprimir later reads this choice.
    if (t->afectaCli.startsWith(QLatin1Char('C')))
        TRec->setChecked(true);
    TipoD->setText(t->descricao);
}

void WEliVendas::pesquisaTipo()
{
    // Stays false both on a cancel and when the search fails inside tenta, so either way nothing
    // is written below.
    bool escolhido = false;
    tenta([&] {
        escolhido = PesquisaTabela(2, QStringLiteral("Pesquisa de Tipos de Movimento"),
                                   {{QStringLiteral("modulo"), {QStringLiteral("FC")}}},
                                   {QStringLiteral("codigo"), QStringLiteral("descricao")},
                                   {QStringLiteral("Codigo"), QStringLiteral("Descrição")}, {3, 50},
                                   QStringLiteral("tipo_mov"));
    });
    // The focus moves before the boxes are filled. The FocusIn may make eventFilter call limpa,
    // which would wipe the chosen type if this came last.
    Tipo->setFocus();
    // a cancel leaves the type and the document shown as they were
    if (!escolhido)
        return;
    limpa();
    // Values 1 and 2 follow the order of the columns asked for, codigo and then descricao. The
    // type is not checked here; that happens in saiTipo when the clerk leaves the box.
    Tipo->setText(sessao().RetPesquisa.value(1));
    TipoD->setText(sessao().RetPesquisa.value(2));
}

void WEliVendas::procurar()
{
    // Empty after a successful call means that no such document exists. A failed call returns
    // earlier, so it is not reported as a missing document.
    std::optional<DocumentoMostrado> d;
    if (!tenta([&] { d = ProcuraDocumento(Tipo->text(), Numero->text()); }))
        return;
    if (!d) {
        MsgBox(QStringLiteral("Documento Inexistente !"));
        return;
    }
    Cliente->setText(d->cliente);
    if (d->nome)
        DCliente->setText(*d->nome);
    Data->setConteudo(FormataData(d->data));
    ValPvp->setValor(d->total);
    Imprimir->setFocus();
}

void WEliVendas::imprimir()
{
    // "VB" is refused before the destination is asked for, as this type has no document to print.
    if (Tipo->text().trimmed() == QLatin1String("VB")) {
        MsgBox(QStringLiteral("Impossivel Imprimir !\n"
                              "Tipo de Movimento sem suporte documental. Consulte o Diário de Caixa !"),
               QStringLiteral("ERRO"), Icone::Erro);
        return;
    }
    const int destino = Pergunta(QStringLiteral("Imprimir"), QStringLiteral("Tipo de Impressão Pretendida ?"),
                                 QStringLiteral("Ecran"), QStringLiteral("Impressora"));
    // 0 ends without printing; another answer is handed on unchanged as the destination.
    if (destino == 0)
        return;
    // The radio button alone decides between the two print functions. saiTipo may have set it, but
    // the clerk can still change it before printing.
    if (TVen->isChecked())
        ImpDocumento(destino, Tipo->text(), Numero->text(), 1);
    else
        ImpRecibo(destino, Tipo->text(), Numero->text(), 1);
}

void WEliVendas::eliminar()
{
    // When the deletion is not carried out, the document stays on the form; only a true result
    // clears it for the next one.
    if (!EliminaDocumento(Tipo->text(), Numero->text()))
        return;
    limpa();
    Tipo->setFocus();
}
