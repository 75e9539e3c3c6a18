/*
 * Runs the product families window: a grid over rows held in memory, fields that show the current
 * row, and an edit cycle that decides which controls are open. A button calls into m_ciclo, whose
 * state comes back through espelha to enable or shut the controls; after a save, a cancel or a
 * completed deletion, releTabela reads the table again and shows a row. The cycle, the grid model
 * and the display methods share m_dados. The flag m_aMostrar keeps selections made by the window
 * itself from being taken for the clerk's.
 */
#include "products/WFam_Produto.h"

#include "common/Controlos.h"
#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "platform/Currency.h"
#include "products/ListaFamPro.h"
#include "janelas/LimiteTexto.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using Produtos::ControlaFamilia;
using Produtos::ControlaProdutos;
using Produtos::LarguraFamilia;

namespace {
const QString CampoCodigo = QStringLiteral("COD_FAM");
const QString CampoDescricao = QStringLiteral("DES_FAM");
const QString CampoPerc = QStringLiteral("perc");
const QString CampoMetros = QStringLiteral("NumMetros");
const QString CampoEncMin = QStringLiteral("EncMin");
const QString CampoMaxStkMin = QStringLiteral("MaxStkMin");
const QString CampoTipo = QStringLiteral("TipoEncomenda");

QRadioButton* opcao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* o = new QRadioButton(texto, pai);
    o->setObjectName(nome);
    setTag(o, QStringLiteral("1"));
    return o;
}

Valor* valor(const QString& nome, int decimais, QWidget* pai)
{
    auto* v = new Valor(pai);
    v->setObjectName(nome);
    v->setDecimais(decimais);
    // a percentage, metres, a minimum or a limit: none below zero
    v->setNaoNegativo(true);
    setTag(v, QStringLiteral("1"));
    return v;
}

// A pair of options is one stop of the walk, the chosen one, whichever way
// it was chosen (the arrow keys move the choice between them).
void umaParagem(QRadioButton* a, QRadioButton* b)
{
    const auto acerta = [a, b] {
        for (QRadioButton* o : {a, b}) {
            const int p = o->focusPolicy();
            // Changing the TabFocus bit alone leaves click focus as it was, so the option outside
            // the walk can still be picked with the mouse.
            o->setFocusPolicy(Qt::FocusPolicy(o->isChecked() ? (p | Qt::TabFocus) : (p & ~Qt::TabFocus)));
        }
    };
    // Listening to one button is enough: the two exclude each other, so a change of choice toggles
    // `a` whichever of them was picked.
    QObject::connect(a, &QRadioButton::toggled, a, acerta);
    // Sets the stops for the choice already made, so a default must be checked before this
    // function is called.
    acerta();
}

}

namespace {
// A refused save keeps what was typed; the proposal is taken again inside the save.
CicloEdicao::Regras regras()
{
    CicloEdicao::Regras r;
    r.falhaGravacao = FalhaGravacao::Para;
    r.propoeCodigo = true;
    return r;
}
}

WFam_Produto::WFam_Produto(QWidget* parent) : SubJanela(parent), m_ciclo(m_dados, regras())
{
    // The controls must exist before the first read, since releTabela writes into them. The -1
    // names no row to return to.
    constroi();
    releTabela(-1);
}

void WFam_Produto::constroi()
{
    setObjectName(QStringLiteral("WFam_Produto"));
    setWindowTitle(QStringLiteral("TABELA DE FAMILIAS DE PRODUTOS"));
    // fixed border, no minimise, maximise or close box: it closes through "Cancela&r"
    setBotaoDireito(BotaoDireito::Superficie);
    setActivacao(Activacao::ACadaEAgora);

    Codigo = new QLineEdit(this);
    Codigo->setObjectName(QStringLiteral("Codigo"));
    // what the clerk types is limited; a longer proposal is written whole
    Tabelas::limitaDigitacao(Codigo, LarguraFamilia);
    setTag(Codigo, QStringLiteral("1"));
    setPreencheZeros(Codigo, LarguraFamilia);
    Descricao = new QLineEdit(this);
    Descricao->setObjectName(QStringLiteral("Descricao"));
    Tabelas::limitaDigitacao(Descricao, 25);
    setTag(Descricao, QStringLiteral("1"));

    evalPercCompras = valor(QStringLiteral("evalPercCompras"), 2, this);
    evalMetros = valor(QStringLiteral("evalMetros"), 2, this);
    evalEncMin = valor(QStringLiteral("evalEncMin"), 0, this);
    evalMaxStkMin = valor(QStringLiteral("evalMaxStkMin"), 0, this);

    // the two reorder options are exclusive between themselves only
    auto* controlo = new QWidget(this);
    // Radio buttons exclude their siblings under one parent, so each pair has a parent of its own.
    // Placed directly in the window, choosing a sort order would clear the reorder option.
    optProduto = opcao(QStringLiteral("optProduto"), QStringLiteral("Controlar pelos Produtos"), controlo);
    optFamilia = opcao(QStringLiteral("optFamilia"), QStringLiteral("Controlar pela Família"), controlo);
    optProduto->setChecked(true);
    auto* lc = new QVBoxLayout(controlo);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(optProduto);
    lc->addWidget(optFamilia);

    Aceitar = botao(QStringLiteral("Aceitar"), QStringLiteral("Acei&tar"), this);
    setTag(Aceitar, QStringLiteral("1"));
    Novo = botao(QStringLiteral("Novo"), QStringLiteral("&Novo"), this);
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), this);
    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("&Eliminar"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), this);
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);

    auto* ordem = new QGroupBox(this);
    optCodigo = opcao(QStringLiteral("optCodigo"), QStringLiteral("Ordem Código"), ordem);
    optDescricao = opcao(QStringLiteral("optDescricao"), QStringLiteral("Ordem Descricao"), ordem);
    optCodigo->setChecked(true);
    auto* lo = new QHBoxLayout(ordem);
    lo->addWidget(optCodigo);
    lo->addWidget(optDescricao);

    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), this);
    m_modelo = new Tabelas::ModeloLinhas(&m_dados,
                                         {{QStringLiteral("Código"), CampoCodigo},
                                          {QStringLiteral("Descrição"), CampoDescricao}},
                                         this);
    DBGrid1->setModel(m_modelo);
    DBGrid1->setMinimumSize(360, 220);
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would be to the old one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                // Ignores a selection made by mostraGrelha, the loss of the current row, and a
                // move during an edit, when mostraActual would overwrite what is being typed.
                if (m_aMostrar || !actual.isValid() || estado() != Estado::Consulta)
                    return;
                m_dados.posiciona(actual.row());
                mostraActual();
            });

    // layout: code and description, the parameters, the grid with the order
    // options, and the buttons
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* campos = new QHBoxLayout;
    campos->addWidget(moldura(QStringLiteral("Código"), Codigo, this), 1);
    campos->addWidget(moldura(QStringLiteral("Descrição"), Descricao, this), 4);
    v->addLayout(campos);

    auto* parametros = new QGridLayout;
    const QList<QPair<QString, Valor*>> linhas = {
        {QStringLiteral("% das compras para cálculo do stock mínimo:"), evalPercCompras},
        {QStringLiteral("Nº metros para cálculo da encomenda :"), evalMetros},
        {QStringLiteral("Encomenda Mínima :"), evalEncMin},
        {QStringLiteral("Máximo de Stock Mínimo :"), evalMaxStkMin},
    };
    for (int i = 0; i < linhas.size(); ++i) {
        auto* l = new QLabel(linhas[i].first, this);
        l->setBuddy(linhas[i].second);
        parametros->addWidget(l, i, 0);
        parametros->addWidget(linhas[i].second, i, 1);
    }
    parametros->addWidget(controlo, 0, 2, 2, 1);
    v->addLayout(parametros);

    v->addWidget(ordem);
    v->addWidget(DBGrid1);

    auto* linha1 = new QHBoxLayout;
    for (QPushButton* b : {Novo, Alterar, Aceitar, Cancelar, Eliminar})
        linha1->addWidget(b);
    v->addLayout(linha1);
    auto* linha2 = new QHBoxLayout;
    linha2->addStretch();
    linha2->addWidget(Imprimir);
    linha2->addWidget(Fechar);
    v->addLayout(linha2);

    const QList<QWidget*> tab = {Codigo,     Descricao, evalPercCompras, evalMetros, evalEncMin,
                                 evalMaxStkMin, optProduto, optFamilia,  Aceitar,    Novo,
                                 Alterar,    Eliminar,  Cancelar,        Fechar,     Imprimir,
                                 optCodigo,  optDescricao, DBGrid1};
    // Each call links two neighbours, so the list order is the order of the walk. It differs from
    // the button row: Eliminar comes before Cancelar here and after it on screen.
    for (int i = 1; i < tab.size(); ++i)
        setTabOrder(tab[i - 1], tab[i]);

    connect(Novo, &QPushButton::clicked, this, &WFam_Produto::novo);
    connect(Alterar, &QPushButton::clicked, this, &WFam_Produto::alterar);
    connect(Aceitar, &QPushButton::clicked, this, &WFam_Produto::aceitar);
    connect(Cancelar, &QPushButton::clicked, this, &WFam_Produto::cancelar);
    connect(Eliminar, &QPushButton::clicked, this, &WFam_Produto::eliminar);
    connect(Imprimir, &QPushButton::clicked, this, &WFam_Produto::imprimir);
    connect(Fechar, &QPushButton::clicked, this, &WFam_Produto::fechar);
    // A change of order toggles both options; acting on the one that becomes set reads the table
    // once, not twice. The default was checked before this connection, so it starts no read.
    connect(optCodigo, &QRadioButton::toggled, this, [this](bool marcada) {
        if (marcada)
            ordena(false);
    });
    connect(optDescricao, &QRadioButton::toggled, this, [this](bool marcada) {
        if (marcada)
            ordena(true);
    });

    umaParagem(optProduto, optFamilia);
    umaParagem(optCodigo, optDescricao);

    // Enter and Esc walk the fields; on an option Enter moves on rather than
    // choosing it
    NavegaCampos(this, [this](QWidget* focado, int tecla) {
        if (tecla == Qt::Key_Return && qobject_cast<QRadioButton*>(focado)) {
            navega(this, focado, tecla);
            return true;
        }
        return false;
    });
    m_ciclo.espelha([this](Estado e) { espelha(e); });
}

void WFam_Produto::espelha(Estado e)
{
    const bool edicao = e != Estado::Consulta;
    // The code opens for a new family alone; a change keeps the code the family is stored under.
    Codigo->setEnabled(e == Estado::Novo);
    for (QWidget* w : std::initializer_list<QWidget*>{Descricao, evalPercCompras, evalMetros, evalEncMin,
                                                      evalMaxStkMin, optProduto, optFamilia})
        w->setEnabled(edicao);
    // Shutting the grid keeps a click from moving to another row during an edit. The order options
    // are not touched here, so the order can still change in mid-edit, which ordena and releTabela
    // allow for.
    DBGrid1->setEnabled(!edicao);
    for (QPushButton* b : {Novo, Alterar, Eliminar, Fechar, Imprimir})
        b->setEnabled(!edicao);
    Aceitar->setEnabled(edicao);
    Cancelar->setEnabled(edicao);
}

qint64 WFam_Produto::rowidActual() const
{
    const Tabelas::Linha* l = m_dados.linhaActual();
    // The -1 for no current row is also what releTabela takes as no row to look for, so callers
    // can store the result and pass it on without a test.
    return l ? l->rowid : -1;
}

void WFam_Produto::releTabela(qint64 rowid)
{
    tenta([this] { m_dados.carrega(); });
    // The row is looked up by its id because positions shift when rows are added, removed or put
    // in another order. If the id is not found, the position left after the read stands.
    for (int i = 0; rowid >= 0 && i < m_dados.total(); ++i)
        if (m_dados.rowid(i) == rowid) {
            m_dados.posiciona(i);
            break;
        }
    // Comes before the display calls, which ask the model for an index into the rows just read.
    m_modelo->relido();
    // During an edit the grid alone is refreshed, because mostraActual would replace the typed
    // fields with the stored row.
    if (estado() == Estado::Consulta)
        mostraActual();
    else
        mostraGrelha();
}

void WFam_Produto::mostraGrelha()
{
    // Setting the current index emits currentRowChanged at once. Without the flag, the handler
    // would call mostraActual, which calls back into this method.
    m_aMostrar = true;
    if (m_dados.actual() < 0) {
        DBGrid1->selectionModel()->clearSelection();
    } else {
        const QModelIndex i = m_modelo->index(m_dados.actual(), 0);
        DBGrid1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        DBGrid1->scrollTo(i);
    }
    m_aMostrar = false;
}

void WFam_Produto::mostraActual()
{
    mostraGrelha();
    const Tabelas::Linha* l = m_dados.linhaActual();
    if (l) {
        Codigo->setText(l->valor(CampoCodigo).toString());
        Descricao->setText(l->valor(CampoDescricao).toString());
    } else {
        Codigo->clear();
        Descricao->clear();
    }
    reposiciona(l);
}

void WFam_Produto::reposiciona(const Tabelas::Linha* linha)
{
    const QList<QPair<QString, Valor*>> valores = {
        {CampoPerc, evalPercCompras}, {CampoMetros, evalMetros}, {CampoEncMin, evalEncMin}, {CampoMaxStkMin, evalMaxStkMin}};
    // The reset comes before the test for a missing row, so an empty table also clears the numbers
    // of the row shown earlier.
    for (const auto& [campo, controlo] : valores)
        controlo->setValor(Currency());
    if (!linha) {
        // no family at all
        optProduto->setChecked(true);
        return;
    }
    // a field without a value leaves its control at 0
    for (const auto& [campo, controlo] : valores) {
        const QVariant v = linha->valor(campo);
        if (!v.isNull())
            controlo->setValor(Currency::fromDb(v));
    }
    // Whatever differs from ControlaProdutos selects control by the family, so an unexpected value
    // in the field shows as that and is stored as ControlaFamilia at the next save.
    if (linha->valor(CampoTipo).toString() == ControlaProdutos)
        optProduto->setChecked(true);
    else
        optFamilia->setChecked(true);
}

void WFam_Produto::focoNaGrelha()
{
    if (DBGrid1->isEnabled())
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

void WFam_Produto::novo()
{
    // Remembered before the cycle starts, so that aceitar and cancelar can return to the row that
    // was current.
    m_anterior = rowidActual();
    const QString proposta = m_ciclo.novo();
    // the blank record: no description, no parameters, no reorder kind
    Descricao->clear();
    const Tabelas::Linha vazia;
    // A blank row is passed, not null: null would choose optProduto outright, while a blank row
    // goes through the comparison of its type field.
    reposiciona(&vazia);
    Codigo->setText(proposta);
    Codigo->setFocus(Qt::OtherFocusReason);
    Codigo->selectAll();
}

void WFam_Produto::alterar()
{
    m_anterior = rowidActual();
    // the row as stored now, which another station may have changed
    m_ciclo.alterar();
    if (m_ciclo.pendente() >= 0)
        mostraActual();
    Descricao->setFocus(Qt::OtherFocusReason);
}

void WFam_Produto::aceitar()
{
    // Tested before the cycle is called, so a missing description leaves the edit open with its
    // fields as typed.
    if (Descricao->text().isEmpty()) {
        MsgBox(QStringLiteral("Falta preencher a Descrição!!!"));
        Descricao->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The padded code goes back into the box, and gravar below takes it from there, so the screen
    // and the record hold the same text.
    if (estado() == Estado::Novo)
        Codigo->setText(PreencheZeros(Codigo->text(), LarguraFamilia));
    QVariantMap campos;
    campos.insert(CampoDescricao, Descricao->text());
    // each number as its box shows it, rounded to the box's decimals
    const auto numero = [](const Valor* v) { return v->valor().roundedHalfAway(v->Decimais()).toDb(); };
    // With two decimals 12.345 is stored as 12.35, and in the boxes without decimals 2.5 is stored
    // as 3.
    campos.insert(CampoPerc, numero(evalPercCompras));
    campos.insert(CampoMetros, numero(evalMetros));
    campos.insert(CampoMaxStkMin, numero(evalMaxStkMin));
    campos.insert(CampoEncMin, numero(evalEncMin));
    campos.insert(CampoTipo, optProduto->isChecked() ? ControlaProdutos : ControlaFamilia);
    if (!CicloEdicao::terminou(m_ciclo.gravar(Codigo->text(), campos))) {
        // nothing was stored: what was typed stays for a correction or Cancelar
        if (Codigo->isEnabled())
            Codigo->setFocus(Qt::OtherFocusReason);
        // Returning here skips the reread. The code box is shut during a change, so after a
        // refused change the focus is not moved.
        return;
    }
    // m_anterior is the row that was current before the edit, so after adding a family the window
    // goes back to that row, not to the new one.
    releTabela(m_anterior);
    focoNaGrelha();
}

void WFam_Produto::cancelar()
{
    // The cycle is cancelled before the reread because releTabela refills the fields from the
    // stored row just when the state is Consulta.
    m_ciclo.cancelar();
    releTabela(m_anterior);
    focoNaGrelha();
}

void WFam_Produto::eliminar()
{
    const auto pergunta = [] {
        return Confirma({QStringLiteral("Eliminação"), QStringLiteral("Confirma a Eliminação do Registo ?"),
                         QStringLiteral("&Confirma")});
    };
    // The question is handed to the cycle, and the table is read again just when eliminar answers
    // true. The deleted row has no id to return to, hence -1.
    if (m_ciclo.eliminar(pergunta))
        releTabela(-1);
    focoNaGrelha();
}

void WFam_Produto::imprimir() { ListaFamPro(); }

void WFam_Produto::fechar() { fecha(); }

void WFam_Produto::ordena(bool porDescricao)
{
    // a pending new family or change stays in the fields; the grid shows the
    // new order from its first row
    m_dados.defineOrdem(Produtos::descricaoFamilias(porDescricao).ordem);
    releTabela(-1);
}
