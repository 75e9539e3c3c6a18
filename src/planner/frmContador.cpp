/*
 * Runs a modal window around one Planeador: the clerk picks a kind and types a quantity, the
 * engine places it into time slots, and the list is read again and shown. One index, 0 to 2, ties
 * together a kind's button, frame, labels and quantity box. Films and reprints share a slot list,
 * while slides have their own. A timer refreshes the date and time labels every second, and
 * confirma books at the moment those labels show. Clearing the counters goes through a second
 * dialog, whose choices are handed to LimpaContadores.
 */
#include "planner/frmContador.h"

#include "planner/Desenho.h"
#include "common/Ampulheta.h"
#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/Numeros.h"
#include "planner/LimpaContadores.h"
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Relogio.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>

namespace {
using Desenho::letra;
using Desenho::lugar;

// In the same order as Nomes and the widget arrays: escolhe and confirma turn their index into a
// kind here, so a change of order has to be made in all of them.
constexpr TipoContador Tipos[] = {TipoContador::Filmes, TipoContador::Repeticoes, TipoContador::Slides};
const char* const Nomes[] = {"&1 - Filmes", "&2 - Repetições", "&3 - Slides"};
// The list view's columns: 1411 twips each when the window opens; "Contador"
// and "Repetições" 800 for films and reprints.
int LarguraColuna() { return Desenho::px(1411); }
int LarguraContador() { return Desenho::px(800); }
// Follows the order of the header labels and of alinha in the constructor; escolhe also hides and
// resizes columns by these numbers.
enum Coluna { Data, Inicio, Fim, Contador, Repeticoes };
}

// m_confirma is declared before m_planeador, so it is already built when the engine receives its
// address, and it outlives the engine on destruction.
frmContador::frmContador(QWidget* parent) : QDialog(parent), m_planeador(std::make_unique<Planeador>(&m_confirma))
{
    setObjectName(QStringLiteral("frmContador"));
    setWindowTitle(QStringLiteral("Horário de Filmes,Repetições e Slides"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(Desenho::px(7020), Desenho::px(6180));

    for (int i = 0; i < 3; ++i) {
        opt[i] = new QPushButton(QString::fromUtf8(Nomes[i]), this);
        opt[i]->setObjectName(QLatin1String(i == 0 ? "optFilmes" : i == 1 ? "optRepeticoes" : "optSlides"));
        opt[i]->setCheckable(true);
        // Auto-exclusive buttons under one parent release each other, so at most one kind is
        // chosen. None is checked at opening, and escolhido gives -1 until the clerk picks one.
        opt[i]->setAutoExclusive(true);
        opt[i]->setAutoDefault(false);
        opt[i]->setFont(letra(12));
        // The buttons start at 120, 2400 and 4680; the last ends at 4680 + 2175 = 6855, the right
        // edge of the frames below (120 + 6735).
        lugar(opt[i], 120 + 2280 * i, 0, 2175, 430);
        setTag(opt[i], QStringLiteral("1"));
        // A change of kind fires toggled twice, once for the button released and once for the one
        // pressed; only the second may act.
        connect(opt[i], &QPushButton::toggled, this, [this, i](bool sim) {
            if (sim)
                escolhe(i);
        });
    }
    for (int i = 0; i < 3; ++i) {
        auto* f = new QWidget(this);
        f->setObjectName(QStringLiteral("fraOpcao_%1").arg(i));
        // The three frames lie on the same spot; escolhe shows the chosen one and hides the other
        // two.
        lugar(f, 120, 480, 6735, 615);
        fraOpcao[i] = f;
        const char* rotulos[] = {"Data :", "Hora :", "Quantidade :"};
        const int xs[] = {0, 1680, 3000};
        for (int r = 0; r < 3; ++r)
            lugar(new QLabel(QLatin1String(rotulos[r]), f), xs[r], 0, 1300, 225);
        const auto etiqueta = [f](int x, int l) {
            auto* l1 = new QLabel(f);
            l1->setFrameShape(QFrame::Box);
            l1->setAlignment(Qt::AlignCenter);
            l1->setFont(letra(12));
            l1->setStyleSheet(QStringLiteral("color: #0000ff;"));
            lugar(l1, x, 240, l, 375);
            return l1;
        };
        lblData[i] = etiqueta(0, 1575);
        lblData[i]->setObjectName(QStringLiteral("lblData_%1").arg(i));
        lblHora[i] = etiqueta(1680, 975);
        lblHora[i]->setObjectName(QStringLiteral("lblHora_%1").arg(i));
        txtQuantidade[i] = new QLineEdit(f);
        txtQuantidade[i]->setObjectName(QStringLiteral("txtQuantidade_%1").arg(i));
        txtQuantidade[i]->setFont(letra(9.75));
        lugar(txtQuantidade[i], 3000, 240, i == 2 ? 1215 : 855, 375);
        setTag(txtQuantidade[i], QStringLiteral("1"));
        cmdConfirma[i] = new QPushButton(QStringLiteral("Confirma a Introdução "), f);
        cmdConfirma[i]->setObjectName(QStringLiteral("cmdConfirma_%1").arg(i));
        cmdConfirma[i]->setFont(letra(8.25));
        cmdConfirma[i]->setAutoDefault(false);
        lugar(cmdConfirma[i], 4560, 240, 2175, 375);
        setTag(cmdConfirma[i], QStringLiteral("1"));
        connect(cmdConfirma[i], &QPushButton::clicked, this, [this, i] { confirma(i); });
    }
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setFrameShape(QFrame::Box);
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setFont(letra(9.75));
    lugar(lblInfo, 0, 1200, 6975, 375);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Data"), QStringLiteral("Início"), QStringLiteral("Fim"),
                                QStringLiteral("Contador"), QStringLiteral("Repetições")});
    ListView1->header()->setStretchLastSection(false);
    const Qt::Alignment alinha[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignHCenter};
    for (int c = 0; c < 5; ++c) {
        ListView1->headerItem()->setTextAlignment(c, alinha[c] | Qt::AlignVCenter);
        ListView1->setColumnWidth(c, LarguraColuna());
    }
    lugar(ListView1, 0, 1560, 6975, 4095);

    cmdLimpar = new QPushButton(QStringLiteral("&Limpar Contadores"), this);
    cmdLimpar->setObjectName(QStringLiteral("cmdLimpar"));
    cmdLimpar->setAutoDefault(false);
    lugar(cmdLimpar, 0, 5760, 3255, 375);
    cmdFechar = botao(QStringLiteral("cmdFechar"), QStringLiteral("&Fechar (&5)"), this);
    lugar(cmdFechar, 4800, 5760, 2175, 375);
    connect(cmdLimpar, &QPushButton::clicked, this, &frmContador::limpa);
    // Calls done() directly because reject() is overridden to do nothing, which also keeps Esc and
    // a window close request from ending the dialog.
    connect(cmdFechar, &QPushButton::clicked, this, [this] { done(Accepted); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmContador::relogio);

    FiltraTeclas(this, [this](QWidget* focado, int tecla) {
        // Esc on a kind's button goes nowhere
        return tecla == Qt::Key_Escape && std::find(opt.begin(), opt.end(), focado) != opt.end();
    });

    CentraForm(this);
    bool aberto = true;
    try {
        // a new shop's planner has no shifts yet: the clerk is told where to set them
        if (!ConfiguraContadores::le(Db::main()).existe) {
            MsgBox(QStringLiteral("Não existem Horários configurados! Preencha os turnos em Utilitários, "
                               "Configuração de Horarios."),
                   {}, Icone::Erro);
            aberto = false;
        }
    } catch (const Erro& e) {
        MostraErro(e);
        aberto = false;
    }
    // Fills the labels at once; the timer's first tick comes a second later.
    relogio();
    Timer1->start();
    // Without shifts, or when reading them failed, the window still opens with its clock running
    // but its list empty. Otherwise both lists are loaded here, so a later change of kind only has
    // to show one of them. Reprints need no load of their own, as they use the films list.
    if (aberto) {
        m_planeador->LoadMovimentos(Relogio::hojeBD(), TipoContador::Filmes);
        m_planeador->LoadMovimentos(Relogio::hojeBD(), TipoContador::Slides);
        LoadListview(TipoContador::Filmes);
    }
}

frmContador::~frmContador() = default;

void frmContador::relogio()
{
    // Errors are caught inside the slot, since Qt does not support exceptions passing through its
    // event loop.
    try {
        // The clock is read once per tick, so the date and the time of all three kinds belong to
        // the same moment, even around midnight.
        const QDateTime agora = Relogio::agora();
        for (int i = 0; i < 3; ++i) {
            lblData[i]->setText(FormataData(agora.date()));
            lblHora[i]->setText(agora.time().toString(QStringLiteral("hh:mm")));
        }
    } catch (const Erro& e) {
        MostraErro(e, QStringLiteral("Timer1 - "));
    }
}

int frmContador::escolhido() const
{
    for (int i = 0; i < 3; ++i)
        if (opt[i]->isChecked())
            return i;
    return -1;
}

void frmContador::escolhe(int i)
{
    for (int j = 0; j < 3; ++j) {
        opt[j]->setStyleSheet(j == i ? QStringLiteral("background-color: #ffff00;") : QString());
        fraOpcao[j]->setVisible(j == i);
    }
    if (usaSlides(Tipos[i])) {
        ListView1->setColumnHidden(Repeticoes, true);
    } else {
        // The column may have been hidden by an earlier choice of slides, so it is shown again
        // before both counter columns are narrowed from their opening width.
        ListView1->setColumnHidden(Repeticoes, false);
        ListView1->setColumnWidth(Contador, LarguraContador());
        ListView1->setColumnWidth(Repeticoes, LarguraContador());
    }
    LoadListview(Tipos[i]);
}

void frmContador::LoadListview(TipoContador t)
{
    try {
        LinhaInteira(ListView1);
        int posicao = 0;
        if (ListView1->topLevelItemCount() > 0) {
            QTreeWidgetItem* s = ListView1->currentItem();
            // Kept counting from 1, so that 0 can mean no current row. It has to be taken before
            // clear(), which deletes the items.
            posicao = s ? ListView1->indexOfTopLevelItem(s) + 1 : 0;
        }
        ListView1->clear();
        for (const cContadorHorario& h : m_planeador->Lista(t)) {
            auto* item = new QTreeWidgetItem(ListView1);
            const QTime fim = QTime::fromString(h.Fim(), QStringLiteral("hh:mm"));
            item->setText(Data, FormataData(h.Data()));
            item->setText(Inicio, h.Inicio());
            // A slot's end is its last minute, shown as the minute after: "10:59" appears as
            // "11:00", and "23:59" wraps to "00:00". Text that is not a time is shown unchanged.
            item->setText(Fim, fim.isValid() ? fim.addSecs(60).toString(QStringLiteral("hh:mm")) : h.Fim());
            item->setText(Contador, QString::number(h.Contador()));
            item->setText(Repeticoes, QString::number(h.ContadorRepeticoes()));
            item->setTextAlignment(Inicio, Qt::AlignHCenter | Qt::AlignVCenter);
            item->setTextAlignment(Fim, Qt::AlignHCenter | Qt::AlignVCenter);
            item->setTextAlignment(Contador, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(Repeticoes, Qt::AlignHCenter | Qt::AlignVCenter);
        }
        const int n = ListView1->topLevelItemCount();
        // The same position is selected again, not the same slot: with row 7 current and only 5
        // rows left, min(7, 5) - 1 = 4 selects the last one.
        if (posicao > 0 && n > 0) {
            QTreeWidgetItem* s = ListView1->topLevelItem(std::min(posicao, n) - 1);
            ListView1->setCurrentItem(s);
            ListView1->scrollToItem(s);
        }
    } catch (const Erro& e) {
        MostraErro(e, QStringLiteral("LoadListview "));
    }
}

void frmContador::RecarregaHorarios(TipoContador t)
{
    m_planeador->Recarrega(t);
    // A reload for reprints shows the films list, where their counts have a column of their own.
    LoadListview(usaSlides(t) ? TipoContador::Slides : TipoContador::Filmes);
}

void frmContador::confirma(int i)
{
    // read whole, as typed: a count of films or slides is a whole number (a
    // fraction is refused, never cut to another), "7abc" or "1e3" is no
    // quantity, never its leading digits; a negative count takes units back,
    // none is nothing to place
    const NumeroLido lida = LeNumeroEscrito(txtQuantidade[i]->text(), {.inteiro = true, .naoZero = true});
    const Currency valor = lida.valor;
    if (!lida.lido()) {
        MsgBox(avisoNumero(QStringLiteral("Quantidade Inválida!"), lida.leitura), {}, Icone::Erro);
        txtQuantidade[i]->setFocus();
        txtQuantidade[i]->selectAll();
        return;
    }
    // Exactly 1000 still passes.
    if (valor > Currency::fromInt(1000)) {
        MsgBox(QStringLiteral("O máximo de cada vez é 1000!"), {}, Icone::Erro);
        txtQuantidade[i]->setFocus();
        return;
    }
    // Nothing is lost here, because fractions were refused above: 12 is held as 120000
    // ten-thousandths, and 120000 / 10000 gives 12.
    const int quantidade = int(valor.wholePart());
    // Copied before the engine is called, so the closing message names the time that was booked
    // even if the timer changes the label meanwhile.
    const QString hora = lblHora[i]->text();
    Enquadramento r;
    bool falhou = false;
    try {
        r = m_planeador->EnquadraQuantidade(FormataDataBD(lblData[i]->text()), hora, quantidade, Tipos[i], false);
    } catch (const Erro& e) {
        // nothing placed, told: the schedule shown is as it was, and is not
        // read again within the action
        MostraErro(e);
        return;
    }
    // Done before the outcome is examined, so the list is already current behind the message that
    // no slot was available.
    RecarregaHorarios(Tipos[i]);
    if (!falhou && r.desfecho == Enquadramento::Desfecho::SemHorario) {
        MsgBox(QStringLiteral("Não existe horário disponível para este serviço!"), {}, Icone::Erro);
        falhou = true;
    }
    // what was not placed keeps its quantity and the last entry's line
    if (falhou)
        return;
    const int k = escolhido();
    if (k >= 0) {
        opt[k]->setFocus();
        txtQuantidade[k]->clear();
    }
    // The first nine characters of strInfo are dropped to join it to this sentence, so the
    // engine's text must keep an opening of that length.
    lblInfo->setText(QStringLiteral("O último entrou às ") + hora + QStringLiteral(" e ") + r.strInfo.mid(9));
}

void frmContador::limpa()
{
    if (!m_limpar)
        m_limpar = std::make_unique<frmContadorLimpar>(this);
    EscolhaLimpeza e;
    if (!m_limpar->ShowForm(e)) {
        // Cancelling drops the dialog and its choices, so the next call starts with a new one.
        m_limpar.reset();
        return;
    }
    bool ok;
    {
        // The inner block limits the Ampulheta to the clearing itself; it is gone before the list
        // is shown again.
        Ampulheta ampulheta;
        ok = LimpaContadores(*m_planeador, Db::main(), e);
    }
    if (!ok)
        return;
    const int k = escolhido();
    LoadListview(k == 0 || k == 1 ? TipoContador::Filmes : TipoContador::Slides);
    // After a successful clearing the old choices must not come back, so the dialog is discarded.
    m_limpar.reset();
}
