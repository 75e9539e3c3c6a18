/*
 * Runs the entry window of one envelope: a product or kit is picked, its code checked and priced,
 * quantity and remark given, the line stored, and the clerk then goes round again or closes the
 * envelope. The table and total are reread from the database after a line is added or removed.
 * Coming to the window starts a picking round, so m_emEscolha and m_fimEscolha mark the
 * activations caused by its own dialogs, which must not start another. Database work goes through
 * tenta, whose false answer means the step failed and was told.
 */
#include "envelopes/WEnvelope.h"
#include "common/Formatos.h"

#include "common/Alert.h"
#include "common/Arredondamento.h"
#include "common/Codigos.h"
#include "common/Larguras.h"
#include "common/EDatas.h"
#include "common/Historico.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "common/WPassMov.h"
#include "envelopes/Encerramento.h"
#include "envelopes/Escolhas.h"
#include "envelopes/Linhas.h"
#include "envelopes/TalaoEnvelope.h"
#include "envelopes/WEnvCliente.h"
#include "envelopes/WEnvProd.h"
#include "envelopes/WEnvProdGer.h"
#include "envelopes/WGrelhaEnv.h"
#include "platform/Relogio.h"
#include "stock/Transferencia.h"
#include "tables/WEnvObs.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Envelopes;

namespace {
// The closing's questions and windows, over this window and the number grid.
class ClerkJanela : public ClerkEncerramento {
public:
    // The grid may be missing or go away while the closing's dialogs run, hence the guarded
    // pointer and the test before painting. The envelope window is a plain pointer and has to
    // outlive this object.
    ClerkJanela(WEnvelope* w, WGrelhaEnv* g) : m_w(w), m_g(g) {}
    bool passMov() override { return PedePassMov(); }
    QString cliente() override
    {
        // Emptied first, so that no customer of an earlier attempt can be returned. The dialog
        // answers through this hidden label: the code when accepted, the text Null when cancelled.
        m_w->MCliente->clear();
        WEnvCliente c(m_w->MCliente, m_w);
        c.exec();
        return m_w->MCliente->text();
    }
    void pintaCelula(const QString& grelha, int cor) override
    {
        if (m_g)
            m_g->pintaCelula(grelha, m_g->Lin->text().toInt(), m_g->Col->text().toInt(), cor);
    }
    void propoeTransferencia(const QString& produto) override
    {
        // An error in the proposal is caught here and does not break off the closing that asked
        // for it.
        tenta([&] { PropoeTransferencia(produto, 0); });
    }

private:
    WEnvelope* m_w;
    QPointer<WGrelhaEnv> m_g;
};

// The one envelope window, if there is one. The guarded pointer turns null when the window is
// destroyed, and abreNumero then opens a new one.
QPointer<WEnvelope>& instancia()
{
    static QPointer<WEnvelope> janela;
    return janela;
}

// The code the number grid opens the window under (no menu item of its own).
const char* const CodigoJanela = "WEnvelope";

QGroupBox* moldura(QWidget* pai, const QString& titulo, QWidget* dentro, QWidget* outro = nullptr)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QHBoxLayout(g);
    l->addWidget(dentro);
    if (outro)
        l->addWidget(outro, 1);
    return g;
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}
}

WEnvelope* WEnvelope::aberta() { return instancia(); }

// Opens the window when none exists, then sets type and number. These are written after the window
// is up, which works because activada puts off its reading to the event loop. Null means that no
// window could be opened; with a type that is neither of the two tested, the radio buttons stay as
// they were.
WEnvelope* WEnvelope::abreNumero(const QString& numero, Tipo tipo)
{
    if (!instancia())
        Janelas::abre(QString::fromLatin1(CodigoJanela));
    WEnvelope* w = instancia();
    if (!w)
        return nullptr;
    if (tipo == Tipo::Filmes)
        w->Filmes->setChecked(true);
    else if (tipo == Tipo::Repeticoes)
        w->Repeticoes->setChecked(true);
    w->NumEnvelope->setText(numero);
    // the main window comes forward when the grid hides itself
    w->activateWindow();
    return w;
}

WEnvelope::WEnvelope(QWidget* parent) : SubJanela(parent)
{
    // Registered by the constructor itself, so abreNumero finds the window as soon as
    // Janelas::abre has created it.
    instancia() = this;
    constroi();
}

void WEnvelope::constroi()
{
    setObjectName(QStringLiteral("WEnvelope"));
    setWindowTitle(QStringLiteral("Lançamento de Envelopes"));
    setLugar(Lugar::Maximizada);
    setActivacao(Activacao::ACada);

    RProd = botao(this, "RProd", QStringLiteral("Reiniciar &Produtos"));
    Data = new EDatas(this);
    Data->setObjectName(QStringLiteral("Data"));
    // today each time the window opens: the date every new line is stored with
    Data->setDataSys(true);
    setTag(Data, QStringLiteral("1"));
    PProduto = new QLineEdit(this);
    PProduto->setObjectName(QStringLiteral("PProduto"));
    // Codes arrive from the pickers through setText, which works on a disabled field too.
    PProduto->setEnabled(false);
    setTag(PProduto, QStringLiteral("1"));
    PProduto->setFixedWidth(PProduto->fontMetrics().horizontalAdvance(QString(17, QLatin1Char('0'))));
    DProduto = new QLabel(this);
    DProduto->setObjectName(QStringLiteral("DProduto"));
    DProduto->setMinimumWidth(DProduto->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('N'))));
    PNormal = new QRadioButton(QStringLiteral("Pro&duto Normal"), this);
    PNormal->setObjectName(QStringLiteral("PNormal"));
    setTag(PNormal, QStringLiteral("1"));
    KitPre = new QRadioButton(QStringLiteral("K&IT Pré Definido"), this);
    KitPre->setObjectName(QStringLiteral("KitPre"));
    PNormal->setChecked(true);
    Quantidade = new Valor(this);
    Quantidade->setObjectName(QStringLiteral("Quantidade"));
    Quantidade->setDecimais(1);
    Quantidade->setMensagem(QStringLiteral("Quantidade Inválida !"));
    setTag(Quantidade, QStringLiteral("1"));
    PUnit = new Valor(this);
    PUnit->setObjectName(QStringLiteral("PUnit"));
    // Only the starting value: mostraPreco sets the places anew for each price.
    PUnit->setDecimais(2);
    PUnit->setEnabled(false);
    Obs = new QLineEdit(this);
    Obs->setObjectName(QStringLiteral("Obs"));
    Obs->setMaxLength(50);
    setTag(Obs, QStringLiteral("1"));
    Lancar = botao(this, "Lancar", QStringLiteral("&Lançar"));
    setTag(Lancar, QStringLiteral("1"));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Descrição"), QStringLiteral("Quant"),
                                QStringLiteral("P.Unitário"), QStringLiteral("Observações"), QStringLiteral("ID"),
                                QStringLiteral("O")});
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LinhaInteira(ListView1);
    cabecalhosInteiros(ListView1, {amostraProduto(), amostraNome()});
    // Column 5 carries the record number by which eliminar names the row to delete; it is of no
    // use to the clerk.
    ListView1->setColumnHidden(5, true);
    Fechar = botao(this, "Fechar", QStringLiteral("Cancelar ( &5 )"));
    Eliminar = botao(this, "Eliminar", QStringLiteral("E&liminar"));
    Total = new Valor(this);
    Total->setObjectName(QStringLiteral("Total"));
    Total->setDecimais(2);
    Total->setEnabled(false);
    Total->setForeCor(Qt::red);
    RKit = botao(this, "RKit", QStringLiteral("Reiniciar &Kit"));
    Encerrar = botao(this, "Encerrar", QStringLiteral("&Encerrar"));
    NumEnvelope = new QLineEdit(this);
    NumEnvelope->setObjectName(QStringLiteral("NumEnvelope"));
    NumEnvelope->setEnabled(false);
    MCliente = new QLabel(this);
    MCliente->setObjectName(QStringLiteral("MCliente"));
    MCliente->setFrameShape(QFrame::Box);
    MCliente->hide();
    Filmes = new QRadioButton(QStringLiteral("FILMES"), this);
    Filmes->setObjectName(QStringLiteral("Filmes"));
    Repeticoes = new QRadioButton(QStringLiteral("REPETIÇÕES"), this);
    Repeticoes->setObjectName(QStringLiteral("Repeticoes"));
    // The type needs a group of its own. Radio buttons with the same parent exclude one another,
    // so without it choosing FILMES would uncheck PNormal or KitPre.
    auto* tipos = new QButtonGroup(this);
    tipos->addButton(Filmes);
    tipos->addButton(Repeticoes);
    Command1 = botao(this, "Command1", QStringLiteral("&Imprimir"));
    Command2 = botao(this, "Command2", QStringLiteral("Prod.&Ger."));
    // A hidden label used as a flag: produtoGeral sets it to 1, the two restart buttons and a
    // stored line set it back to 0, and lancar reads it into the new line.
    Geral = new QLabel(QStringLiteral("0"), this);
    Geral->setObjectName(QStringLiteral("Geral"));
    Geral->hide();

    auto* v = new QVBoxLayout(this);
    auto* cima = new QHBoxLayout;
    cima->addWidget(moldura(this, QStringLiteral("N.º Envelope"), NumEnvelope));
    cima->addWidget(Filmes);
    cima->addWidget(Repeticoes);
    cima->addWidget(moldura(this, QStringLiteral("Data"), Data));
    cima->addStretch();
    cima->addWidget(RProd);
    cima->addWidget(RKit);
    cima->addWidget(Command2);
    v->addLayout(cima);
    auto* linha = new QHBoxLayout;
    linha->addWidget(moldura(this, QStringLiteral("Produto ou KIT a Lançar no Envelope "), PProduto, DProduto), 1);
    auto* opcoes = new QVBoxLayout;
    opcoes->addWidget(PNormal);
    opcoes->addWidget(KitPre);
    linha->addLayout(opcoes);
    v->addLayout(linha);
    auto* valores = new QHBoxLayout;
    valores->addWidget(moldura(this, QStringLiteral("Quantidade"), Quantidade));
    valores->addWidget(moldura(this, QStringLiteral("Preço Unitário"), PUnit));
    valores->addWidget(moldura(this, QStringLiteral("Observações à linha do Lançamento"), Obs), 1);
    valores->addWidget(Lancar, 0, Qt::AlignBottom);
    v->addLayout(valores);
    v->addWidget(moldura(this, QStringLiteral("Co&nteúdo do Envelope"), ListView1), 1);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(moldura(this, QStringLiteral("Total"), Total));
    baixo->addStretch();
    for (QWidget* b : {static_cast<QWidget*>(Eliminar), static_cast<QWidget*>(Encerrar),
                       static_cast<QWidget*>(Command1), static_cast<QWidget*>(Fechar)})
        baixo->addWidget(b, 0, Qt::AlignBottom);
    v->addLayout(baixo);
    connect(Lancar, &QPushButton::clicked, this, &WEnvelope::lancar);
    connect(RProd, &QPushButton::clicked, this, &WEnvelope::reiniciaProdutos);
    connect(RKit, &QPushButton::clicked, this, &WEnvelope::reiniciaKit);
    connect(Command2, &QPushButton::clicked, this, &WEnvelope::produtoGeral);
    connect(Eliminar, &QPushButton::clicked, this, &WEnvelope::eliminar);
    connect(Fechar, &QPushButton::clicked, this, &WEnvelope::fechar);
    connect(Encerrar, &QPushButton::clicked, this, &WEnvelope::encerrar);
    connect(Command1, &QPushButton::clicked, this, &WEnvelope::imprimir);
    // The focus may rest on a child widget inside Quantidade rather than on Quantidade itself, so
    // the filter accepts both.
    NavegaCampos(this, [this](QWidget* focado, int tecla) {
        // Enter in the quantity: the remark picker, then the remark
        if (tecla != Qt::Key_Return || !Quantidade->isEnabled() || !focado
            || !(focado == Quantidade || Quantidade->isAncestorOf(focado)))
            return false;
        // Raised before the dialog opens and lowered by depoisDaEscolha, so an activation while
        // the dialog runs is ignored.
        m_emEscolha = true;
        {
            // The inner block destroys the picker before the focus is moved on.
            WEnvObs p(Obs, this);
            p.exec();
        }
        depoisDaEscolha(Obs);
        return true;
    });
}

// Ends a picking round and moves to the field the clerk goes on from. The focus is set at once and
// again from the event loop, because activation events still waiting can take it away in between;
// the guarded pointer covers a field destroyed by then.
void WEnvelope::depoisDaEscolha(QWidget* campo)
{
    // the main window, active again once the picker has gone, activates this
    // window on its way: that is no coming back to it
    m_emEscolha = false;
    // Lowering the flag is not enough, as the activation may come after it. One that arrives 120
    // ms from here is still ignored by activada, one at 400 ms counts as a real return.
    m_fimEscolha.setRemainingTime(300);
    activateWindow();
    campo->setFocus(Qt::OtherFocusReason);
    QPointer<QWidget> c(campo);
    QTimer::singleShot(0, this, [c] {
        if (c && !c->hasFocus())
            c->setFocus(Qt::OtherFocusReason);
    });
}

QString WEnvelope::numero() const { return TextoNumeroEnvelope(NumEnvelope->text()); }

// Decides what coming to the window means. A processed envelope is only shown, with the focus on
// the cancel button; any other number, one without lines included, goes straight on to the product
// picker. With no number set nothing is read.
void WEnvelope::activada()
{
    // the pickers' own closing is no coming back to the window
    if (m_emEscolha || !m_fimEscolha.hasExpired())
        return;
    RKit->setVisible(Filmes->isChecked());
    // the number the grid writes after showing the window
    QPointer<WEnvelope> self(this);
    QTimer::singleShot(0, this, [self] {
        // The tests are repeated because a picker may have opened, or the window gone, between the
        // activation and this call.
        if (!self || self->m_emEscolha || !self->m_fimEscolha.hasExpired() || self->numero().isEmpty())
            return;
        // unread (told): whether the envelope was processed is not known, and
        // no product is picked for it
        LinhasEnvelope l;
        if (!tenta([&] { l = LeLinhas(self->numero()); }))
            return;
        // The first line speaks for the whole envelope. The empty test has to come first, since
        // first() may not be called on an empty list.
        if (!l.linhas.isEmpty() && l.linhas.first().processado == QLatin1String("S")) {
            self->MostraLinhasEnv();
            self->RKit->setVisible(true);
            self->Fechar->setFocus(Qt::OtherFocusReason);
            return;
        }
        self->MostraLinhasEnv();
        self->escolheProduto();
    });
}

void WEnvelope::MostraLinhasEnv()
{
    // unread (told), the lines and total stay as they were: never shown
    // empty for it
    LinhasEnvelope l;
    if (!tenta([&] { l = LeLinhas(numero()); }))
        return;
    ListView1->clear();
    for (const LinhaEnvelope& x : l.linhas) {
        // Created with the table as parent, the item adds itself as the last row and belongs to
        // the table, which frees it in clear(). The texts follow the order of the column headings.
        auto* i = new QTreeWidgetItem(ListView1, {x.produto, x.descricao, FiguraGrelha(x.quant, 1),
                                                   FiguraGrelha(x.punit, CasasAMostrar(x.punit)), x.obs,
                                                   QString::number(x.record), QString()});
        i->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        i->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        // Travels unseen with the row, so eliminar can refuse a sold line without asking the
        // database.
        i->setData(0, Qt::UserRole, x.facturado);
    }
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    // The date can be changed only while the envelope has no lines; once one is stored the field
    // is locked, and it opens again when the last one is deleted.
    Data->setEnabled(l.linhas.isEmpty());
    Total->setValor(l.total);
}

// The places are set before the value, so a price is shown with the places it needs and not with
// those of the price before it.
void WEnvelope::mostraPreco(Currency preco)
{
    PUnit->setDecimais(CasasAMostrar(preco));
    PUnit->setValor(preco);
}

// Completes what a picker wrote: brings the code to its stored form, looks it up, and fills in
// name and price. PNormal decides between the product and the kit lookup. A blank code, as when
// the first picker is cancelled, ends it at once. A refused code clears code and name, while a
// failed read leaves them in place.
void WEnvelope::verificaProduto()
{
    if (PProduto->text().trimmed().isEmpty())
        return;
    auto recusa = [this](const QString& texto) {
        MsgBox(texto);
        PProduto->clear();
        DProduto->clear();
    };
    if (PNormal->isChecked()) {
        const QString codigo = PreencheZeros(PProduto->text(), 15);
        PProduto->setText(codigo);
        std::optional<ProdutoLinha> p;
        if (!tenta([&] { p = ProdutoParaLinha(codigo); }))
            return;
        if (!p)
            return recusa(QStringLiteral("Produto Inexistente !"));
        DProduto->setText(p->nome);
        mostraPreco(p->pvenda);
        // Has no field on the screen; it waits here until lancar hands it on as pmc.
        m_custo = p->custo;
        return;
    }
    const QString codigo = PreencheZeros(PProduto->text(), 3);
    PProduto->setText(codigo);
    KitLinha k;
    if (!tenta([&] { k = KitParaLinha(codigo); }))
        return;
    if (k.estado == KitLinha::SemComposicao)
        return recusa(QStringLiteral("Este Kit ainda não está composto!\nImpossivel lançar"));
    if (k.estado == KitLinha::Inexistente)
        return recusa(QStringLiteral("Kit Inexistente"));
    DProduto->setText(k.descricao);
    mostraPreco(k.preco);
}

// One round of choosing a product. The radio button comes first because verificaProduto reads it
// to choose its lookup. The check runs while m_emEscolha is still up, so a message box it shows
// does not count as leaving and coming back; only then does the focus go to the quantity.
void WEnvelope::escolheProduto()
{
    PNormal->setChecked(true);
    m_emEscolha = true;
    {
        WEnvProd p(Filmes->isChecked(), Repeticoes->isChecked(), PProduto, DProduto, this);
        p.exec();
    }
    verificaProduto();
    depoisDaEscolha(Quantidade);
}

// The same round for kits: checking KitPre unchecks PNormal, which sends verificaProduto down its
// kit branch.
void WEnvelope::escolheKit()
{
    KitPre->setChecked(true);
    m_emEscolha = true;
    {
        WEnvKit k(PProduto, DProduto, this);
        k.exec();
    }
    verificaProduto();
    depoisDaEscolha(Quantidade);
}

// The flag is dropped before the choice, so a product picked here is not stored as a general one.
void WEnvelope::reiniciaProdutos()
{
    Geral->setText(QStringLiteral("0"));
    escolheProduto();
}

void WEnvelope::reiniciaKit()
{
    Geral->setText(QStringLiteral("0"));
    escolheKit();
}

// This picker writes the code alone, so name and price come from verificaProduto. The product
// branch is forced by PNormal, and the flag set here stays until a line is stored or a restart
// button is used.
void WEnvelope::produtoGeral()
{
    PNormal->setChecked(true);
    m_emEscolha = true;
    {
        WEnvProdGer g(PProduto, this);
        g.exec();
    }
    Geral->setText(QStringLiteral("1"));
    verificaProduto();
    depoisDaEscolha(Quantidade);
}

// Product, quantity and date are checked in that order, and the first that fails stops the work
// with its message. Only then are the fields gathered into one line and stored, so nothing is
// written for an incomplete entry.
void WEnvelope::lancar()
{
    if (PProduto->text().trimmed().isEmpty() && DProduto->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Não Selecionou qualquer produto !"));
        return;
    }
    if (Quantidade->valor() == Currency()) {
        MsgBox(QStringLiteral("A Quantidade não pode ser ZERO"));
        Quantidade->setFocus(Qt::OtherFocusReason);
        return;
    }
    // a line without a date escapes every listing bounded by dates
    if (!Data->data().isValid()) {
        MsgBox(QStringLiteral("Data Inválida !"));
        if (Data->isEnabled())
            Data->setFocus(Qt::OtherFocusReason);
        return;
    }
    NovaLinha l;
    l.numero = NumEnvelope->text();
    l.data = Data->data();
    l.produto = PProduto->text();
    l.descricao = DProduto->text();
    l.quant = Quantidade->valor().toDouble();
    l.punit = PUnit->valor();
    l.pmc = m_custo;
    l.obs = Obs->text();
    // PNormal and KitPre exclude each other, so a line that is not a normal product is a kit.
    l.kit = !PNormal->isChecked();
    l.geral = Geral->text().toInt() == 1;
    // a failure keeps every field as it was: no reload, no question
    if (!tenta([&] { AdicionaLinha(l); }))
        return;
    // Reached only when the line is stored. The fields are emptied before the question, because
    // its answer can open a picker at once, and that picker writes into these same fields.
    Geral->setText(QStringLiteral("0"));
    Quantidade->setValor(Currency());
    mostraPreco(Currency());
    PProduto->clear();
    DProduto->clear();
    MostraLinhasEnv();
    pergunta();
}

// Answer 1 opens the product picker and 2 the kit picker; whatever else comes back leads to the
// closing. The second button gets its text only for films. A picker returns to the window when
// done, so the next round starts with the next use of Lancar.
void WEnvelope::pergunta()
{
    const bool filmes = Filmes->isChecked();
    const int r = Pergunta(QStringLiteral("Continuar ?"),
                           filmes ? QStringLiteral("Quer Continuar a Lançar Produtos ou Kit's ?")
                                  : QStringLiteral("Quer Continuar a Lançar Produtos ou Cancelar ?"),
                           QStringLiteral("Produtos"), filmes ? QStringLiteral("Kit's") : QString());
    if (r == 1)
        escolheProduto();
    else if (r == 2)
        escolheKit();
    else
        encerrar();
}

// A chain of refusals before the one deletion: no row, a sold row, no confirmation, no acceptance
// by PedePassMov. Each returns with the database and the table unchanged.
void WEnvelope::eliminar()
{
    QTreeWidgetItem* i = ListView1->currentItem();
    if (ListView1->topLevelItemCount() == 0 || !i) {
        MsgBox(QStringLiteral("Não existem Items para Eliminar"));
        return;
    }
    // a sold line keeps the sale's movements whole
    if (i->data(0, Qt::UserRole).toBool()) {
        MsgBox(QStringLiteral("Esta linha já foi Facturada. Impossivel Eliminar !"));
        return;
    }
    if (!Confirma({QStringLiteral("Eliminar"), QStringLiteral("Confirma a Eliminação do Registo ?"),
                   QStringLiteral("Confirma")}))
        return;
    bool aceite = false;
    // A call that failed and one that was refused both stop here; aceite starts false and has to
    // be turned true.
    if (!tenta([&] { aceite = PedePassMov(); }) || !aceite)
        return;
    // The hidden column names the database row itself, so the deletion does not depend on the
    // position in the table.
    const qint64 record = i->text(5).toLongLong();
    if (!tenta([&] { EliminaLinha(record); }))
        return;
    // The answer of tenta is not used: the line is already gone, and the table has to be reloaded
    // even if the history entry fails.
    tenta([&] { RegistaHistorico(QStringLiteral("Env.") + NumEnvelope->text(), QStringLiteral("Eli. Linha")); });
    MostraLinhasEnv();
}

// Leaves the window without closing the envelope, first bringing the number's colour in the grid
// up to date. An envelope that has no lines or is already processed keeps its colour, and without
// a loaded grid there is nothing to paint.
void WEnvelope::fechar()
{
    // unread (told): the window stays, the number's colour as it was
    LinhasEnvelope l;
    if (!tenta([&] { l = LeLinhas(numero()); }))
        return;
    WGrelhaEnv* g = WGrelhaEnv::carregada();
    if (g && !l.linhas.isEmpty() && l.linhas.first().processado != QLatin1String("S")) {
        const int cor = ListView1->topLevelItemCount() > 0 ? CorEmCurso : CorLivre;
        const QString letra = g->NGrid->text();
        bool pintado = false;
        // The cell on the screen follows only when PintaNumero ran without error and answered
        // true, so the grid does not show a colour that was not taken up.
        if (tenta([&] { pintado = PintaNumero(letra, numero(), cor); }) && pintado)
            g->pintaCelula(letra, g->Lin->text().toInt(), g->Col->text().toInt(), cor);
    }
    fecha();
    if (g)
        g->mostraDeNovo();
}

// EncerraEnvelope does the closing and puts its questions through ClerkJanela; this method then
// acts on the outcome. Not closed: the window stays. Closed but without a ticket: the lines are
// shown again. Closed and printed: the window goes and the grid comes back.
void WEnvelope::encerrar()
{
    QPointer<WGrelhaEnv> g = WGrelhaEnv::carregada();
    ClerkJanela c(this, g);
    // the closing's own boxes and windows are no coming back to this one
    m_emEscolha = true;
    const FimEncerramento fim =
        EncerraEnvelope(NumEnvelope->text(), ListView1->topLevelItemCount() > 0, g ? g->NGrid->text() : QString(), c);
    // Stays false when the printing throws as well as when it answers false, so both lead to the
    // same path below.
    bool impresso = false;
    if (fim == FimEncerramento::Encerrado)
        tenta([&] { impresso = ImpTalaoEnv(numero()); });
    // Lowered only after the printing, with the same 300 ms of grace as after a picker.
    // depoisDaEscolha is not used, as no field has to receive the focus.
    m_emEscolha = false;
    m_fimEscolha.setRemainingTime(300);
    if (fim != FimEncerramento::Encerrado)
        return;
    // a ticket that failed leaves the closed envelope on the screen
    if (!impresso) {
        MostraLinhasEnv();
        return;
    }
    // After this only the local pointer to the grid is used, no member of the window; it is tested
    // again because the grid may have gone during the dialogs.
    fecha();
    if (g)
        g->mostraDeNovo();
}

// Prints the ticket at any stage without closing the envelope. The answer is dropped, as nothing
// in the window depends on it.
void WEnvelope::imprimir()
{
    tenta([&] { ImpTalaoEnv(numero()); });
}
