/*
 * Lists the components of the kits invoiced on a date, or moves them from one warehouse to the
 * other. On the first display the two preset warehouse codes are looked up and their descriptions
 * filled in. Listing and move each read the fields when their button is pressed, ask the user
 * first and run the database work through `tenta`, stopping at the first reported failure. A
 * finished listing or move closes the window; a date without movements leaves it open for another
 * try.
 */
#include "envelopes/WLisEnv.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "common/WPassMov.h"
#include "envelopes/ImprimeSaidaKits.h"
#include "envelopes/SaidaKits.h"
#include "report/ListingFrame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace Envelopes {

using RelParceiros::TipoCodigo;

namespace {
// Shared by the listing and the move, so that both report an empty date in the same words.
const QString SemMovimentos = QStringLiteral("Não existem Movimentos nesta data !");

QLineEdit* armazem(QWidget* pai, const QString& nome, const QString& codigo)
{
    auto* e = new QLineEdit(codigo, pai);
    e->setObjectName(nome);
    e->setMaxLength(3);
    // The code cannot be typed over; it changes only when code sets the text, as `procuraArmazens`
    // does.
    e->setReadOnly(true);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);
    return e;
}

QGroupBox* quadroArmazem(QWidget* pai, const QString& titulo, QLineEdit* codigo, QPushButton* pesquisa, QLabel* nome)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QHBoxLayout(g);
    // The three widgets arrive as children of the window and pass to the frame here, which owns
    // them from then on.
    for (QWidget* w : std::initializer_list<QWidget*>{codigo, pesquisa, nome})
        w->setParent(g);
    l->addWidget(codigo);
    l->addWidget(pesquisa);
    l->addWidget(nome, 1);
    // An explicit hide outlasts the showing of the window: Qt shows the other children with their
    // parent but leaves this button hidden until something shows it.
    pesquisa->hide();
    return g;
}
}

WLisEnv::WLisEnv(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WLisEnv"));
    setWindowTitle(QStringLiteral("Listagem de Saida de Produtos (Kits)"));
    setMoldura(Moldura::Fixa);

    auto* v = new QVBoxLayout(this);
    DataIni = new EDatas(this);
    DataIni->setObjectName(QStringLiteral("DataIni"));
    DataIni->setDataSys(true);
    v->addWidget(moldura(QStringLiteral("Data"), DataIni, this));

    ArmazemO = armazem(this, QStringLiteral("ArmazemO"), QStringLiteral("002"));
    P_A = botao(QStringLiteral("P_A"), QStringLiteral("&O"), this);
    ArmazemDO = rotuloDescricao(this, QStringLiteral("ArmazemDO"), 30);
    v->addWidget(quadroArmazem(this, QStringLiteral("Armazem Origem"), ArmazemO, P_A, ArmazemDO));
    ArmazemD = armazem(this, QStringLiteral("ArmazemD"), QStringLiteral("001"));
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("&D"), this);
    ArmazemDD = rotuloDescricao(this, QStringLiteral("ArmazemDD"), 30);
    v->addWidget(quadroArmazem(this, QStringLiteral("Armazem Destino"), ArmazemD, Command1, ArmazemDD));

    auto* botoes = new QHBoxLayout;
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    Transferir = botao(QStringLiteral("Transferir"), QStringLiteral("&Transferir"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);
    botoes->addWidget(Imprimir);
    botoes->addWidget(Transferir);
    botoes->addStretch();
    botoes->addWidget(Cancelar);
    v->addLayout(botoes);

    OpcoesCampo opcoes;
    opcoes.falta = Falta::LimpaDescricao;
    ligaCodigo(ArmazemO, ArmazemDO, P_A, TipoCodigo::Armazem, opcoes);
    ligaCodigo(ArmazemD, ArmazemDD, Command1, TipoCodigo::Armazem, opcoes);

    connect(Imprimir, &QPushButton::clicked, this, [this] { imprime(); });
    connect(Transferir, &QPushButton::clicked, this, [this] { transfere(); });
    connect(Cancelar, &QPushButton::clicked, this, &QWidget::close);
    // no Enter walk: Esc is the way out
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context Escape works whichever child has the focus, but not from other windows. It
    // clicks `Cancelar`, so key and button leave by the same route.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, Cancelar, &QPushButton::click);
    // Has to come last, since the size hint counts the controls and layouts added above.
    setFixedSize(sizeHint());
}

// Does its work on the first showing only; later ones return at once and keep the fields as they
// are.
void WLisEnv::mostrada()
{
    if (m_aberta)
        return;
    // Set before the lookup, which may stop at a message box, so that a second call in the
    // meantime does not start it again.
    m_aberta = true;
    DataIni->setFocus(Qt::OtherFocusReason);
    // The close waits for the event loop, so that the window finishes being shown before it goes.
    if (!procuraArmazens())
        QTimer::singleShot(0, this, &QWidget::close);
}

// Looks up the origin, then the destination. An unknown code is not a failure: it is reported, its
// field and description are cleared, and the loop goes on, so the result is still true. False
// means that a lookup itself failed, and the destination is then skipped if it was the origin's.
bool WLisEnv::procuraArmazens()
{
    for (auto [campo, nome] : {std::pair{ArmazemO, ArmazemDO}, {ArmazemD, ArmazemDD}}) {
        if (campo->text().trimmed().isEmpty())
            continue;
        const QString codigo = RelParceiros::normalizaCodigo(TipoCodigo::Armazem, campo->text());
        // The normalised code is written back before the search, so the field shows exactly what
        // was sought. An empty field is skipped and keeps its description.
        campo->setText(codigo);
        RelParceiros::Encontrado r;
        if (!tenta([&] { r = RelParceiros::procuraCodigo(TipoCodigo::Armazem, codigo); }))
            return false;
        if (!r.existe) {
            MsgBox(RelParceiros::descricaoCodigo(TipoCodigo::Armazem).mensagem);
            campo->clear();
            RelParceiros::mostraDescricao(nome, {});
            campo->setFocus(Qt::OtherFocusReason);
        } else {
            RelParceiros::mostraDescricao(nome, r.descricao);
        }
    }
    return true;
}

QString WLisEnv::dataBD() const { return FormataDataBD(DataIni->Conteudo()); }

// The destination is asked before anything is read, so backing out costs no query. Zero is the
// cancelled question.
void WLisEnv::imprime()
{
    const int destino = PerguntaDestino(QStringLiteral("Imprimir"), QStringLiteral("Tipo de Listagem Pretendida"));
    if (destino == 0)
        return;
    Recolha r = Recolha::SemLinhas;
    if (!tenta([&] { r = ComponentesKitsFacturados(dataBD()); }))
        return;
    if (r == Recolha::SemLinhas) {
        MsgBox(SemMovimentos);
        return;
    }
    // Only a collection with components is printed. When there are lines but nothing to print, the
    // step is passed over and the window closes all the same.
    if (r == Recolha::ComComponentes) {
        // The heading takes the codes and descriptions as they stand in the fields at this moment,
        // not the presets.
        const CabecalhoSaidas c{DataIni->Conteudo(), ArmazemO->text(), ArmazemD->text(), ArmazemDO->text(),
                                ArmazemDD->text()};
        if (!tenta([&] { ImpSaidaKits(destino, c); }))
            return;
    }
    close();
}

// Passes two gates, the confirmation and then the password, before `TransfereKits` is called;
// refusing either one leaves the stock untouched.
void WLisEnv::transfere()
{
    if (!Confirma({QStringLiteral("Transferir"), QStringLiteral("Confirma a Transferência"), QStringLiteral("Confirma")}))
        return;
    // a failed check is said as such, not as a missing password
    bool aceite = false;
    if (!tenta([&] { aceite = PedePassMov(); }))
        return;
    if (!aceite) {
        MsgBox(QStringLiteral("Processamento Cancelado por falta de password !"));
        return;
    }
    ResultadoKits r;
    if (!tenta([&] { r = TransfereKits(dataBD(), ArmazemO->text(), ArmazemD->text()); }))
        return;
    // Only a completed move closes the window. The other outcomes keep it open, and a date already
    // transferred also sends the focus back to the date, the field that has to change. With no
    // default case, the compiler can warn when a new state is not handled.
    switch (r.estado) {
    case ResultadoKits::Estado::JaTransferida:
        MsgBox(QStringLiteral("Já existe uma transferência efectuada nesta data. Impossivel Continuar"));
        DataIni->setFocus(Qt::OtherFocusReason);
        return;
    case ResultadoKits::Estado::SemLinhas:
        MsgBox(SemMovimentos);
        return;
    case ResultadoKits::Estado::SemComponentes:
        return;
    case ResultadoKits::Estado::SemStock:
        MsgBox(QStringLiteral("Nenhum Produto foi transferido (sem Stock no Armazem Origem) !"));
        return;
    case ResultadoKits::Estado::Efectuada:
        MsgBox(QStringLiteral("Transferência Efectuada com Sucesso !  (") + r.numero + QLatin1Char(')'));
        close();
        return;
    }
}

}
