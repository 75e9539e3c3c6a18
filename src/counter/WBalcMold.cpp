/*
 * Lets the clerk pick a frame order from a paged list and turns it into a line of the shared sale
 * state m_v. The searches only reload the list or move its current row; continuar reads that row
 * through actual(), not the number typed. It then rereads the order from the database, so the list
 * serves for choosing and not as a source of prices. The sale is written in one step at the end,
 * and cancelling clears its order number.
 */
#include "counter/WBalcMold.h"

#include "common/Alert.h"
#include "common/Controlos.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/PaginaModel.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "common/WPassMov.h"
#include "counter/WBalcProd.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "stock/Configura.h"
#include "common/GrelhaPaginada.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QTableView>

WBalcMold::WBalcMold(EstadoVenda& venda, QWidget* parent) : QDialog(parent), m_v(venda)
{
    setObjectName(QStringLiteral("WBalcMold"));
    setWindowTitle(QStringLiteral("Lançamento de Molduras"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    Numero = new Valor(this);
    Numero->setObjectName(QStringLiteral("Numero"));
    Numero->setComprimento(6);
    Numero->setDecimais(0);
    // An order number is an identifier, so it shows as 1234 with no thousands separator.
    Numero->setSepMilhares(QString());
    Nome = new QLineEdit(this);
    Nome->setObjectName(QStringLiteral("Nome"));
    Nome->setMinimumWidth(Nome->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('N'))));
    Pesquisar = botao(QStringLiteral("Pesquisar"), QStringLiteral("&P"), this);
    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), this);
    DMolduras = new PaginaModel(this);
    DMolduras->setCabecalhos({QStringLiteral("Numero"), QStringLiteral("Nome do Cliente"),
                              QStringLiteral("Tipo de Trabalho"), QStringLiteral("TOTAL")});
    DMolduras->setFigura(3, 2);
    DBGrid1->setModel(DMolduras);
    ligaListaPaginada(DBGrid1, DMolduras);
    cabecalhosInteiros(DBGrid1);
    // The selection model exists only after setModel, so this connection must follow it. The focus
    // test matters because mostra also changes the current row: without it, loading a list would
    // overwrite the number the clerk is typing.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (DBGrid1->hasFocus())
            numeroDaLista();
    });
    DBGrid1->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("&Molduras a Processar"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Makes Alt+M on the label move the focus to the list.
    Label1->setBuddy(DBGrid1);
    Continuar = botao(QStringLiteral("Continuar"), QStringLiteral("&Continuar"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancelar ( &5 )"), this);

    QGroupBox* fraDesc = nullptr;
    Desconto = campoDesconto(this, &fraDesc);

    auto* g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(moldura(QStringLiteral("&Número"), Numero, this), 0, 0);
    g->addWidget(moldura(QStringLiteral("N&ome do Cliente"), Nome, this), 0, 1);
    g->addWidget(Pesquisar, 0, 2, Qt::AlignBottom);
    g->addWidget(Label1, 1, 0, 1, 3);
    g->addWidget(DBGrid1, 2, 0, 1, 3);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(fraDesc);
    baixo->addStretch();
    baixo->addWidget(Continuar);
    baixo->addWidget(Fechar);
    g->addLayout(baixo, 3, 0, 1, 3);

    QWidget* ordem[] = {Numero, Nome, Pesquisar, DBGrid1, Desconto, Continuar, Fechar};
    // Chains neighbours in pairs, hence the start at 1: Numero to Nome, Nome to Pesquisar, and so
    // on to Fechar.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : {static_cast<QWidget*>(Numero), static_cast<QWidget*>(Nome), static_cast<QWidget*>(Pesquisar),
                       static_cast<QWidget*>(DBGrid1), static_cast<QWidget*>(Desconto),
                       static_cast<QWidget*>(Continuar)})
        setTag(w, QStringLiteral("1"));
    // Esc answers "&Continuar"
    NavegaCampos(this, [this](QWidget*, int tecla) {
        if (tecla != Qt::Key_Escape)
            return false;
        continuar();
        return true;
    });
    connect(Pesquisar, &QPushButton::clicked, this, &WBalcMold::pesquisar);
    connect(Continuar, &QPushButton::clicked, this, &WBalcMold::continuar);
    connect(Fechar, &QPushButton::clicked, this, &WBalcMold::reject);

    mostra(MoldurasProntas());
    // the customer's own discount, fixed when he has one
    Desconto->setValor(m_v.DescCli);
    Desconto->setEnabled(!(m_v.DescCli > Currency()));
    CentraForm(this);
    Numero->setFocus();
}

// Loads a query into the list and makes its first row current, so actual() has an order to return
// straight away. After an error the current row isn't touched here, and an empty result selects
// nothing.
void WBalcMold::mostra(const ConsultaMolduras& c)
{
    if (!tenta([&] { DMolduras->define(c.sql, c.binds, c.ordem); }))
        return;
    if (DMolduras->rowCount() > 0)
        DBGrid1->setCurrentIndex(DMolduras->index(0, 0));
}

// Column 0 holds the order number. The row is checked against the rows now loaded, because an
// index may be missing or past the end; both cases give 0, which callers take as no order.
qint64 WBalcMold::actual() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid() || i.row() >= DMolduras->rowCount())
        return 0;
    return DMolduras->valor(i.row(), 0).toLongLong();
}

// With no current order the number field keeps what it had.
void WBalcMold::numeroDaLista()
{
    // the order chosen in the list is the one "&Continuar" takes: its number shows it
    if (const qint64 n = actual())
        Numero->setValor(Currency::fromInt(n));
}

bool WBalcMold::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid1 && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        // blue (&HC00000) while it has the focus
        QPalette p = DBGrid1->palette();
        // The hexadecimal colour is in blue, green, red order, so C0 (192) is the blue part and
        // goes last in QColor.
        p.setColor(QPalette::Text, e->type() == QEvent::FocusIn ? QColor(0, 0, 192) : QColor(Qt::black));
        DBGrid1->setPalette(p);
        if (e->type() == QEvent::FocusIn)
            numeroDaLista();
    }
    return QDialog::eventFilter(o, e);
}

// Pergunta returns the position of the button pressed: 1 searches the loaded order by number, 2
// reloads by name, and any other answer reloads by date. Each path ends with the focus in the
// list, where the event filter copies the current order's number to Numero.
void WBalcMold::pesquisar()
{
    switch (Pergunta(QStringLiteral("Pesquisar"), QStringLiteral("Tipo de Pesquisa Pretendida?"),
                     QStringLiteral("Numero"), QStringLiteral("Nome"))) {
    case 1: {
        const qint64 n = Numero->valor().wholePart();
        int linha = -1;
        for (int i = 0;; ++i) {
            // The model loads its rows in pages, so the scan fetches more whenever it reaches the
            // end of those loaded. With 100 rows loaded and the match at row 130, i = 100 triggers
            // the next fetch. The search ends without a match only when nothing more can be
            // fetched, and the current row then stays where it was.
            while (i >= DMolduras->rowCount() && DMolduras->canFetchMore())
                DMolduras->fetchMore();
            if (i >= DMolduras->rowCount())
                break;
            if (DMolduras->valor(i, 0).toLongLong() == n) {
                linha = i;
                break;
            }
        }
        if (linha < 0)
            MsgBox(QStringLiteral("Número de Moldura Inexistente !"));
        else
            DBGrid1->setCurrentIndex(DMolduras->index(linha, 0));
        break;
    }
    case 2: {
        const int r = Pergunta(QStringLiteral("Pesquisa"),
                               QStringLiteral("Quer pesquisar apartir do inicio ou por qualquer parte?"),
                               QStringLiteral("Inicio"), QStringLiteral("Qualquer Parte"));
        // Any other answer keeps the list as it is. The second argument is true for a match in any
        // part of the name and false for the start only.
        if (r == 1 || r == 2)
            mostra(MoldurasPorNome(Nome->text(), r == 2));
        break;
    }
    default:
        mostra(MoldurasPorData());
        break;
    }
    DBGrid1->setFocus();
}

// Checks run from the cheapest to the most final: filled fields, a current order, no duplicate in
// the sale, availability, discount, customer, card. Each refusal returns with the window open and
// the sale unchanged.
void WBalcMold::continuar()
{
    if (Numero->valor().isZero() && Nome->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Tem que preencher o Número ou o Nome do Cliente"));
        return;
    }
    const qint64 n = actual();
    if (n == 0) {
        MsgBox(QStringLiteral("Não existe nenhuma Moldura seleccionada !"));
        return;
    }
    if (MolduraNaVenda(m_v, n)) {
        MsgBox(QStringLiteral("Este Serviço já foi lançado !"));
        Numero->setFocus();
        return;
    }
    // the list may be stale: the order as it is now
    std::optional<MolduraBalcao> m;
    if (!tenta([&] { m = LeMoldura(n); }))
        return;
    // An empty result means the order was not found. Reloading the list here also lets the clerk
    // choose again from the current state.
    if (!m || !m->disponivel) {
        MsgBox(QStringLiteral("Esta Moldura já não está disponível para Facturação !"));
        mostra(MoldurasProntas());
        return;
    }
    // a failing refresh leaves the stored costs
    if (tenta([&] { TotalMoldura(n); }))
        tenta([&] {
            // Only the refreshed cost is taken from this second read; the price, customer and date
            // stay those of the order checked above.
            if (auto r = LeMoldura(n))
                m->totalcusto = r->totalcusto;
        });
    // Remains false if the limit can't be read or the authorisation fails, so an error never lets
    // a discount through.
    bool aceite = false;
    tenta([&] {
        aceite = AutorizaDesconto(Desconto->valor(), Configura::moeda(QStringLiteral("p_descmax")),
                                  Desconto->isEnabled(), *this);
    });
    if (!aceite) {
        Desconto->setFocus();
        return;
    }
    if (m->cliente != m_v.Cliente
        && Pergunta(QStringLiteral("Atenção"),
                    QStringLiteral("O Cliente Definido na Moldura é diferente do que está selecionado no Documento!"),
                    QStringLiteral("Continuar"))
               != 1)
        return;
    Currency preco = m->total;
    Currency desconto = Desconto->valor();
    // The card lowers the price and the line then carries no percentage. With a total of 100.00
    // and a card amount of 10.00, the line gets a price of 90.00 and a discount of 0. Without a
    // card it gets 100.00 and the typed discount.
    if (m_v.ComCartao) {
        CartaoMoldura c;
        if (!tenta([&] { c = DescontoCartaoMoldura(m->total, Desconto->valor(), m->data, m_v.lblPercCartao); }))
            return;
        preco = m->total - c.montante;
        desconto = Currency();
    }
    EntregaMoldura(m_v, *m, preco, desconto, sessao().UtilizadorMov, sessao().UtilizadorMov2);
    done(QDialog::Accepted);
}

// Clears the order number in the sale state before closing, so no order from an earlier entry
// remains there after a cancel.
void WBalcMold::reject()
{
    m_v.NumMold.clear();
    QDialog::reject();
}

// This and beep are what AutorizaDesconto can call back on the window it receives from continuar.
bool WBalcMold::pedePassMov() { return PedePassMov(); }

void WBalcMold::beep() { QApplication::beep(); }
