/*
 * Shows the orders waiting for a call, registers calls against one of them and maintains the
 * reasons a call can be given. The windows keep what they read in a member list and copy it into a
 * table model, so a grid row number doubles as the index into that list; the two must be refilled
 * together. Editing an order stops the list's timer, hands the row's values to a modal dialog and
 * requeries only if the dialog brings back a next call date. Reads and writes run inside `tenta`,
 * and where its false result is tested the method stops before touching the lists.
 */
#include "frames/WTelefonemas.h"
#include "common/Formatos.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/Inteiro.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "frames/Dialogo.h"
#include "janelas/LimiteTexto.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace Molduras {

namespace {
// The label starts empty and belongs to `pai`; ShowForm or the clock supplies the text later.
QLabel* rotulo(const QString& nome, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    return l;
}

// "yyyy-mm-dd" shown "dd-mm-yyyy"; anything else as it is.
QString dataEcra(const QString& d) { return d.isEmpty() ? d : FormataData(d); }

// The column of the calls' list that holds the order's total.
constexpr int ColunaTotal = 5;

// The rows of `m`, the figures of the columns `figuras` at their cells' right.
void enche(QStandardItemModel* m, const QList<QStringList>& linhas, const QList<int>& figuras = {})
{
    // removeRows keeps the column count and the header labels, which clear() would drop. With the
    // rows gone the view has no current row, so callers choose one again after filling.
    m->removeRows(0, m->rowCount());
    for (const QStringList& l : linhas) {
        QList<QStandardItem*> itens;
        for (const QString& t : l) {
            itens << new QStandardItem(t);
            // The cell is already in `itens`, so size() - 1 is its own column: with `figuras` {5},
            // the sixth cell makes the size 6 and is the one aligned right.
            if (figuras.contains(itens.size() - 1))
                itens.back()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        // The model takes ownership of the items here, and removeRows deletes them on the next
        // filling.
        m->appendRow(itens);
    }
}

// Gives the current row, or -1 when there is none, as in an empty grid. The view must already have
// its model, because the selection model comes with it.
int linhaActual(QTableView* g)
{
    const QModelIndex i = g->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}
}

// --------------------------------------------------------------------------

Mes::Mes(QWidget* parent) : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("Mes"));
    // Only the page is set. QCalendarWidget keeps a selected date of its own from the start, so
    // "no day chosen" has to live apart from it, in an invalid m_dia.
    setCurrentPage(Relogio::hoje().year(), Relogio::hoje().month());
    // clicked covers the mouse and activated covers Enter and the double click. A double click may
    // come through both, which does no harm since the same day is just stored again.
    connect(this, &QCalendarWidget::clicked, this, &Mes::escolhe);
    connect(this, &QCalendarWidget::activated, this, &Mes::escolhe);
}

// Serves the user's click and the dialog's own choice of today alike. setSelectedDate emits
// neither clicked nor activated, so this does not call itself again.
void Mes::escolhe(const QDate& d)
{
    m_dia = d;
    setSelectedDate(d);
    pinta();
}

// Forgets the chosen day but leaves the widget's own selected date where it was; code that needs
// the choice must ask dia() or temDia(), not selectedDate().
void Mes::limpa()
{
    m_dia = QDate();
    pinta();
}

// Passing a null date to setDateTextFormat drops the formats of all dates, so the day marked
// before is cleared without having to remember it. That must come before the new day is formatted,
// or the new mark would be lost too.
void Mes::pinta()
{
    // the chosen day stands out; with none, no day does
    setDateTextFormat(QDate(), QTextCharFormat());
    if (m_dia.isValid()) {
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        f.setBackground(palette().highlight());
        f.setForeground(palette().highlightedText());
        setDateTextFormat(m_dia, f);
    }
}

// --------------------------------------------------------------------------

frmTelefMoldIns::frmTelefMoldIns(QWidget* parent) : QDialog(parent)
{
    dialogoFixo(this, QStringLiteral("frmTelefMoldIns"), QStringLiteral("Histórico de Molduras"));
    lblNumero = rotulo(QStringLiteral("lblNumero"), this);
    lblData = rotulo(QStringLiteral("lblData"), this);
    lblNome = rotulo(QStringLiteral("lblNome"), this);
    lblTelefone = rotulo(QStringLiteral("lblTelefone"), this);
    lblTipoTrabalho = rotulo(QStringLiteral("lblTipoTrabalho"), this);
    lblTotal = rotulo(QStringLiteral("lblTotal"), this);
    lblNow = rotulo(QStringLiteral("lblNow"), this);
    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), this);
    DBGrid1->horizontalHeader()->setVisible(false);
    m_modeloMotivos = new QStandardItemModel(0, 1, this);
    DBGrid1->setModel(m_modeloMotivos);
    txtTexto = new QLineEdit(this);
    txtTexto->setObjectName(QStringLiteral("txtTexto"));
    Mes1 = new Mes(this);
    cmdRegistar = botao(QStringLiteral("cmdRegistar"), QStringLiteral("&Registar"), this);
    dbgFeriados = grelhaLeitura(QStringLiteral("dbgFeriados"), this);
    m_modeloNotas = new QStandardItemModel(0, 3, this);
    m_modeloNotas->setHorizontalHeaderLabels({QStringLiteral("Descricao"), QStringLiteral("Data"), QStringLiteral("Hora")});
    dbgFeriados->setModel(m_modeloNotas);
    cmdEliminar = botao(QStringLiteral("cmdEliminar"), QStringLiteral("&Eliminar"), this);
    cmdImprimir = botao(QStringLiteral("cmdImprimir"), QStringLiteral("&Imprimir"), this);
    cmdFechar = botao(QStringLiteral("cmdFechar"), QStringLiteral("&Fechar  (&5 )"), this);

    auto* g = new QGridLayout(this);
    const QStringList titulos = {QStringLiteral("Número :"), QStringLiteral("Nome :"), QStringLiteral("Telefone :"),
                                 QStringLiteral("Tipo de Trabalho :"), QStringLiteral("Total :")};
    const QList<QLabel*> valores = {lblNumero, lblNome, lblTelefone, lblTipoTrabalho, lblTotal};
    // Titles and value labels pair up by position, so both lists need the same length and order: i
    // = 1 puts "Nome :" beside lblNome.
    for (int i = 0; i < titulos.size(); ++i) {
        g->addWidget(new QLabel(titulos[i], this), i, 0);
        g->addWidget(valores[i], i, 1);
    }
    g->addWidget(lblData, 0, 2);
    g->addWidget(lblNow, 0, 3);
    g->addWidget(DBGrid1, 5, 0, 1, 2);
    auto* direita = new QVBoxLayout;
    direita->addWidget(txtTexto);
    direita->addWidget(new QLabel(QStringLiteral("Data Prevista para entrega :"), this));
    direita->addWidget(Mes1);
    direita->addWidget(cmdRegistar);
    g->addLayout(direita, 5, 2, 1, 2);
    g->addWidget(dbgFeriados, 6, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* b : {cmdEliminar, cmdImprimir, cmdFechar})
        botoes->addWidget(b);
    g->addLayout(botoes, 7, 0, 1, 4);

    // Each widget is linked to the one before it, so the order of this list is the Tab order; a
    // new control has to be inserted at its place here.
    const QList<QWidget*> ordem = {DBGrid1, txtTexto, Mes1, cmdRegistar, dbgFeriados, cmdEliminar, cmdImprimir, cmdFechar};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    FiltraTeclas(this);

    // The user is looked at once, while the dialog is being built. Blanks around the name are
    // ignored, but upper and lower case count.
    cmdEliminar->setEnabled(sessao().NomeUtilizador.trimmed() == QLatin1String("SUPERVISOR"));
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    const auto relogio = [this] {
        lblNow->setText(FormataData(Relogio::hoje()) + QStringLiteral(" - ") + Relogio::horaMinuto());
    };
    connect(Timer1, &QTimer::timeout, this, relogio);
    // Run once by hand so that the clock is not blank during the first second, before the timer's
    // first tick.
    relogio();
    Timer1->start();

    // This is the only filling of m_motivos and its grid in this dialog, which is why registar can
    // use the grid row as an index without checking the upper bound.
    tenta([this] { m_motivos = motivos(); });
    QList<QStringList> linhas;
    for (const Motivo& m : m_motivos)
        linhas << QStringList{m.descricao};
    enche(m_modeloMotivos, linhas);
    // With the first reason current, registering works at once without typing a text or choosing a
    // row.
    if (!m_motivos.isEmpty())
        DBGrid1->setCurrentIndex(m_modeloMotivos->index(0, 0));

    // a free text needs a day picked by hand
    connect(txtTexto, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited comes from typing, not from setText. Each edit that leaves some text clears
        // the day again, so the day has to be picked after the text is finished.
        if (!t.isEmpty()) {
            Mes1->setEnabled(true);
            Mes1->limpa();
        }
    });
    // Needed for eventFilter to see the focus leaving the field.
    txtTexto->installEventFilter(this);
    connect(cmdRegistar, &QPushButton::clicked, this, &frmTelefMoldIns::registar);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmTelefMoldIns::eliminar);
    connect(cmdImprimir, &QPushButton::clicked, this, &frmTelefMoldIns::imprimir);
    connect(cmdFechar, &QPushButton::clicked, this, &QDialog::accept);
    CentraForm(this);
}

// Leaving the text field settles the day. A blank text, spaces included, takes today and locks the
// calendar; any other text unlocks it and clears the day, so going back into the field and out
// again means picking the day once more.
bool frmTelefMoldIns::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtTexto && e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e))) {
        if (txtTexto->text().trimmed().isEmpty()) {
            Mes1->escolhe(Relogio::hoje());
            Mes1->setEnabled(false);
            // Deferred to the event loop because the focus is still changing hands during
            // FocusOut; set directly, it could be overridden by the widget that is receiving it.
            // With the button as context, the call is dropped if the button is gone by then.
            QTimer::singleShot(0, cmdRegistar, [this] { cmdRegistar->setFocus(Qt::OtherFocusReason); });
        } else {
            Mes1->setEnabled(true);
            Mes1->limpa();
        }
    }
    return QDialog::eventFilter(o, e);
}

// Blocks in exec() until the dialog closes; the caller reads registada() afterwards.
void frmTelefMoldIns::ShowForm(qint64 numero, const QString& data, const QString& tipoTrabalho, const QString& nome,
                               const QString& telefone, Currency total)
{
    // Set before carregaNotas, which reads the notes by this number; registar later writes under
    // it as well.
    m_numero = numero;
    lblNumero->setText(QString::number(numero));
    lblData->setText(dataEcra(data));
    lblTipoTrabalho->setText(tipoTrabalho);
    lblNome->setText(nome);
    lblTelefone->setText(telefone);
    lblTotal->setText(FiguraGrelha(total, 2) + QStringLiteral(" €"));
    carregaNotas();
    DBGrid1->setFocus(Qt::OtherFocusReason);
    exec();
}

void frmTelefMoldIns::carregaNotas()
{
    // The result is not tested: the grid is rebuilt from whatever m_notas holds after the attempt.
    tenta([this] { m_notas = notasMoldura(m_numero); });
    QList<QStringList> linhas;
    // The `insistencia` of a note is left out of the grid and appears only in the printed history.
    for (const Nota& n : m_notas)
        linhas << QStringList{n.descricao, dataEcra(n.data), n.hora};
    enche(m_modeloNotas, linhas);
    if (!m_notas.isEmpty())
        dbgFeriados->setCurrentIndex(m_modeloNotas->index(0, 0));
}

// Text and days come from one of two places: with a blank field, from the current reason in the
// grid; with a typed text, from the field and the default number of days. The dialog closes only
// after a successful registration; on a refusal it stays open with the input intact.
void frmTelefMoldIns::registar()
{
    QString texto = txtTexto->text();
    int dias = 0;
    if (texto.trimmed().isEmpty()) {
        const int r = linhaActual(DBGrid1);
        if (r < 0) {
            MsgBox(QStringLiteral("Não existe nenhum Motivo para Seleccionar !"));
            return;
        }
        texto = m_motivos[r].descricao;
        // The days of a reason are kept as text; toInt gives 0 when that text is blank or not a
        // number, while " 7 " gives 7.
        dias = m_motivos[r].dias.trimmed().toInt();
    } else {
        // Two outcomes are kept apart: a read that failed ends the method through `tenta`, while a
        // read that worked but found no default leaves the optional empty and gets its own
        // message.
        std::optional<int> omissao;
        if (!tenta([&] { omissao = DiasPorDefeito(); }))
            return;
        if (!omissao) {
            MsgBox(QStringLiteral("Não existe o Motivo por defeito (sem descrição) !"));
            return;
        }
        dias = *omissao;
    }
    // A refusal is not a failure of `tenta`: it comes back as an invalid date with the reason in
    // `recusa`. The day passed may itself be invalid when none was picked in the calendar.
    QString recusa;
    QDate proxima;
    if (!tenta([&] { proxima = RegistaTelefonema(m_numero, texto, dias, Mes1->dia(), &recusa); }))
        return;
    if (!proxima.isValid()) {
        MsgBox(recusa, {}, Icone::Erro);
        // After a blank text the calendar is locked and cannot take the focus, so it is offered
        // only when the user can change the day.
        if (Mes1->isEnabled())
            Mes1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Stored before the dialog closes, because this date is what tells the orders' list to
    // requery.
    m_registada = proxima;
    carregaNotas();
    // Goes through the button's own connection to accept(), which ends the exec() in ShowForm.
    cmdFechar->click();
}

void frmTelefMoldIns::eliminar()
{
    const int r = linhaActual(dbgFeriados);
    // The row is an index into m_notas, so it is checked before the question is asked.
    if (m_notas.isEmpty() || r < 0)
        return;
    if (!Confirma({QStringLiteral("Eliminação"), QStringLiteral("Confirma a Eliminação do Registo ?"),
                   QStringLiteral("Confi&rma")}))
        return;
    if (!tenta([&] { eliminaNota(m_notas[r].id); }))
        return;
    // Read again instead of removing the row by hand, so list and grid show what is stored.
    carregaNotas();
}

void frmTelefMoldIns::imprimir()
{
    if (m_notas.isEmpty()) {
        MsgBox(QStringLiteral("Não Registos Para Imprimir !"), {}, Icone::Erro);
        return;
    }
    ImpHistTelef();
}

// Prints the heading of a page and returns the height of its first note: 48, just under the
// caption box that ends at 46. It leaves the session's font bold at size 12, so the caller must
// set the body font after each call.
int frmTelefMoldIns::CabHistTelef(int pagina)
{
    constexpr int P = Destino::Impressora;
    sessao().LetraNegrito = true;
    sessao().TamanhoLetra = 12;
    ImpTexto(P, 5, 20, QStringLiteral("ENCOMENDA DE MOLDURA N.º:  ") + lblNumero->text() + QStringLiteral("  -  ") + lblData->text());
    ImpTexto(P, 10, 20, QStringLiteral("CLIENTE:  ") + lblNome->text());
    ImpTexto(P, 15, 20, QStringLiteral("TELEFONE:  ") + lblTelefone->text());
    ImpTexto(P, 20, 20, QStringLiteral("TIPO DE TRABALHO:  ") + lblTipoTrabalho->text());
    ImpTexto(P, 25, 20, QStringLiteral("VALOR :") + lblTotal->text().trimmed());
    ImpTexto(P, 25, 170, QStringLiteral("Pag. :") + QString::number(pagina));
    ImpCaixa(P, 0, 10, 33, 190, 2);
    // The captions stand at 20, 50, 70 and 100, the same positions ImpHistTelef uses for the note
    // fields; move them together.
    ImpTexto(P, 40, 20, QStringLiteral("DATA"));
    ImpTexto(P, 40, 50, QStringLiteral("HORA"));
    ImpTexto(P, 40, 70, QStringLiteral("INSIST."));
    ImpTexto(P, 40, 100, QStringLiteral("DESCRIÇÃO"));
    ImpCaixa(P, 38, 10, 46, 190, 2);
    return 48;
}

// Prints the notes already loaded, in their list order, without reading them again; ShowForm must
// have filled the labels and m_notas first.
void frmTelefMoldIns::ImpHistTelef()
{
    constexpr int P = Destino::Impressora;
    InicioImpressao(P, false);
    int pagina = 1;
    int y = CabHistTelef(pagina);
    sessao().LetraNegrito = false;
    sessao().TamanhoLetra = 11;
    int conta = 0;
    for (const Nota& n : m_notas) {
        // A page takes 18 notes: the first at 48 and the eighteenth at 48 + 17 × 5 = 133. The
        // nineteenth finds `conta` at 18 and starts a page, so 40 notes make pages of 18, 18 and
        // 4.
        if (conta > 17) {
            if (!NovaPagina(P))
                return;
            y = CabHistTelef(++pagina);
            conta = 0;
            // The heading has just switched the shared font to bold 12, so the body font is set
            // again for the new page.
            sessao().LetraNegrito = false;
            sessao().TamanhoLetra = 11;
        }
        ImpTexto(P, y, 20, n.data);
        ImpTexto(P, y, 50, n.hora);
        ImpTexto(P, y, 70, n.insistencia);
        ImpTexto(P, y, 100, n.descricao);
        ++conta;
        y += 5;
    }
    FimImpressao(P);
}

// --------------------------------------------------------------------------

frmTelefMold::frmTelefMold(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("frmTelefMold"));
    setWindowTitle(QStringLiteral("Histórico de Talões de Molduras"));
    setLugar(Lugar::Canto);
    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), this);
    m_modelo = new QStandardItemModel(0, 7, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Numero"), QStringLiteral("Data"), QStringLiteral("Nome do Cliente"),
                                         QStringLiteral("Telefone"), QStringLiteral("Tipo de Trabalho"),
                                         QStringLiteral("TOTAL"), QStringLiteral("Insistência")});
    // The caption is aligned like the figures that `enche` puts in this column.
    m_modelo->horizontalHeaderItem(ColunaTotal)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBGrid1->setModel(m_modelo);
    // One sample text per column, in the order of the header labels.
    ajustaColunas(DBGrid1, {QStringLiteral("0000000"), QStringLiteral("00-00-0000"), QString(30, QLatin1Char('N')),
                            QString(15, QLatin1Char('0')), QString(20, QLatin1Char('N')),
                            amostraFormato(QStringLiteral("###,##0.00"), true), QStringLiteral("00-00-0000")});
    optDia = new QRadioButton(QStringLiteral("Listagem do Dia"), this);
    optDia->setObjectName(QStringLiteral("optDia"));
    // Must be set before the refresca at the end of the constructor, which reads the option to
    // choose the list.
    optDia->setChecked(true);
    optCompleto = new QRadioButton(QStringLiteral("Listagem Completa"), this);
    optCompleto->setObjectName(QStringLiteral("optCompleto"));
    cmdEditar = botao(QStringLiteral("cmdEditar"), QStringLiteral("Editar"), this);
    cmdRefresh = botao(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"), this);
    cmdFechar = botao(QStringLiteral("cmdFechar"), QStringLiteral("Fechar ( &5 )"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DBGrid1, 1);
    auto* h = new QHBoxLayout;
    h->addWidget(optDia);
    h->addWidget(optCompleto);
    h->addStretch();
    for (QPushButton* b : {cmdEditar, cmdRefresh, cmdFechar})
        h->addWidget(b);
    v->addLayout(h);
    FiltraTeclas(this);

    Timer1 = new QTimer(this);
    // In milliseconds, so the list is requeried about every 65.5 seconds.
    Timer1->setInterval(65535);
    connect(Timer1, &QTimer::timeout, this, &frmTelefMold::refresca);
    // clicked rather than toggled: a change of option toggles both buttons and would query twice.
    // Clicking the option already chosen also requeries.
    connect(optDia, &QRadioButton::clicked, this, &frmTelefMold::refresca);
    connect(optCompleto, &QRadioButton::clicked, this, &frmTelefMold::refresca);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmTelefMold::refresca);
    connect(cmdEditar, &QPushButton::clicked, this, &frmTelefMold::editar);
    connect(DBGrid1, &QTableView::doubleClicked, this, &frmTelefMold::editar);
    connect(cmdFechar, &QPushButton::clicked, this, [this] { fecha(); });
    refresca();
    Timer1->start();
}

// The date is asked for on each run, so a window left open overnight lists the new day. Refilling
// puts the current row back on the first order, also when the timer is what called.
void frmTelefMold::refresca()
{
    tenta([this] { m_linhas = ListaTelefonemas(optCompleto->isChecked(), Relogio::hoje()); });
    QList<QStringList> linhas;
    for (const PorTelefonar& p : m_linhas)
        linhas << QStringList{QString::number(p.numero),
                              dataEcra(p.data),
                              p.nomecli,
                              p.telefonecli,
                              p.tipotrabalho,
                              FiguraGrelha(p.total, 2),
                              dataEcra(p.insistencia)};
    // Only the total is a figure to align; the number and the dates stay on the left.
    enche(m_modelo, linhas, {ColunaTotal});
    if (!m_linhas.isEmpty())
        DBGrid1->setCurrentIndex(m_modelo->index(0, 0));
}

// Works on the current row, whether it came from the button or from a double click, whose index is
// ignored.
void frmTelefMold::editar()
{
    const int r = linhaActual(DBGrid1);
    // an empty list: nothing to open
    if (r < 0 || r >= m_linhas.size())
        return;
    // A copy, so the values handed to the dialog do not depend on m_linhas, which refresca
    // replaces.
    const PorTelefonar p = m_linhas[r];
    // The modal dialog runs its own event loop, in which the timer would go on firing, requerying
    // the list and moving the current row behind the dialog.
    Timer1->stop();
    {
        // The inner block destroys the dialog before the focus goes back to the grid and the timer
        // restarts.
        frmTelefMoldIns d(this);
        d.ShowForm(p.numero, p.data, p.tipotrabalho, p.nomecli, p.telefonecli, p.total);
        if (d.registada().isValid())
            refresca();
    }
    DBGrid1->setFocus(Qt::OtherFocusReason);
    // start() begins a full interval again, so no automatic requery follows right after the dialog
    // closes.
    Timer1->start();
}

// --------------------------------------------------------------------------

frmConfiguraTelefMoldIns::frmConfiguraTelefMoldIns(QWidget* parent) : QDialog(parent)
{
    dialogoFixo(this, QStringLiteral("frmConfiguraTelefMoldIns"), QStringLiteral("Configuração dos Descritivos"));
    // Closing by the window's button ends in reject(), the same as "&Cancelar".
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    txtDescricao = new QLineEdit(this);
    txtDescricao->setObjectName(QStringLiteral("txtDescricao"));
    Tabelas::limitaDigitacao(txtDescricao, 50);
    eintDias = new Inteiro(this);
    eintDias->setObjectName(QStringLiteral("eintDias"));
    // The same range as the clamp in ShowForm; change both together.
    eintDias->setMinimo(0);
    eintDias->setMaximo(32000);
    cmdOK = botao(QStringLiteral("cmdOK"), QStringLiteral("&OK"), this);
    cmdCancelar = botao(QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), this);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Descrição :"), this), 0, 0);
    g->addWidget(txtDescricao, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Dias :"), this), 1, 0);
    g->addWidget(eintDias, 1, 1);
    auto* h = new QHBoxLayout;
    h->addWidget(cmdOK);
    h->addWidget(cmdCancelar);
    g->addLayout(h, 2, 0, 1, 2);
    for (QWidget* w : {static_cast<QWidget*>(txtDescricao), static_cast<QWidget*>(eintDias),
                       static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancelar)})
        setTag(w, QStringLiteral("1"));
    // Esc in the description is discarded
    txtDescricao->installEventFilter(this);
    FiltraTeclas(this);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    CentraForm(this);
}

bool frmConfiguraTelefMoldIns::eventFilter(QObject* o, QEvent* e)
{
    // Returning true consumes the key. Otherwise the line edit would let Esc through to the
    // QDialog, which would close as cancelled.
    if (o == txtDescricao && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        return true;
    // Deferred because a mouse click gives the focus first and handles the press afterwards, which
    // would place the cursor and undo the selection.
    if (o == txtDescricao && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtDescricao, [this] { txtDescricao->selectAll(); });
    return QDialog::eventFilter(o, e);
}

// Both arguments are overwritten even when the dialog is cancelled, so callers pass local copies
// and use them only when the result is true.
bool frmConfiguraTelefMoldIns::ShowForm(int& dias, QString& descricao)
{
    eintDias->setValor(Currency::fromInt(dias));
    txtDescricao->setText(descricao);
    const bool ok = exec() == QDialog::Accepted;
    // Limited while still 64 bits wide, before narrowing to int: 40000 would come back as 32000
    // and -3 as 0.
    dias = int(std::clamp<int64_t>(eintDias->valor().wholePart(), 0, 32000));
    descricao = txtDescricao->text();
    return ok;
}

// --------------------------------------------------------------------------

frmConfiguraTelefMold::frmConfiguraTelefMold(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("frmConfiguraTelefMold"));
    setWindowTitle(QStringLiteral("Configuração do Histórico de Molduras"));
    setLugar(Lugar::Canto);
    dbgFeriados = grelhaLeitura(QStringLiteral("dbgFeriados"), this);
    m_modelo = new QStandardItemModel(0, 2, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Dias")});
    dbgFeriados->setModel(m_modelo);
    ajustaColunas(dbgFeriados, {QString(40, QLatin1Char('N')), QStringLiteral("00000")});
    cmdAdicionar = botao(QStringLiteral("cmdAdicionar"), QStringLiteral("&Adicionar"), this);
    cmdAlterar = botao(QStringLiteral("cmdAlterar"), QStringLiteral("A&lterar"), this);
    cmdEliminar = botao(QStringLiteral("cmdEliminar"), QStringLiteral("&Eliminar"), this);
    cmdRefresh = botao(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"), this);
    cmdFechar = botao(QStringLiteral("cmdFechar"), QStringLiteral("&Fechar"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(dbgFeriados, 1);
    auto* h = new QHBoxLayout;
    for (QPushButton* b : {cmdAdicionar, cmdAlterar, cmdEliminar, cmdRefresh, cmdFechar}) {
        h->addWidget(b);
        setTag(b, QStringLiteral("1"));
    }
    setTag(dbgFeriados, QStringLiteral("1"));
    v->addLayout(h);
    FiltraTeclas(this);
    // A fresh dialog for each request, so nothing typed in a cancelled one is carried over to the
    // next.
    pedeMotivo = [this](int& dias, QString& descricao) {
        frmConfiguraTelefMoldIns d(this);
        return d.ShowForm(dias, descricao);
    };
    connect(cmdAdicionar, &QPushButton::clicked, this, &frmConfiguraTelefMold::adicionar);
    connect(cmdAlterar, &QPushButton::clicked, this, &frmConfiguraTelefMold::alterar);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmConfiguraTelefMold::eliminar);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmConfiguraTelefMold::refresca);
    connect(cmdFechar, &QPushButton::clicked, this, [this] { fecha(); });
    refresca();
}

void frmConfiguraTelefMold::refresca()
{
    tenta([this] { m_motivos = motivos(true); });
    mostra();
}

// Rebuilds the grid from m_motivos without reading the store, and makes the first row current; a
// caller that wants another row has to set it afterwards.
void frmConfiguraTelefMold::mostra()
{
    QList<QStringList> linhas;
    for (const Motivo& m : m_motivos)
        linhas << QStringList{m.descricao, m.dias};
    enche(m_modelo, linhas);
    if (!m_motivos.isEmpty())
        dbgFeriados->setCurrentIndex(m_modelo->index(0, 0));
}

void frmConfiguraTelefMold::adicionar()
{
    int dias = 0;
    QString descricao;
    if (!pedeMotivo(dias, descricao))
        return;
    // The id given by the store is kept with the new entry, so that it can be altered or deleted
    // without a refresh. If storing fails, the list stays as it was.
    qint64 id = 0;
    if (!tenta([&] { id = adicionaMotivo(descricao, dias); }))
        return;
    // listed at the end until "&Refresh"
    m_motivos.append({id, descricao, textoDias(dias)});
    mostra();
}

// The store is changed first and the entry in memory only once that worked, so the grid does not
// show a change that was not saved.
void frmConfiguraTelefMold::alterar()
{
    const int r = linhaActual(dbgFeriados);
    if (r < 0 || r >= m_motivos.size())
        return;
    // Copies, since the dialog writes into them even on cancel and the entry must then stay
    // untouched.
    int dias = m_motivos[r].dias.trimmed().toInt();
    QString descricao = m_motivos[r].descricao;
    if (!pedeMotivo(dias, descricao))
        return;
    if (!tenta([&] { alteraMotivo(m_motivos[r].id, descricao, dias); }))
        return;
    m_motivos[r].descricao = descricao;
    m_motivos[r].dias = textoDias(dias);
    mostra();
    // mostra has moved the current row to the first, so the altered one is made current again; its
    // position has not changed.
    dbgFeriados->setCurrentIndex(m_modelo->index(r, 0));
}

void frmConfiguraTelefMold::eliminar()
{
    const int r = linhaActual(dbgFeriados);
    if (r < 0 || r >= m_motivos.size())
        return;
    // The id has to be read before removeAt, after which `r` would point at the following entry or
    // past the end.
    if (!tenta([&] { eliminaMotivo(m_motivos[r].id); }))
        return;
    m_motivos.removeAt(r);
    // The rows after the deleted one have moved up by one, so the grid is rebuilt to keep row and
    // index equal. Once the last reason is gone there is no current row, and this method and
    // alterar return at once.
    mostra();
}

}
