/*
 * Builds and runs two report windows, account statements and trial balances, each serving
 * customers or suppliers through a description looked up by partner kind. The statements window
 * gathers codes into a list, one checked code at a time, and prints that list for a period; the
 * trial balance window turns its boxes into a selection. Both refuse to print until the two dates
 * are valid, and both leave the printing itself to imprimeExtractos and imprimeBalancete.
 */
#include "reports/partners/WContas.h"

#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "reports/partners/ImprimeContas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace RelParceiros {

// Checks the start date first and stops at the first one that does not read as a date, so the user
// sees one message and lands on the box to correct. An empty box counts as invalid when LeData
// gives no valid date for it.
bool datasPreenchidas(EDatas* inicio, EDatas* fim)
{
    for (EDatas* d : {inicio, fim})
        if (!LeData(d->Conteudo()).isValid()) {
            MsgBox(QStringLiteral("Data Inválida !"));
            d->setFocus(Qt::OtherFocusReason);
            return false;
        }
    return true;
}

// ------------------------------------------------------------ statements

WExtractos::WExtractos(Parceiro p, QWidget* parent) : JanelaRelatorio(parent), m_parceiro(p)
{
    // The captions, object names, code kind and sorting rule come from this description, so a
    // difference between customers and suppliers belongs there and not in a branch here.
    const DescricaoExtracto& d = descricaoExtracto(p);
    setObjectName(d.objecto);
    setWindowTitle(d.caption);

    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(d.rotulo, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    v->addWidget(Label1);
    auto* codigo = new QHBoxLayout;
    PCodigo = campoCodigo(this, d.nomeCodigo, 8);
    P_C = botao(d.nomePesquisa, d.textoPesquisa, this);
    DCodigo = rotuloDescricao(this, d.nomeDescricao, 30);
    codigo->addWidget(PCodigo);
    codigo->addWidget(P_C);
    codigo->addWidget(DCodigo, 1);
    v->addLayout(codigo);
    Adicionar = botao(QStringLiteral("Adicionar"), d.adicionar, this);
    v->addWidget(Adicionar);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Nome")});
    ListView1->header()->setSectionsClickable(true);
    // Wide enough for eight digits in the current font, plus 24 pixels of margin.
    ListView1->setColumnWidth(0, ListView1->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 24);
    ListView1->setMinimumHeight(ListView1->fontMetrics().height() * 10);
    LinhaInteira(ListView1);
    v->addWidget(ListView1, 1);
    Retirar = botao(QStringLiteral("Retirar"), d.retirar, this);
    v->addWidget(Retirar);

    v->addLayout(periodo(DataIni, DataFim));
    Imprimir = rodape(v, QStringLiteral("Imprimir"), QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), &Fechar);

    // The tab order is set pair by pair, so each widget must already exist here; a new control has
    // to be put into this array at its place.
    QWidget* ordem[] = {PCodigo, P_C, Adicionar, ListView1, Retirar, DataIni, DataFim, Imprimir, Fechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // the statements keep no Enter/Esc walk: the code box, the dates and the
    // buttons handle their own keys
    ligaCodigo(PCodigo, DCodigo, P_C, d.codigo, Falta::LimpaDescricao);
    ligaBotao(Adicionar, [this] { adiciona(); });
    // Deleting an item also takes it out of the tree. With nothing selected the button does
    // nothing, and only the first selected row goes.
    connect(Retirar, &QPushButton::clicked, this, [this] {
        const QList<QTreeWidgetItem*> escolhidas = ListView1->selectedItems();
        if (!escolhidas.isEmpty())
            delete escolhidas.first();
    });
    // Header clicks sort only for the partner kind whose description asks for it; otherwise rows
    // stay in the order they were added.
    if (d.ordena)
        connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ordena(c); });
    connect(DataIni, &EDatas::keyPress, this, [this] { DataFim->setFocus(Qt::OtherFocusReason); });
    connect(DataFim, &EDatas::keyPress, this, [this] { Imprimir->setFocus(Qt::OtherFocusReason); });
    ligaBotao(Imprimir, [this] { imprime(); });
    // Comes last because the size hint depends on the controls laid out above.
    setFixedSize(sizeHint());
}

void WExtractos::mostrada() { PCodigo->setFocus(Qt::OtherFocusReason); }

// Handles Enter in the code box only. Returning true ends the key there, even when the code is
// refused, so it goes no further; other keys and other controls pass to the base class.
bool WExtractos::eventFilter(QObject* o, QEvent* e)
{
    if (o == PCodigo && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // the code is checked as when the box is left; a code refused
            // keeps the focus in the box
            if (verificaCodigo(PCodigo))
                Adicionar->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return JanelaRelatorio::eventFilter(o, e);
}

// Needs both a code and its description, so a code whose description was cleared is not added. The
// focus returns to the code box either way, ready for the next entry.
void WExtractos::adiciona()
{
    // the same code may be added more than once
    if (!PCodigo->text().trimmed().isEmpty() && !DCodigo->text().trimmed().isEmpty()) {
        // Giving the tree as parent appends the row and makes the tree its owner.
        new QTreeWidgetItem(ListView1, {PCodigo->text(), DCodigo->text()});
        // Sorts again by the last column and direction, so the new row takes its place among the
        // sorted ones.
        if (descricaoExtracto(m_parceiro).ordena)
            ListView1->sortItems(m_coluna, m_descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    PCodigo->setFocus(Qt::OtherFocusReason);
}

// Each click turns the direction round, whichever column is clicked: after a descending sort by
// code, a click on the name column sorts ascending by name. The column and direction are kept for
// adiciona() to reuse.
void WExtractos::ordena(int coluna)
{
    m_coluna = coluna;
    m_descendente = !m_descendente;
    ListView1->sortItems(m_coluna, m_descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The codes from top to bottom as the list shows them, repeats included, so sorting the list also
// changes the order handed to the printing.
QStringList WExtractos::codigos() const
{
    QStringList out;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        out << ListView1->topLevelItem(i)->text(0);
    return out;
}

// The codes are read at the moment of printing; an empty list is passed on as it is.
void WExtractos::imprime()
{
    if (!datasPreenchidas(DataIni, DataFim))
        return;
    imprimeExtractos(m_parceiro, codigos(), DataIni->Conteudo(), DataFim->Conteudo());
}

// ------------------------------------------------------------ trial balances

WBalancetes::WBalancetes(Parceiro p, QWidget* parent) : JanelaRelatorio(parent), m_parceiro(p)
{
    // As in the statements window, the texts and the code kind that depend on the partner come
    // from a description.
    const DescricaoBalancete& d = descricaoBalancete(p);
    setObjectName(d.objecto);
    setWindowTitle(d.caption);

    auto* v = new QVBoxLayout(this);
    auto* sel = new QGroupBox(this);
    Grelha g(sel);
    Todos = caixaMarca(sel, d.nomeTodos, d.textoTodos);
    g.sozinho(Todos);
    CodigoIni = campoCodigo(sel, d.nomeCodigo, 8);
    DCodigoIni = caixaDescricao(sel, d.nomeDescricao, 40);
    DCodigoIni->setMaxLength(50);
    P1 = botao(QStringLiteral("P1"), QStringLiteral("&1"), sel);
    g.fila(d.rotuloCodigo, CodigoIni, DCodigoIni, P1);
    Todos_Sit = caixaMarca(sel, QStringLiteral("Todos_Sit"), QStringLiteral("Todas situações"));
    g.sozinho(Todos_Sit);
    Situacao = campoCodigo(sel, QStringLiteral("Situacao"), 1);
    Situacao->setMaxLength(1);
    DSituacao = caixaDescricao(sel, QStringLiteral("DSituacao"), 20);
    DSituacao->setMaxLength(20);
    P3 = botao(QStringLiteral("P3"), QStringLiteral("&3"), sel);
    g.fila(d.rotuloSituacao, Situacao, DSituacao, P3);
    v->addWidget(sel);

    auto* ordem = new QGroupBox(this);
    auto* ho = new QHBoxLayout(ordem);
    Ord_Cod = caixaMarca(ordem, QStringLiteral("Ord_Cod"), QStringLiteral("Ordenada por Códigos"));
    Ord_Nom = caixaMarca(ordem, QStringLiteral("Ord_Nom"), QStringLiteral("Ordenada por Nome"));
    ho->addWidget(Ord_Cod);
    ho->addWidget(Ord_Nom);
    v->addWidget(ordem);

    auto* datas = new QGridLayout;
    int linha = 0;
    // The loop goes over the addresses of the two members, so each pass creates one date box and
    // stores it in its field. The start date takes row 0 and the end date row 1.
    for (auto [data, nome, rotulo] : {std::tuple{&DataIni, "DataIni", "Data &Inicial:"}, {&DataFim, "DataFim", "Data &Final:"}}) {
        *data = new EDatas(this);
        (*data)->setObjectName(QLatin1String(nome));
        (*data)->setDataSys(true);
        setTag(*data, QStringLiteral("1"));
        auto* l = new QLabel(QString::fromUtf8(rotulo), this);
        l->setBuddy(*data);
        datas->addWidget(l, linha, 0);
        datas->addWidget(*data, linha++, 1);
    }
    // The empty third column takes the spare width, which keeps the date boxes beside their
    // labels.
    datas->setColumnStretch(2, 1);
    v->addLayout(datas);
    Imprimir = rodape(v, QStringLiteral("Imprimir"), QStringLiteral("Fechar"), d.textoFechar, &Fechar);

    QWidget* tab[] = {Todos, CodigoIni, P1, Todos_Sit, Situacao, P3, Ord_Cod, Ord_Nom, DataIni, DataFim, Imprimir, Fechar};
    for (size_t i = 1; i < std::size(tab); ++i)
        setTabOrder(tab[i - 1], tab[i]);

    // Each select-all box is tied to the code box and search button of its own criterion; the last
    // argument is the code box.
    ligaTodos(Todos, {CodigoIni, P1}, CodigoIni);
    ligaTodos(Todos_Sit, {Situacao, P3}, Situacao);
    ligaOrdem(Ord_Cod, Ord_Nom);
    // Only the partner code carries a message of its own; the situation code below uses the
    // default options.
    OpcoesCampo parceiro;
    parceiro.mensagem = d.mensagem;
    ligaCodigo(CodigoIni, DCodigoIni, P1, d.codigo, parceiro);
    ligaCodigo(Situacao, DSituacao, P3, TipoCodigo::Situacao);
    navega();
    // The selection is taken when the button is used and only after both dates pass, so it
    // reflects the boxes as they stand then.
    ligaBotao(Imprimir, [this] {
        if (datasPreenchidas(DataIni, DataFim))
            imprimeBalancete(m_parceiro, selecao());
    });
    setFixedSize(sizeHint());
}

// Copies the boxes without judging them: a code stays in the selection even when its select-all
// box is checked, so the reader must look at the flag first. The order rests on Ord_Nom alone;
// with it unchecked, porNome is false.
SelecaoBalancete WBalancetes::selecao() const
{
    SelecaoBalancete s;
    s.dataIni = DataIni->Conteudo();
    s.dataFim = DataFim->Conteudo();
    s.todos = Todos->isChecked();
    s.codigo = CodigoIni->text();
    s.todasSituacoes = Todos_Sit->isChecked();
    s.situacao = Situacao->text();
    s.porNome = Ord_Nom->isChecked();
    return s;
}

}
