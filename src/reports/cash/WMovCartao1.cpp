/*
 * Collects a period and an amount and hands them, as they stand in the boxes, to MovCartao for
 * processing and to ListasCartao for printing. The amount arrives through cria, before the
 * constructor runs, and goes back through guardaValor on closing or, if no close event came, in
 * the destructor. Both paths share m_guardado, so the write is attempted once per window. Leaving
 * the start date rewrites the end date through eventFilter, so the dates have to be filled in that
 * order.
 */
#include "reports/cash/WMovCartao1.h"

#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "reports/cash/ListasCartao.h"
#include "reports/cash/MovCartao.h"
#include "reports/cash/frmVHist.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

// The amount is an argument, so a throw while reading it comes before the constructor is entered:
// no destructor then runs that could write an amount back.
WMovCartao1* WMovCartao1::cria(QWidget* parent) { return new WMovCartao1(MovCartao::valorADeduzir(), parent); }

WMovCartao1::WMovCartao1(Currency deduzir, QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("WMovCartao1"));
    setWindowTitle(QStringLiteral("Movimentos de Cartão"));
    setLugar(Lugar::Livre);

    DataIni = new EDatas(this);
    DataIni->setObjectName(QStringLiteral("DataIni"));
    DataFim = new EDatas(this);
    DataFim->setObjectName(QStringLiteral("DataFim"));
    evalValor = new Valor(this);
    evalValor->setObjectName(QStringLiteral("evalValor"));
    evalValor->setComprimento(15);
    evalValor->setDecimais(2);
    Frame1 = moldura(QStringLiteral("Data Inicial"), DataIni, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame2 = moldura(QStringLiteral("Data Final"), DataFim, this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame3 = moldura(QStringLiteral("Valor a Deduzir"), evalValor, this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Ver Histórico"), this);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Processar Listagem"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), this);
    cmdImprimir = botao(QStringLiteral("cmdImprimir"), QStringLiteral("Imprimir Listagem"), this);
    Command3 = botao(QStringLiteral("Command3"), QStringLiteral("Imprimir Histórico"), this);

    auto* g = new QGridLayout(this);
    // The layout holds the window at its size hint, so it cannot be resized by hand.
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(Frame1, 0, 0);
    g->addWidget(Frame2, 0, 1);
    g->setColumnMinimumWidth(2, 40);
    g->addWidget(Frame3, 0, 3);
    g->addWidget(Command2, 1, 0, 1, 2);
    g->addWidget(Command1, 1, 2, 1, 2);
    g->addWidget(cmdImprimir, 2, 0, 1, 2);
    // Spans rows 2 and 3, standing beside both print buttons.
    g->addWidget(Fechar, 2, 2, 2, 2);
    g->addWidget(Command3, 3, 0, 1, 2);

    // the period proposed: the first of this month to today
    const QDate hoje = Relogio::hoje();
    // Both dates come from one reading of the clock, so opening around midnight cannot put them in
    // different months.
    DataIni->setConteudo(FormataData(QDate(hoje.year(), hoje.month(), 1)));
    DataFim->setConteudo(FormataData(hoje));
    evalValor->setValor(deduzir);

    const QList<QWidget*> ordem = {DataIni, DataFim, evalValor, Command2, Command1, cmdImprimir, Fechar, Command3};
    // Each call links one neighbouring pair, hence the start at 1: the eight controls take seven
    // calls.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (QWidget* w : {static_cast<QWidget*>(DataIni), static_cast<QWidget*>(DataFim),
                       static_cast<QWidget*>(cmdImprimir), static_cast<QWidget*>(Command3)})
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this);
    // The filter sits on the inner Text1 because the focus events are delivered to the edit that
    // holds the focus, not to the EDatas around it.
    DataIni->Text1->installEventFilter(this);
    saiAntesDosBotoes(DataIni->Text1);
    saiAntesDosBotoes(DataFim->Text1);

    connect(Command1, &QPushButton::clicked, this, &WMovCartao1::processar);
    connect(Command2, &QPushButton::clicked, this, &WMovCartao1::verHistorico);
    connect(cmdImprimir, &QPushButton::clicked, this, &WMovCartao1::imprimirListagem);
    connect(Command3, &QPushButton::clicked, this, &WMovCartao1::imprimirHistorico);
    connect(Fechar, &QPushButton::clicked, this, [this] { fecha(); });
}

// The child widgets are deleted later, by the base destructor, so evalValor can still be read in
// this body.
WMovCartao1::~WMovCartao1()
{
    // a window taken down with the main window, without closing
    if (!m_guardado && Db::hasMain())
        guardaValor();
}

bool WMovCartao1::eventFilter(QObject* o, QEvent* e)
{
    // Leaving the start date, every time: the end date becomes the last day
    // of its month. The box completes what was typed first.
    if (o == DataIni->Text1 && e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e))) {
        DataIni->completa();
        // An end date already typed is replaced even if the start was not changed: on 17 March,
        // walking out of the proposed 1 March turns the end from the 17th into the 31st.
        DataFim->setConteudo(MovCartao::fimDoMes(DataIni->Conteudo()));
    }
    // The event is passed on after the dates are set, so this override does not keep the focus
    // change from the edit.
    return SubJanela::eventFilter(o, e);
}

void WMovCartao1::closeEvent(QCloseEvent* e)
{
    // whatever closes the window, and whether a processing ran or not
    if (!m_guardado)
        guardaValor();
    e->accept();
    SubJanela::closeEvent(e);
}

// Called with m_guardado false by both closeEvent and the destructor. The flag is never reset, so
// the first close decides which amount is stored.
void WMovCartao1::guardaValor()
{
    // Set before the write, so that a failed one is not tried again from the destructor. The
    // result of tenta is not looked at: a failure does not hold the window open.
    m_guardado = true;
    tenta([this] { MovCartao::gravaValorADeduzir(evalValor->valor()); });
}

void WMovCartao1::processar()
{
    // The result names the date that stopped the run, if one did, and the focus goes back to it;
    // any other outcome leaves the focus alone.
    const MovCartao::Resultado r = MovCartao::processa(DataIni->Conteudo(), DataFim->Conteudo(), evalValor->valor());
    if (r.fim == MovCartao::Fim::DataInicial)
        DataIni->Text1->setFocus();
    else if (r.fim == MovCartao::Fim::DataFinal)
        DataFim->Text1->setFocus();
}

void WMovCartao1::verHistorico()
{
    // A local object: exec returns once the dialog is closed, and it is destroyed here, before its
    // parent can delete it as a child.
    frmVHist h(this);
    h.exec();
}

void WMovCartao1::imprimirListagem()
{
    // Takes the amount in the box, which may differ from the stored one, since printing does not
    // save it.
    ListasCartao::imprimeListagem(DataIni->Conteudo(), DataFim->Conteudo(), evalValor->valor());
}

void WMovCartao1::imprimirHistorico() { ListasCartao::imprimeHistorico(DataIni->Conteudo(), DataFim->Conteudo()); }
