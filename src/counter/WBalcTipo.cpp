/*
 * Asks the two questions of a sale's closing and leaves the answers in the shared EstadoVenda. The
 * first dialog checks a typed or preset document type when the box is left, shows its description
 * and next number, and stores type and number on "Continuar". The second takes the walk-in
 * customer's details as typed. Cancelling goes through each dialog's own reject(), which marks the
 * state instead: an empty TipoMov for the first, CancCli0 at "1" for the second. The caller
 * therefore reads the outcome from the state and can ignore the result of exec().
 */
#include "counter/WBalcTipo.h"

#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "counter/LinhaProduto.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Sessao.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Esc is the cancel button's in both windows; Enter walks the tagged controls.
void navega(QDialog* d)
{
    // The handler returns true for a key it has dealt with and false to leave it to the normal
    // field navigation. The call to reject() is virtual, so Esc reaches the dialog's own override
    // and its cancel mark is set.
    NavegaCampos(d, [d](QWidget*, int tecla) {
        if (tecla != Qt::Key_Escape)
            return false;
        d->reject();
        return true;
    });
}
}

WBalcTipo::WBalcTipo(EstadoVenda& venda, const QString& preset, QWidget* parent) : QDialog(parent), m_v(venda)
{
    setObjectName(QStringLiteral("WBalcTipo"));
    setWindowTitle(QStringLiteral("Tipo de Movimento"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    auto* fra = new QGroupBox(QStringLiteral("Tipo de Movimento e Número"), this);
    Tipo = new QLineEdit(preset, fra);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    Tipo->setMaxLength(3);
    Tipo->setFixedWidth(Tipo->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")));
    P_T = botao(QStringLiteral("P_T"), QStringLiteral("&T"), fra);
    TipoD = new QLineEdit(fra);
    TipoD->setObjectName(QStringLiteral("TipoD"));
    TipoD->setReadOnly(true);
    TipoD->setFocusPolicy(Qt::NoFocus);
    TipoD->setMinimumWidth(TipoD->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('N'))));
    Numero = new QLineEdit(fra);
    Numero->setObjectName(QStringLiteral("Numero"));
    Numero->setMaxLength(10);
    Numero->setReadOnly(true);
    Numero->setMinimumWidth(Numero->fontMetrics().horizontalAdvance(QString(11, QLatin1Char('0'))));
    auto* l = new QHBoxLayout(fra);
    l->addWidget(Tipo);
    l->addWidget(P_T);
    l->addWidget(TipoD, 1);
    l->addWidget(Numero);
    Continuar = botao(QStringLiteral("Continuar"), QStringLiteral("Continua&r"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(fra);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(Continuar);
    b->addWidget(Cancelar);
    v->addLayout(b);

    // Tab goes from the type straight to "Continuar" and only then to the read-only number, the
    // search and the cancel button. Enter follows the tags set below, so it knows just the type
    // and "Continuar".
    setTabOrder(Tipo, Continuar);
    setTabOrder(Continuar, Numero);
    setTabOrder(Numero, P_T);
    setTabOrder(P_T, Cancelar);
    setTag(Tipo, QStringLiteral("1"));
    setTag(Continuar, QStringLiteral("1"));
    navega(this);
    Tipo->installEventFilter(this);
    saiAntesDosBotoes(Tipo);
    connect(P_T, &QPushButton::clicked, this, &WBalcTipo::pesquisa);
    connect(Cancelar, &QPushButton::clicked, this, &WBalcTipo::reject);
    // The answer is written only here. done() closes the dialog without passing through reject(),
    // which would clear the TipoMov just stored.
    connect(Continuar, &QPushButton::clicked, this, [this] {
        m_v.TipoMov = Tipo->text();
        m_v.NumeroDoc = Numero->text();
        done(QDialog::Accepted);
    });
    Tipo->setFocus();
    // a preset type is shown with its description and number at once
    if (!preset.trimmed().isEmpty())
        QTimer::singleShot(0, this, &WBalcTipo::verificaTipo);
}

// Entering the type box selects its text, so typing replaces it; leaving it runs the check, when
// saidaDoCampo counts the focus loss as a real exit. The event still goes on to the base class,
// since the box needs it for its own focus handling.
bool WBalcTipo::eventFilter(QObject* o, QEvent* e)
{
    if (o == Tipo && e->type() == QEvent::FocusIn)
        SeleccionaCaixa(Tipo);
    if (o == Tipo && e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e)))
        verificaTipo();
    return QDialog::eventFilter(o, e);
}

// Reads the type through verificaTipoBalcao and fills in the description and number only when it
// is good. An empty box is left alone, so the user can pass through it without a message. Lower
// case is accepted: "ab" is rewritten as "AB" before the lookup. Every failing path puts the focus
// back on the type.
void WBalcTipo::verificaTipo()
{
    if (Tipo->text().trimmed().isEmpty())
        return;
    Tipo->setText(Tipo->text().toUpper());
    TipoBalcao t;
    // a check that failed keeps the box: nothing goes on from a type unread
    if (!tenta([&] { t = verificaTipoBalcao(Tipo->text()); })) {
        Tipo->setFocus();
        return;
    }
    // Two refusals are told apart: a type that does not exist, and one that exists but belongs to
    // another module.
    if (t.estado != TipoBalcao::Estado::Bom) {
        // Emptied before the message is shown, so a focus loss caused by the message box finds
        // nothing to check and returns at the top.
        Tipo->clear();
        MsgBox(t.estado == TipoBalcao::Estado::Inexistente
                   ? QStringLiteral("Tipo de Movimento Inexistente!")
                   : QStringLiteral("Este Tipo de Movimento Não Pertence a este Módulo"));
        Tipo->setFocus();
        return;
    }
    TipoD->setText(t.descricao);
    Numero->setText(t.numero);
}

// The list is limited to module "FC", in line with the refusal of other modules' types in
// verificaTipo. The search is given only the type and description boxes; the number is filled in
// when the focus, put back on the type below, leaves it and the check runs.
void WBalcTipo::pesquisa()
{
    // a cancel leaves the type as it was
    PesquisaCodigo(Tipo, TipoD, 2, QStringLiteral("Pesquisa de Tipos de Movimento"),
                   {{QStringLiteral("modulo"), {QStringLiteral("FC")}}},
                   {QStringLiteral("codigo"), QStringLiteral("descricao")},
                   {QStringLiteral("Codigo"), QStringLiteral("Descrição")}, {3, 50}, QStringLiteral("tipo_mov"));
    Tipo->setFocus();
}

// An empty TipoMov is the sign of a cancelled question, so it must be cleared even when the state
// held a type from before. QDialog also sends the close box here.
void WBalcTipo::reject()
{
    m_v.TipoMov.clear();
    QDialog::reject();
}

// The window has no close button, so it is left by "Continuar", or by the cancel button or Esc,
// which both end in reject().
WDadosCliente0::WDadosCliente0(EstadoVenda& venda, QWidget* parent) : QDialog(parent), m_v(venda)
{
    setObjectName(QStringLiteral("WDadosCliente0"));
    setWindowTitle(QStringLiteral("Dados do Cliente para Impressão de Documento"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixa.setFamily(QStringLiteral("Courier New"));
    // Builds one tagged entry field, its length limit equal to largura. The visible width is
    // capped at 40 characters plus one: a limit of 50 gives room for 41 letters "N", a limit of 15
    // gives 16. The font is set before the width is measured, because the measure depends on it.
    auto campo = [&](const char* nome, int largura, bool courier) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(largura);
        if (courier)
            e->setFont(fixa);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(std::min(largura, 40) + 1, QLatin1Char('N'))));
        setTag(e, QStringLiteral("1"));
        return e;
    };
    Nome = campo("Nome", 50, true);
    Morada = campo("Morada", 50, true);
    Telefone = campo("Telefone", 25, false);
    Contribuinte = campo("Contribuinte", 15, true);
    Continuar = botao(QStringLiteral("Continuar"), QStringLiteral("&Continuar"), this);
    setTag(Continuar, QStringLiteral("1"));
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Nome do Cliente"), Nome);
    f->addRow(QStringLiteral("Morada "), Morada);
    f->addRow(QStringLiteral("Telefone "), Telefone);
    f->addRow(QStringLiteral("Contribuinte"), Contribuinte);
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addLayout(f);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(Continuar);
    b->addWidget(Cancelar);
    v->addLayout(b);
    QWidget* ordem[] = {Nome, Morada, Telefone, Contribuinte, Continuar, Cancelar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    navega(this);
    connect(Cancelar, &QPushButton::clicked, this, &WDadosCliente0::reject);
    // CancCli0 is set back to "0" along with the data, since an earlier cancel may have left it at
    // "1". Empty fields are accepted as they are.
    connect(Continuar, &QPushButton::clicked, this, [this] {
        m_v.CancCli0 = QStringLiteral("0");
        m_v.NomeCli0 = Nome->text();
        m_v.MoradaCli0 = Morada->text();
        m_v.TelefoneCli0 = Telefone->text();
        m_v.ContribCli0 = Contribuinte->text();
        done(QDialog::Accepted);
    });
    Nome->setFocus();
}

// Only the mark changes here; the customer fields of the state keep what they held.
void WDadosCliente0::reject()
{
    m_v.CancCli0 = QStringLiteral("1");
    QDialog::reject();
}
