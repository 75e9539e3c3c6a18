/*
 * Lists the frame orders with their situation, and from there searches, prints and removes them or
 * opens their lines for editing; a separate window runs the stock check over the orders. In
 * WMoldSit each filter becomes a ConsultaSit given to mostra, which keeps it in m_consulta, and
 * both the reload after a removal and the printed listing start from that kept query. The grid's
 * rows arrive in pages through DMolduras, so a search has to fetch further pages itself. WContMold
 * writes changed lines back row by row, as the user leaves them or closes the dialog.
 */
#include "frames/WMoldSit.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/Janelas.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/PaginaModel.h"
#include "common/SelOpta.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "frames/Dialogo.h"
#include "frames/Molduras.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "common/GrelhaPaginada.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace Molduras {

namespace {
// Positions in the grid's model, in the order of the headings set in the WMoldSit constructor. The
// jump to 15 passes over the invoice's type (12), its number (13) and ProdFab (14), which the code
// does not address by name. A column added to the query must be added to the headings and here at
// the same place.
enum Coluna { CNumero, CSituacao, CData, CNome, CTelefone, CTipo, CTotal, CEntrega, COrcaComp, COrcaLarg, CEncComp,
              CEncLarg, CFacturado = 15 };

// Only the first ten characters are read, so a time after the date is dropped: "2024-03-05
// 10:30:00" gives "05-03-24". Text that is not an ISO date comes back whole, and an empty one
// stays empty.
QString dataCurta(const QString& d)
{
    const QDate q = QDate::fromString(d.left(10), Qt::ISODate);
    return q.isValid() ? q.toString(QStringLiteral("dd-MM-yy")) : d;
}

// The grid's form of the date, with a four-digit year: "2024-03-05" gives "05-03-2024". It takes
// the raw variant because the model calls it as a column format; what cannot be read as a date is
// shown as it came.
QString dataLonga(const QVariant& v)
{
    const QDate q = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return q.isValid() ? q.toString(QStringLiteral("dd-MM-yyyy")) : v.toString();
}

// The widest value of each column of the orders' grid: the number's seven
// places, a date, a name, a telephone's fifteen, the total with its sign, a
// measure, the invoice's type and number, the product's code.
QStringList amostrasMolduras()
{
    // Fifteen samples follow, for columns 0 to 14 in order. Column 15, facturado, has none because
    // mostra hides it.
    const QString data = QStringLiteral("00-00-0000");
    const QString medida = QStringLiteral("0000.00");
    return {QStringLiteral("0000000"),
            QStringLiteral("N"),
            data,
            amostraNome(),
            QString(15, QLatin1Char('0')),
            amostraNome(),
            amostraFormato(QStringLiteral("###,##0.00"), true),
            data,
            medida,
            medida,
            medida,
            medida,
            QStringLiteral("NNN"),
            QStringLiteral("0000000000"),
            amostraProduto()};
}

// The letter size is kept in the session, not in the listing, and stays until the next call.
// Header and rows therefore set 8 just before their small texts and put 10 back afterwards.
void tamanho(double t) { sessao().TamanhoLetra = t; }

// The listing's page heading; the rows are written by ImpLisMoldSit through the base class.
class ListaMoldSit : public ListingFrame {
public:
    using ListingFrame::ListingFrame;
    // The first number of each ImpTexto is the height on the page and the second the place across.
    // The headings at 0, 25, 45, 65 and 185 must match the places ImpLisMoldSit uses for its
    // texts, and the last rule at 45 must stay above its firstLine of 50.
    void header(int page) override
    {
        const int d = destino();
        tamanho(10);
        ImpTexto(d, 0, 90, QStringLiteral("K O R A   7"));
        ImpTexto(d, 10, 58, QStringLiteral("--------->  Listagem de Molduras  <--------"));
        ImpTexto(d, 30, 5, QStringLiteral("Data de Emissão :") + FormataData(Relogio::hoje()));
        ImpTexto(d, 30, 150, QStringLiteral("Página:"));
        ImpTexto(d, 30, 170, QString::number(page));
        ImpTexto(d, 35, 0, QString(180, QLatin1Char('-')));
        tamanho(8);
        ImpTexto(d, 40, 0, QStringLiteral("Data"));
        ImpTexto(d, 40, 25, QStringLiteral("Entrega"));
        ImpTexto(d, 40, 45, QStringLiteral("Numero"));
        ImpTexto(d, 40, 65, QStringLiteral("Cliente"));
        ImpTexto(d, 40, 185, QStringLiteral("Situação"));
        tamanho(10);
        ImpTexto(d, 45, 0, QString(180, QLatin1Char('-')));
    }
};
}

// Runs the query again instead of reading the grid, so orders the grid has not fetched yet are
// printed too. `desde` is the grid's current row as imprimir passes it, and the listing starts
// from there.
void ImpLisMoldSit(int destino, const ConsultaSit& c, int desde)
{
    ListingRows rows(c.sql + QLatin1Char(' ') + c.ordem, c.binds);
    ListaMoldSit f(destino);
    f.firstLine = 50;
    f.depth = 132;  // 21 orders a page, at y 50 to 130
    if (!f.begin())
        return;
    while (rows.next()) {
        // Skipped orders are dropped before line() is asked for room, so they leave no gap on the
        // first page.
        if (rows.position() <= desde)
            continue;
        // A refusal here ends the rows but not the function: finish() still closes the listing
        // that begin() opened.
        if (!f.line())
            break;
        const bool facturado = rows.value(QStringLiteral("facturado")).toInt() != 0;
        tamanho(10);
        f.text(0, dataCurta(rows.text(rows.column(QStringLiteral("data")))));
        f.text(25, dataCurta(rows.text(rows.column(QStringLiteral("dataentrega")))));
        f.text(45, rows.text(rows.column(QStringLiteral("numero"))));
        tamanho(8);
        // The name is cut at 55 characters to leave room for the telephone before the situation at
        // 185. An order without a telephone prints empty brackets.
        f.text(65, rows.text(rows.column(QStringLiteral("nomecli"))).left(55) + QLatin1Char('(')
                       + rows.text(rows.column(QStringLiteral("telefonecli"))).trimmed() + QLatin1Char(')'));
        f.text(185, NomeSituacao(rows.text(rows.column(QStringLiteral("situacao"))), facturado));
        tamanho(10);
        f.advance();
    }
    f.finish();
}

// --------------------------------------------------------------------------

WContMold::WContMold(qint64 numero, QWidget* parent) : QDialog(parent)
{
    dialogoFixo(this, QStringLiteral("WContMold"), QStringLiteral("Conteudo da Moldura"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_modelo = new QStandardItemModel(0, 5, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Aguarda"), QStringLiteral("Produto"), QStringLiteral("Pdescricao"),
                                         QStringLiteral("TipoCalc"), QStringLiteral("Obs")});
    DBGrid1->setModel(m_modelo);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Fechar"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(DBGrid1);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Command1);
    v->addLayout(h);
    // Each record number goes into m_records at the same index as its row in the model, and grava
    // relies on that match to find the record to update. Rows must therefore not be sorted,
    // inserted or removed in the model alone. If the read fails, the rows got so far stay.
    tenta([&] {
        QSqlQuery q = db().exec(QStringLiteral("select record, coalesce(aguarda, 0), produto, pdescricao, tipocalc, obs "
                                               "from moldlin where numero = ? order by record"),
                                {numero});
        while (db().next(q)) {
            m_records << q.value(0).toLongLong();
            auto* aguarda = new QStandardItem(q.value(1).toInt() != 0 ? QStringLiteral("Yes") : QStringLiteral("No"));
            aguarda->setCheckable(true);
            aguarda->setCheckState(q.value(1).toInt() != 0 ? Qt::Checked : Qt::Unchecked);
            m_modelo->appendRow({aguarda, new QStandardItem(q.value(2).toString()), new QStandardItem(q.value(3).toString()),
                                 new QStandardItem(q.value(4).toString()), new QStandardItem(q.value(5).toString())});
        }
    });
    ajustaColunas(DBGrid1, {QStringLiteral("Aguarda"), QString(15, QLatin1Char('0')), QString(30, QLatin1Char('N')),
                            QStringLiteral("TipoCalc"), QString(20, QLatin1Char('N'))});
    // Connected after the rows are loaded, so filling the grid marks none of them as changed.
    // Setting the text raises itemChanged a second time; the comparison stops it there, since the
    // text then agrees with the tick.
    connect(m_modelo, &QStandardItemModel::itemChanged, this, [this](QStandardItem* i) {
        if (i->column() == 0) {
            const QString t = i->checkState() == Qt::Checked ? QStringLiteral("Yes") : QStringLiteral("No");
            if (i->text() != t)
                i->setText(t);
        }
        m_mudadas.insert(i->row());
    });
    // Moving to another row stores the one left behind, while moving between cells of the same row
    // stores nothing yet.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& antes) {
                if (antes.isValid())
                    grava(antes.row());
            });
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    CentraForm(this);
}

// Stores one row if it was changed, and returns at once otherwise, so the row change and done may
// both call it for the same row. The five columns are written together, whichever of them was
// edited.
void WContMold::grava(int linha)
{
    if (!m_mudadas.contains(linha))
        return;
    m_mudadas.remove(linha);
    const auto t = [this, linha](int c) { return m_modelo->item(linha, c)->text(); };
    const bool aguarda = m_modelo->item(linha, 0)->checkState() == Qt::Checked;
    tenta([&] {
        // A ticked Aguarda is stored as -1 and an unticked one as 0; the loading query takes any
        // value other than 0 as ticked and a null as unticked.
        db().exec(QStringLiteral("update moldlin set aguarda = ?, produto = ?, pdescricao = ?, tipocalc = ?, obs = ? "
                                 "where record = ?"),
                  {aguarda ? -1 : 0, t(1), t(2), t(3), t(4), m_records.at(linha)});
    });
}

// Accepting, rejecting and closing a QDialog all pass through done, so edits are stored however
// the dialog is left, Escape included.
void WContMold::done(int r)
{
    // leaving the row commits an open cell editor and stores the row
    DBGrid1->setCurrentIndex(QModelIndex());
    // Goes over a copy, because grava removes the row from m_mudadas while the loop runs.
    for (int linha : QList<int>(m_mudadas.begin(), m_mudadas.end()))
        grava(linha);
    QDialog::done(r);
}

// --------------------------------------------------------------------------

WMoldSit::WMoldSit(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("WMoldSit"));
    setWindowTitle(QStringLiteral("Situação de Molduras"));
    setLugar(Lugar::Maximizada);
    setActivacao(Activacao::ACadaEAgora);

    Numero = new Valor(this);
    Numero->setObjectName(QStringLiteral("Numero"));
    Numero->setComprimento(7);
    Numero->setDecimais(0);
    Numero->setSepMilhares(QString());
    Nome = new QLineEdit(this);
    Nome->setObjectName(QStringLiteral("Nome"));
    Nome->setFont(QFont(QStringLiteral("Courier New")));
    Nome->installEventFilter(this);
    Pesquisar = botao(QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisar"), this);
    ExcFac = new QCheckBox(QStringLiteral("Excluir os Serviços Facturados"), this);
    ExcFac->setObjectName(QStringLiteral("ExcFac"));
    Exc = botao(QStringLiteral("Exc"), QStringLiteral("Excluir"), this);
    Exclui = new QCheckBox(QStringLiteral("Excluir"), this);
    Exclui->setObjectName(QStringLiteral("Exclui"));
    Situacao = new SelOpta(this);
    Situacao->setObjectName(QStringLiteral("Situacao"));
    // Each entry is a key, a colon and its label; excluir passes on the chosen key, not the label.
    Situacao->setLista(QStringLiteral("P:Serviços Prontos;A:Aguarda Material;F:Molduras Fabricadas;N:Não Efectuadas;"));
    VerTodos = botao(QStringLiteral("VerTodos"), QStringLiteral("Ver só (Fabrico)"), this);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Conteúdo"), this);
    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("Eliminar Talão"), this);
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancelar ( &5 )"), this);
    // Both stay hidden until activada finds a supervisor in the session.
    VerTodos->setVisible(false);
    Eliminar->setVisible(false);

    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), this);
    DMolduras = new PaginaModel(this);
    DMolduras->setCabecalhos({QStringLiteral("Numero"), QStringLiteral("Sit"), QStringLiteral("Data"),
                              QStringLiteral("Nome do Cliente"), QStringLiteral("Telefone"), QStringLiteral("Tipo de Trabalho"),
                              QStringLiteral("TOTAL"), QStringLiteral("Data Entrega"), QStringLiteral("O. Comp"),
                              QStringLiteral("O. Larg"), QStringLiteral("E. Comp"), QStringLiteral("E. Larg"),
                              QStringLiteral("Tipo (Fact)"), QStringLiteral("Num. (Fact)"), QStringLiteral("ProdFab"),
                              QStringLiteral("facturado")});
    DMolduras->setFormato(CData, dataLonga);
    DMolduras->setFormato(CEntrega, dataLonga);
    // the total, and the measures of the budget and of the order
    for (int c : {int(CTotal), int(COrcaComp), int(COrcaLarg), int(CEncComp), int(CEncLarg)})
        DMolduras->setFigura(c, 2);
    DBGrid1->setModel(DMolduras);
    ligaListaPaginada(DBGrid1, DMolduras);
    cabecalhosInteiros(DBGrid1, amostrasMolduras());
    DBGrid1->installEventFilter(this);
    auto* label1 = new QLabel(QStringLiteral("Listagem de &Molduras"), this);
    label1->setBuddy(DBGrid1);

    auto* topo = new QHBoxLayout;
    topo->addWidget(moldura(QStringLiteral("Número"), Numero, this));
    topo->addWidget(moldura(QStringLiteral("Nome do Cliente"), Nome, this), 1);
    topo->addWidget(Pesquisar);
    topo->addWidget(ExcFac);
    topo->addWidget(Exc);
    topo->addWidget(Exclui);
    topo->addWidget(Situacao);
    auto* v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addWidget(label1);
    v->addWidget(DBGrid1, 1);
    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    for (QPushButton* b : {VerTodos, Command1, Eliminar, Imprimir, Fechar})
        baixo->addWidget(b);
    v->addLayout(baixo);

    const QList<QWidget*> ordem = {Numero, Nome, Pesquisar, ExcFac, Exc, Exclui, Situacao, DBGrid1,
                                   VerTodos, Command1, Eliminar, Imprimir, Fechar};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : {static_cast<QWidget*>(Numero), static_cast<QWidget*>(Nome), static_cast<QWidget*>(Pesquisar),
                       static_cast<QWidget*>(Exclui), static_cast<QWidget*>(Situacao)})
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this);

    connect(Pesquisar, &QPushButton::clicked, this, &WMoldSit::pesquisar);
    connect(Exc, &QPushButton::clicked, this, &WMoldSit::excluir);
    connect(VerTodos, &QPushButton::clicked, this, &WMoldSit::verTodos);
    connect(Command1, &QPushButton::clicked, this, &WMoldSit::conteudo);
    connect(Eliminar, &QPushButton::clicked, this, &WMoldSit::eliminar);
    connect(Imprimir, &QPushButton::clicked, this, &WMoldSit::imprimir);
    // The window closes first and m09 opens on a later turn of the event loop. The timer's
    // function captures nothing, so it does not depend on this window still existing.
    connect(Fechar, &QPushButton::clicked, this, [this] {
        fecha();
        QTimer::singleShot(0, [] { Janelas::abre(QStringLiteral("m09")); });
    });
    // Has to come after the model, the grid and their headings are set up, since mostra works on
    // them.
    mostra(SitIniciais());
}

// The session is asked again on each call, so the two buttons follow the user of the moment and
// not the one who opened the window.
void WMoldSit::activada()
{
    const bool pode = sessao().eSupervisor();
    VerTodos->setVisible(pode);
    Eliminar->setVisible(pode);
}

bool WMoldSit::eventFilter(QObject* o, QEvent* e)
{
    // The selection waits for the next turn of the event loop, because the mouse press that brings
    // the focus is handled after FocusIn and would clear it.
    if (o == Nome && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Nome, [this] { Nome->selectAll(); });
    // The grid's text turns blue while it has the keyboard and black when it loses it. The event
    // still goes on to the base class, so the grid's own focus handling is kept.
    if (o == DBGrid1 && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        QPalette p = DBGrid1->palette();
        p.setColor(QPalette::Text, e->type() == QEvent::FocusIn ? QColor(0, 0, 192) : QColor(Qt::black));
        DBGrid1->setPalette(p);
    }
    return SubJanela::eventFilter(o, e);
}

// Every change of the list goes through here. If the query fails the grid is emptied, so that rows
// of the former query do not stand beside the new m_consulta.
void WMoldSit::mostra(const ConsultaSit& c)
{
    m_consulta = c;
    if (!tenta([&] { DMolduras->define(c.sql, c.binds, c.ordem); }))
        DMolduras->limpa();
    // The column is hidden only in the view: pesquisar still reads it from the model to tell which
    // orders are invoiced.
    DBGrid1->setColumnHidden(CFacturado, true);
    cabecalhosInteiros(DBGrid1, amostrasMolduras());
    mostraLinha(DBGrid1, DMolduras->rowCount() > 0 ? 0 : -1);
}

// Gives the order number of the current row, or 0 when there is none; conteudo and eliminar take 0
// as nothing to do.
qint64 WMoldSit::actual() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? DMolduras->valor(i.row(), CNumero).toLongLong() : 0;
}

// The search by number moves within the list already shown, while the search by name replaces the
// list. An answer that is neither of the two brings back the list by date.
void WMoldSit::pesquisar()
{
    const bool soNaoFacturadas = ExcFac->isChecked();
    switch (Pergunta(QStringLiteral("Pesquisar"), QStringLiteral("Tipo de Pesquisa Pretendida?"), QStringLiteral("Numero"),
                     QStringLiteral("Nome"))) {
    case 1: {
        const qint64 n = qint64(Numero->valor().toDouble());
        int achada = -1;
        for (int r = 0; achada < 0; ++r) {
            // Past the loaded rows, the next page is fetched and the search goes on at the same r:
            // with 100 rows loaded, r = 100 fetches and then tests row 100. The second check ends
            // the search when the fetch brought nothing, which would otherwise read a row that
            // does not exist.
            if (r >= DMolduras->rowCount()) {
                if (!DMolduras->canFetchMore())
                    break;
                DMolduras->fetchMore();
                if (r >= DMolduras->rowCount())
                    break;
            }
            // With ExcFac ticked an invoiced order does not count as found, which is why the
            // message below names both reasons.
            if (DMolduras->valor(r, CNumero).toLongLong() == n
                && !(soNaoFacturadas && DMolduras->valor(r, CFacturado).toInt() != 0))
                achada = r;
        }
        if (achada < 0)
            MsgBox(QStringLiteral("Número de Moldura Inexistente ou já Facturada !"));
        else
            mostraLinha(DBGrid1, achada);
        break;
    }
    case 2: {
        const int r = Pergunta(QStringLiteral("Pesquisa"), QStringLiteral("Quer pesquisar apartir do inicio ou por qualquer parte?"),
                               QStringLiteral("Inicio"), QStringLiteral("Qualquer Parte"));
        // Answer 1 looks for names that start with the text, 2 for the text anywhere in the name,
        // and 0 leaves the list as it is.
        if (r != 0)
            mostra(SitPorNome(Nome->text(), r == 2, soNaoFacturadas));
        break;
    }
    default:
        mostra(SitPorData());
    }
    Numero->setFocus(Qt::OtherFocusReason);
}

// The situation's key counts only while Exclui is ticked; otherwise the name is passed with no
// key.
void WMoldSit::excluir() { mostra(SitExcluindo(Nome->text(), Exclui->isChecked() ? Situacao->Chave() : QString())); }

void WMoldSit::verTodos() { mostra(SitFabricadas()); }

void WMoldSit::conteudo()
{
    const qint64 n = actual();
    if (n == 0)
        return;
    // The dialog is modal and lives on the stack; its changed lines are written by its done before
    // exec returns.
    WContMold w(n, this);
    w.exec();
}

void WMoldSit::eliminar()
{
    const qint64 n = actual();
    if (n == 0)
        return;
    if (!Confirma({QStringLiteral("Eliminar"), QStringLiteral("Confirma a Eliminação do Talão ?"), QStringLiteral("Confirma")}))
        return;
    bool feita = false;
    // A failure ends here with the list untouched. A false `feita` is a different case: the order
    // was not removed because it is invoiced, and the list is still reloaded so that it shows the
    // present state.
    if (!tenta([&] { feita = EliminaMoldura(n); }))
        return;
    if (!feita)
        MsgBox(MsgMolduraFacturada());
    // Read before mostra, which makes the first row current. After removing row 5 the order that
    // moved up into row 5 becomes current; if that row is no longer among the loaded ones, the
    // first stays current.
    const int linha = DBGrid1->currentIndex().row();
    mostra(m_consulta);
    if (linha >= 0 && linha < DMolduras->rowCount())
        mostraLinha(DBGrid1, linha);
}

void WMoldSit::imprimir()
{
    const int d = PerguntaDestino(QStringLiteral("Imprimir"), QStringLiteral("Tipo de Listagem Pretendida ?"));
    if (d == 0)
        return;
    if (DMolduras->rowCount() == 0) {
        MsgBox(QStringLiteral("Não Existem Registos para imprimir !"));
        return;
    }
    // Without a current row row() is -1, and the listing then starts at the top.
    const int desde = std::max(0, DBGrid1->currentIndex().row());
    tenta([&] { ImpLisMoldSit(d, m_consulta, desde); });
}

// --------------------------------------------------------------------------

frmVerificaStockMolduras::frmVerificaStockMolduras(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("frmVerificaStockMolduras"));
    setWindowTitle(QStringLiteral("Verificação de Stocks Molduras"));
    setLugar(Lugar::Canto);
    chkProcAguarda = new QCheckBox(QStringLiteral("Processar Talões em situação (aguarda material)"), this);
    chkProcAguarda->setObjectName(QStringLiteral("chkProcAguarda"));
    chkProcAguarda->setChecked(true);
    chkProcFabrico = new QCheckBox(QStringLiteral("Processar Talões em situação (não efectuadas)"), this);
    chkProcFabrico->setObjectName(QStringLiteral("chkProcFabrico"));
    chkProcFabrico->setChecked(true);
    const auto rotulo = [this](const char* nome) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::Box);
        l->setMinimumWidth(twips(3000, l->fontMetrics()));
        return l;
    };
    lblTalao = rotulo("lblTalao");
    lblProduto = rotulo("lblProduto");
    lblDescPro = rotulo("lblDescPro");
    cmdProcessar = botao(QStringLiteral("cmdProcessar"), QStringLiteral("&Processar"), this);
    cmdFechar = botao(QStringLiteral("cmdFechar"), QStringLiteral("Fechar (&5)"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(chkProcAguarda);
    v->addWidget(chkProcFabrico);
    v->addWidget(lblTalao);
    v->addWidget(lblProduto);
    v->addWidget(lblDescPro);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(cmdProcessar);
    h->addWidget(cmdFechar);
    v->addLayout(h);
    connect(cmdProcessar, &QPushButton::clicked, this, &frmVerificaStockMolduras::processar);
    connect(cmdFechar, &QPushButton::clicked, this, [this] { fecha(); });
}

// Runs the check over the situations ticked and shows how far it has got. The callbacks hold
// references to the locals of this function, so `p` may only be used while the call below runs.
void frmVerificaStockMolduras::processar()
{
    // the order and the line the run is at, painted together and spaced; the
    // last ones are on show when the run ends
    QLabel* const rotulos[] = {lblTalao, lblProduto, lblDescPro};
    // Starts from what the labels show, so a label is repainted only once its text really changes.
    QString textos[] = {lblTalao->text(), lblProduto->text(), lblDescPro->text()};
    Espacamento ritmo;
    const auto mostra = [&] {
        for (int i = 0; i < 3; ++i)
            if (rotulos[i]->text() != textos[i]) {
                // setText alone would leave the painting to the event loop, which does not turn
                // while the check holds the thread; repaint draws at once.
                rotulos[i]->setText(textos[i]);
                rotulos[i]->repaint();
            }
    };
    ProgressoVerificacao p;
    // The text is kept on each call but painted only when ritmo allows, so a skipped step costs
    // little and the next painting shows the newest values.
    p.talao = [&](qint64 n) {
        textos[0] = QString::number(n);
        if (ritmo.vez())
            mostra();
    };
    p.linha = [&](const QString& produto, const QString& descricao) {
        textos[1] = produto;
        textos[2] = descricao;
        if (ritmo.vez())
            mostra();
    };
    // Paints without asking ritmo, so the last order and line appear even if their own turn was
    // skipped.
    p.fim = mostra;
    VerificaStockMolduras(chkProcAguarda->isChecked(), chkProcFabrico->isChecked(), p);
    mostra();  // a run stopped by a failure: where it stopped
}

}
