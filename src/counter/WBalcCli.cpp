/*
 * Builds the customer form, checks the postal code as its box is left and stores the customer when
 * the clerk confirms. Database work runs inside tenta, whose false result makes the calling step
 * stop and leave the window open. Saving goes through a confirmation, the movement password and
 * GravaFichaRapida, in that order. Only after a successful save does the new code reach the shared
 * sale state, so cancelling leaves the sale's customer as it was.
 */
#include "counter/WBalcCli.h"

#include "common/Alert.h"
#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/SelOpta.h"
#include "common/TrataErro.h"
#include "common/WPassMov.h"
#include "counter/Recibos.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Db.h"
#include "platform/Sessao.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// The combo's rows: the description shown, the code carried.
void enche(QComboBox* c, const QString& sql)
{
    // Column 0 is the code and column 1 the description, so each query passed in must select them
    // in that order. A failure keeps the window usable with whatever rows were already added.
    tenta([&] {
        QSqlQuery q = db().exec(sql);
        while (db().next(q))
            c->addItem(q.value(1).toString(), q.value(0));
    });
    // A QComboBox selects the first item added to it by itself; without this reset an untouched
    // combo would save that first code as if the clerk had chosen it.
    c->setCurrentIndex(-1);
}

// The empty answer for no selection is what GravaFichaRapida turns into NULL.
QString codigoEscolhido(const QComboBox* c)
{
    return c->currentIndex() < 0 ? QString() : c->currentData().toString();
}
}

// Keeps a reference to `venda`, not a copy, so the sale state must outlive the dialog. The boxes
// are created first, then laid out, then joined to the tab order and signals.
WBalcCli::WBalcCli(EstadoVenda& venda, QWidget* parent) : QDialog(parent), m_v(venda)
{
    setObjectName(QStringLiteral("WBalcCli"));
    setWindowTitle(QStringLiteral("Criação de Uma Nova Ficha de Cliente"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont courier = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    courier.setFamily(QStringLiteral("Courier New"));

    // Makes one text box; a `largura` of 0 means no length limit set here, and `fixa` chooses the
    // fixed-pitch font.
    auto caixa = [&](const char* nome, int largura, bool fixa) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (largura > 0)
            e->setMaxLength(largura);
        if (fixa)
            e->setFont(courier);
        // The visible width is capped while the accepted length is not: 50 characters show as 41
        // places, 12 as 13, and a box without a limit gets 9.
        const int mostrados = largura > 0 ? std::min(largura, 40) + 1 : 9;
        // Measured with the box's own metrics, so the font has to be set before this point.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(mostrados, QLatin1Char('W'))));
        return e;
    };
    Deferencia = caixa("Deferencia", 20, true);
    Deferencia->setText(QStringLiteral("Exmº Senhor"));
    Nome = caixa("Nome", 50, true);
    Morada = caixa("Morada", 50, true);
    Localidade = caixa("Localidade", 50, true);
    Telefone = caixa("Telefone", 15, true);
    Fax = caixa("Fax", 12, true);
    CodPost = caixa("CodPost", 0, false);
    DCodPost = new QLabel(this);
    DCodPost->setObjectName(QStringLiteral("DCodPost"));
    DCodPost->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    DCodPost->setMinimumWidth(DCodPost->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('N'))));
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("&P"), this);
    Familia = new QComboBox(this);
    Familia->setObjectName(QStringLiteral("Familia"));
    enche(Familia, QStringLiteral("select COD_FAM, DES_FAM from fam_cliente order by DES_FAM"));
    Situacao = new QComboBox(this);
    Situacao->setObjectName(QStringLiteral("Situacao"));
    enche(Situacao, QStringLiteral("select CODIGO, DESCRICAO from situacao order by DESCRICAO"));
    for (QComboBox* c : {Familia, Situacao})
        c->setMinimumContentsLength(25);
    TipoCli = new SelOpta(this);
    TipoCli->setObjectName(QStringLiteral("TipoCli"));
    TipoCli->setLista(QStringLiteral("A:Amador;P:Profissional;R:Retalho;"));
    Contribuinte = caixa("Contribuinte", 12, true);
    Codigo = caixa("Codigo", 8, true);
    // Display only: the box shows the proposed code and grava doesn't read it.
    Codigo->setEnabled(false);
    Gravar = botao(QStringLiteral("Gravar"), QStringLiteral("&Gravar a Ficha"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancelar ( &5 )"), this);

    auto* g = new QGridLayout;
    int linha = 0;
    // Adds one grid row, caption left and widgets right, and advances `linha`; the order of the
    // calls below is therefore the order on screen.
    auto fila = [&](const char* legenda, const QList<QWidget*>& ws) {
        auto* l = new QLabel(QString::fromUtf8(legenda), this);
        l->setFont(courier);
        g->addWidget(l, linha, 0);
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        h->addStretch();
        g->addLayout(h, linha, 1);
        ++linha;
    };
    fila("Código ......:", {Codigo});
    fila("Deferência......:", {Deferencia});
    fila("Nome ........:", {Nome});
    fila("Morada ......:", {Morada});
    fila("Localidade...:", {Localidade});
    fila("Telefone.....:", {Telefone});
    fila("FAX........:", {Fax});
    fila("Cód.Postal ..:", {CodPost, Command1, DCodPost});
    fila("Família .....:", {Familia});
    fila("Situação ....:", {Situacao});
    fila("Tipo Cliente.:", {TipoCli});
    fila("Contribuinte.:", {Contribuinte});
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addLayout(g);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(Gravar);
    b->addWidget(Fechar);
    v->addLayout(b);

    // Tab order differs from the screen order: the disabled code box and the search button come
    // last, so typing runs from field to field without stopping at either.
    QWidget* ordem[] = {Deferencia, Nome, Morada, Localidade, Telefone, Fax, CodPost, Familia, Situacao, TipoCli,
                        Contribuinte, Gravar, Fechar, Codigo, Command1};
    // Starts at 1 because each step links a widget to the one before it.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : ordem)
        if (w != Fechar && w != Command1)
            setTag(w, QStringLiteral("1"));
    NavegaCampos(this);
    // eventFilter casts its object to QLineEdit without a check, so only line edits may be added
    // to this list.
    for (QLineEdit* e : {Deferencia, Nome, Morada, Telefone, Fax, CodPost, Contribuinte})
        e->installEventFilter(this);
    saiAntesDosBotoes(CodPost);
    connect(Command1, &QPushButton::clicked, this, &WBalcCli::pesquisaPostal);
    connect(Gravar, &QPushButton::clicked, this, &WBalcCli::grava);
    connect(Fechar, &QPushButton::clicked, this, &QDialog::reject);
    Deferencia->setFocus();
    // The default greeting is selected so that the first key typed replaces it.
    Deferencia->selectAll();
}

// Selects a box's content on entry and checks the postal code on exit. Both steps only add to the
// normal handling: the event still goes on to the box through the base class.
bool WBalcCli::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        SeleccionaCaixa(static_cast<QLineEdit*>(o));
    // The event type is tested before the cast to QFocusEvent, and saidaDoCampo then decides
    // whether this loss of focus counts as leaving the field.
    if (o == CodPost && e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e)))
        saiCodPost();
    return QDialog::eventFilter(o, e);
}

// Activation changes arrive both on gaining and on losing the foreground, so isActiveWindow limits
// the query to the gain. Coming back from another window therefore refreshes the proposed code.
void WBalcCli::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // a preview only (the save takes the code inside its transaction): one
    // unread (told) leaves the box as it was
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        tenta([this] { Codigo->setText(ProximoCodigoCliente()); });
}

void WBalcCli::saiCodPost()
{
    // Trimming serves only this emptiness test; the query below looks for the text exactly as
    // typed.
    if (CodPost->text().trimmed().isEmpty())
        return;
    bool existe = false;
    QString descricao;
    // The lambda only fills the two locals; the boxes are touched after it succeeds, so a failed
    // read isn't mistaken for an unknown code.
    if (!tenta([&] {
            QSqlQuery q = db().exec(QStringLiteral("select DESCRICAO from postais where CODIGO = ?"), {CodPost->text()});
            existe = db().next(q);
            if (existe)
                descricao = q.value(0).toString();
        }))
        return;
    if (!existe) {
        MsgBox(QStringLiteral("Codigo Postal Inexistente"));
        // The code is emptied before focus returns, so the clerk can leave the box again without
        // meeting the same message.
        CodPost->clear();
        DCodPost->clear();
        CodPost->setFocus();
        return;
    }
    DCodPost->setText(descricao);
}

void WBalcCli::pesquisaPostal()
{
    // a failure (told) does what a cancel does: the boxes stay as they were
    PesquisaCodigo(CodPost, DCodPost, 2, QStringLiteral("Pesquisa de Codigos Postais"), {},
                   {QStringLiteral("codigo"), QStringLiteral("descricao")},
                   {QStringLiteral("Codigo"), QStringLiteral("Descrição")}, {3, 50}, QStringLiteral("postais"));
    // With focus back in the code box, a code picked in the search still passes through saiCodPost
    // when the clerk moves on.
    CodPost->setFocus();
}

// Each early return leaves the dialog open with its fields intact and nothing stored, so the clerk
// can correct or retry.
void WBalcCli::grava()
{
    if (!Confirma({QStringLiteral("Gravar"), QStringLiteral("Confirma a Criação da Ficha ?"), QStringLiteral("Confirma")}))
        return;
    // a failed check is said as such, not as a missing password
    bool aceite = false;
    // Two different outcomes: tenta answering false is a check that failed, while `aceite` still
    // false after it is a password not accepted, which gets its own message.
    if (!tenta([&] { aceite = PedePassMov(); }))
        return;
    if (!aceite) {
        MsgBox(QStringLiteral("Processamento Cancelado por Falta de Password !"));
        return;
    }
    FichaRapida f;
    f.deferencia = Deferencia->text();
    f.nome = Nome->text();
    f.morada = Morada->text();
    f.local = Localidade->text();
    f.telefone = Telefone->text();
    f.codpost = CodPost->text();
    f.fax = Fax->text();
    f.contribuinte = Contribuinte->text();
    f.familia = codigoEscolhido(Familia);
    f.situacao = codigoEscolhido(Situacao);
    f.tipocli = TipoCli->Chave();
    QString codigo;
    // The clerk is read from the session after the password step has accepted, as that is the user
    // the customer's remark will name.
    if (!tenta([&] { codigo = GravaFichaRapida(f, sessao().UtilizadorMov); }))
        return;
    // Takes the code the save returned and not the one on display, since the two may differ.
    m_v.Cliente = codigo;
    accept();
}
