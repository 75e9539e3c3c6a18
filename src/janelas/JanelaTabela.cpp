/*
 * Builds and runs the window of a reference table from its description. Each further input is a
 * set of functions that create, read and show one widget, and m_extras holds those widgets in the
 * order of the description's extras, so one index serves both. The grid reads the rows straight
 * from m_dados; a move in it positions m_dados, and mostraActual then copies the current row into
 * the fields. The buttons pass through m_ciclo, whose state espelha turns into enabled and
 * disabled controls. After a finished save or delete the table is read again, then the model is
 * reset, then the current row is shown, in that order.
 */
#include "janelas/JanelaTabela.h"
#include "common/Formatos.h"

#include "common/Controlos.h"
#include "common/Alert.h"
#include "common/Janelas.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/SelOpta.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "janelas/LimiteTexto.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace Tabelas {

EntradaExtra caixaTexto(const QString& nome, const QString& campo, int largura, const QString& moldura)
{
    EntradaExtra e;
    e.nome = nome;
    e.campo = campo;
    e.moldura = moldura;
    // The width is captured by value because this runs later, when constroi builds the window.
    e.cria = [largura](QWidget* pai) {
        auto* c = new QLineEdit(pai);
        limitaDigitacao(c, largura);
        return c;
    };
    e.le = [](const QWidget* w) { return QVariant(static_cast<const QLineEdit*>(w)->text()); };
    e.mostra = [](QWidget* w, const QVariant& v) { static_cast<QLineEdit*>(w)->setText(v.toString()); };
    // The window writes aoNovo, semLinhas and seNulo into the box only where they are valid; one
    // left unset means the box is not touched on that occasion.
    e.aoNovo = QString(QLatin1String(""));
    e.semLinhas = QString(QLatin1String(""));
    // a box that shows the row's field shows nothing for a row without a value,
    // never what the row shown before held (a save would copy it over)
    e.seNulo = QString(QLatin1String(""));
    return e;
}

EntradaExtra caixaVerificacao(const QString& nome, const QString& campo, const QString& texto)
{
    EntradaExtra e;
    e.nome = nome;
    e.campo = campo;
    e.cria = [texto](QWidget* pai) { return new QCheckBox(texto, pai); };
    // Ticked goes out as -1, while showing accepts any value but 0 as ticked: a stored 1 shows
    // ticked and is read back as -1.
    e.le = [](const QWidget* w) { return QVariant(static_cast<const QCheckBox*>(w)->isChecked() ? -1 : 0); };
    e.mostra = [](QWidget* w, const QVariant& v) { static_cast<QCheckBox*>(w)->setChecked(v.toInt() != 0); };
    e.aoNovo = 0;
    e.semLinhas = 0;
    e.seNulo = 0;
    return e;
}

// Sets no aoNovo, semLinhas or seNulo, so as built here the chooser keeps its last choice on a new
// row, on an empty table and for a row without a value.
EntradaExtra listaOpcoes(const QString& nome, const QString& campo, const QString& lista, const QString& moldura)
{
    EntradaExtra e;
    e.nome = nome;
    e.campo = campo;
    e.moldura = moldura;
    e.cria = [lista](QWidget* pai) {
        auto* s = new SelOpta(pai);
        s->setLista(lista);
        return s;
    };
    // The keys serve only to size the grid column: constroi widens the column's sample to the
    // widest of them.
    for (const OpcaoLista& o : PartesLista(lista))
        e.valores << o.chave;
    e.le = [](const QWidget* w) { return QVariant(static_cast<const SelOpta*>(w)->Chave()); };
    e.mostra = [](QWidget* w, const QVariant& v) { static_cast<SelOpta*>(w)->setChave(v.toString()); };
    return e;
}

// The column sample follows the decimals: 2 gives "000.00" and 0 gives "000", without the point.
EntradaExtra caixaNumero(const QString& nome, const QString& campo, int decimais, const QString& moldura)
{
    EntradaExtra e;
    e.nome = nome;
    e.campo = campo;
    e.moldura = moldura;
    // the stored value as the grid shows it: up to three whole places and its decimals
    e.valores << (decimais > 0 ? QStringLiteral("000.") + QString(decimais, QLatin1Char('0')) : QStringLiteral("000"));
    e.cria = [decimais](QWidget* pai) {
        auto* v = new Valor(pai);
        v->setDecimais(decimais);
        return v;
    };
    // the number as the box shows it, with its decimals
    e.le = [decimais](const QWidget* w) {
        // The clamp keeps the rounding between 0 and 4 places, so a description asking for 6
        // decimals is rounded to 4.
        const Currency c = static_cast<const Valor*>(w)->valor();
        return QVariant(c.roundedHalfAway(std::clamp(decimais, 0, 4)).toDouble());
    };
    e.mostra = [](QWidget* w, const QVariant& v) { static_cast<Valor*>(w)->setValor(Currency::fromDb(v)); };
    // Only the empty table resets the figure. With aoNovo unset, a new row starts from the number
    // already in the box.
    e.semLinhas = 0.0;
    return e;
}

// ---------------------------------------------------------------------------

ModeloLinhas::ModeloLinhas(const TabelaReferencia* dados, QList<ColunaGrelha> colunas, QObject* parent)
    : QAbstractTableModel(parent), m_dados(dados), m_colunas(std::move(colunas))
{
}

// The count comes from m_dados at the moment of asking, with no copy here, so a new read of the
// table must be followed by relido before the view uses the model again.
int ModeloLinhas::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_dados->total();
}

int ModeloLinhas::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_colunas.size());
}

QVariant ModeloLinhas::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // A casas of 0 or more marks a column of figures, set to the right and written with that many
    // places; a negative one marks plain text.
    const ColunaGrelha& c = m_colunas.at(index.column());
    if (role == Qt::TextAlignmentRole)
        return c.casas >= 0 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    // The tooltip gives the same text as the cell, so a value cut by its column can still be read
    // whole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QVariant v = m_dados->valor(index.row(), c.campo);
    if (v.isNull())
        return {};
    return c.casas >= 0 ? FiguraGrelha(Currency::fromDb(v), c.casas) : v.toString();
}

QVariant ModeloLinhas::headerData(int section, Qt::Orientation o, int role) const
{
    // a figure's heading stands over it
    if (role == Qt::TextAlignmentRole && o == Qt::Horizontal && section < m_colunas.size()
        && m_colunas.at(section).casas >= 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return section < m_colunas.size() ? QVariant(m_colunas.at(section).titulo) : QVariant();
    // Row headers stay without text, where the base class would number them.
    return {};
}

// No cell is editable: changes go through the fields above the grid and the edit cycle.
Qt::ItemFlags ModeloLinhas::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QStringList ModeloLinhas::amostras() const
{
    QStringList a;
    for (const ColunaGrelha& c : m_colunas)
        a << c.amostra;
    return a;
}

// The rows in m_dados have already changed when this runs. The reset makes the view drop its old
// indexes and its current row, so the caller goes on to mostraActual to set the row again.
void ModeloLinhas::relido()
{
    beginResetModel();
    endResetModel();
}

// ---------------------------------------------------------------------------

namespace {
// The description's historico becomes the cycle's auditoria; the other rules keep their names.
CicloEdicao::Regras regras(const DescricaoTabela& d)
{
    CicloEdicao::Regras r;
    r.falhaGravacao = d.falhaGravacao;
    r.propoeCodigo = d.propoeCodigo;
    r.alterarParaNaFalha = d.alterarParaNaFalha;
    r.auditoria = d.historico;
    r.podeAlterar = d.podeAlterar;
    return r;
}
}

// The description is moved into m_dados first, so the rules are taken from there and not from the
// emptied d. This relies on m_dados being declared before m_ciclo, since members are built in the
// order of their declaration.
JanelaTabela::JanelaTabela(DescricaoTabela d, QWidget* parent)
    : SubJanela(parent), m_dados(std::move(d)), m_ciclo(m_dados, regras(m_dados.descricao()))
{
    // The controls come before the rows because relido and mostraActual need the model, the grid
    // and the fields.
    constroi();
    // A table that cannot be read is an error for whoever opens the window
    // (the menu reports it and opens nothing): a window left open over an
    // empty list would show none of the rows there are, and the menu would
    // only bring that same window forward at the next try.
    m_dados.carrega();
    m_modelo->relido();
    mostraActual();
}

void JanelaTabela::constroi()
{
    const DescricaoTabela& d = m_dados.descricao();
    setObjectName(d.janela);
    setWindowTitle(d.titulo);
    // fixed border, no minimise, maximise or close box: it closes through Fechar
    setBotaoDireito(d.botaoDireito ? BotaoDireito::Superficie : BotaoDireito::Nenhum);
    setActivacao(Activacao::ACadaEAgora);

    Codigo = new QLineEdit(this);
    Codigo->setObjectName(QStringLiteral("Codigo"));
    limitaDigitacao(Codigo, d.larguraCodigo);
    Descricao = new QLineEdit(this);
    Descricao->setObjectName(QStringLiteral("Descricao"));
    limitaDigitacao(Descricao, d.larguraDescricao);
    // The same tag goes below to the further inputs whose description sets navega, and to the save
    // button.
    setTag(Codigo, QStringLiteral("1"));
    setTag(Descricao, QStringLiteral("1"));
    // Lets eventFilter normalise the code when the focus leaves the box.
    Codigo->installEventFilter(this);

    grelha = grelhaLeitura(d.grelha, this);
    // The model keeps a pointer to m_dados, which therefore has to stay where it is for as long as
    // the grid is in use.
    m_modelo = new ModeloLinhas(&m_dados, d.colunas, this);
    grelha->setModel(m_modelo);
    grelha->setMinimumSize(440, 220);
    // the code and the description whole in capitals, every other column its
    // heading and the widest value its input gives the field (a module or an
    // effect code: "CL", "D+"), or two capitals
    QStringList amostras;
    for (const ColunaGrelha& c : d.colunas) {
        const int n = c.campo.compare(d.campoCodigo, Qt::CaseInsensitive) == 0      ? d.larguraCodigo
                      : c.campo.compare(d.campoDescricao, Qt::CaseInsensitive) == 0 ? d.larguraDescricao
                                                                                     : 2;
        // A larguraCodigo of 4 measures the code column on "NNNN". A sample given by the
        // description takes the place of the capitals, but a wider value of a further input on the
        // same field still replaces it; the comparison is by drawn width in the grid's font, not
        // by number of characters.
        QString amostra = c.amostra.isEmpty() ? QString(n, QLatin1Char('N')) : c.amostra;
        for (const EntradaExtra& e : d.extras)
            if (e.campo.compare(c.campo, Qt::CaseInsensitive) == 0)
                for (const QString& v : e.valores)
                    if (larguraAmostra(grelha->font(), v) > larguraAmostra(grelha->font(), amostra))
                        amostra = v;
        amostras << amostra;
    }
    ajustaColunas(grelha, amostras);
    // Connected only after setModel, because that call gives the view a new selection model and a
    // connection to the former one would hear nothing.
    connect(grelha->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                // mostraActual moves the grid's current row itself; without this test that move
                // would come back here and call it again. An invalid index means no row is
                // current, so there is nothing to position on.
                if (m_aMostrar || !actual.isValid())
                    return;
                m_dados.posiciona(actual.row());
                mostraActual();
            });

    Novo = botao(QStringLiteral("Novo"), QStringLiteral("&Novo"), this);
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), this);
    Gravar = botao(d.nomeGravar, d.textoGravar, this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), this);
    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("&Eliminar"), this);
    if (d.listagem)
        Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    Fechar = botao(QStringLiteral("Fechar"), d.textoFechar, this);
    QFont negrito = Fechar->font();
    negrito.setBold(true);
    Fechar->setFont(negrito);
    setTag(Gravar, QStringLiteral("1"));

    auto* v = new QVBoxLayout(this);
    // The window takes the size its layout asks for and cannot be resized, so the grid's minimum
    // size above has a direct say in how large it is.
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* campos = new QHBoxLayout;
    campos->addWidget(moldura(d.molduraCodigo, Codigo, this), 1);
    campos->addWidget(moldura(d.molduraDescricao, Descricao, this), 4);
    v->addLayout(campos);

    // the further inputs on their lines; the tab order is the order of the description
    QList<QWidget*> antes, depois;
    // Sorted by line number, so the lines stack in that order whatever the order of the extras.
    // Extras with the same linha share one line, left to right.
    std::map<int, QHBoxLayout*> linhas;
    for (const EntradaExtra& e : d.extras) {
        QWidget* w = e.cria(this);
        w->setObjectName(e.nome);
        if (e.navega)
            setTag(w, QStringLiteral("1"));
        m_extras << w;
        (e.depoisDoGravar ? depois : antes) << w;
        // Taken by reference: a line seen for the first time starts as null, and the layout made
        // for it stays in the map for the next extra on that line.
        QHBoxLayout*& linha = linhas[e.linha];
        if (!linha)
            linha = new QHBoxLayout;
        linha->addWidget(e.moldura.isEmpty() ? w : moldura(e.moldura, w, this));
    }
    for (const auto& [n, linha] : linhas)
        v->addLayout(linha);
    v->addWidget(grelha);

    auto* linha1 = new QHBoxLayout;
    // The description decides which buttons stand in this row and in what order.
    for (Botao b : d.botoes) {
        switch (b) {
        case Botao::Novo: linha1->addWidget(Novo); break;
        case Botao::Alterar: linha1->addWidget(Alterar); break;
        case Botao::Gravar: linha1->addWidget(Gravar); break;
        case Botao::Cancelar: linha1->addWidget(Cancelar); break;
        case Botao::Eliminar: linha1->addWidget(Eliminar); break;
        }
    }
    v->addLayout(linha1);
    auto* linha2 = new QHBoxLayout;
    linha2->addStretch();
    if (Imprimir)
        linha2->addWidget(Imprimir);
    linha2->addWidget(Fechar);
    v->addLayout(linha2);

    // tab order: code, description, further inputs, the save button, then the rest
    QList<QWidget*> ordem{Codigo, Descricao};
    ordem += antes;
    ordem << Gravar;
    ordem += depois;
    ordem << grelha << Novo << Alterar << Cancelar << Eliminar;
    if (Imprimir)
        ordem << Imprimir;
    ordem << Fechar;
    // Each call puts one widget right after the one before it, so the pairs have to run from front
    // to back.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    connect(Novo, &QPushButton::clicked, this, &JanelaTabela::novo);
    connect(Alterar, &QPushButton::clicked, this, &JanelaTabela::alterar);
    connect(Gravar, &QPushButton::clicked, this, &JanelaTabela::gravar);
    connect(Cancelar, &QPushButton::clicked, this, &JanelaTabela::cancelar);
    connect(Eliminar, &QPushButton::clicked, this, &JanelaTabela::eliminar);
    if (Imprimir)
        connect(Imprimir, &QPushButton::clicked, this, &JanelaTabela::imprimir);
    connect(Fechar, &QPushButton::clicked, this, &JanelaTabela::fechar);

    // A true result from the function below means the key has been dealt with: with SoEnter,
    // Escape ends there and does nothing; otherwise it is left to the usual handling.
    const bool soEnter = d.teclas == Teclas::SoEnter;
    NavegaCampos(this, [this, soEnter](QWidget* focado, int tecla) {
        if (tecla == Qt::Key_Escape)
            return soEnter;
        // Enter on a check box passes on to the next input; it does not tick it
        if (qobject_cast<QCheckBox*>(focado)) {
            navega(this, focado, tecla);
            return true;
        }
        return false;
    });
    // Handed over last, when the controls that espelha switches on and off exist.
    m_ciclo.espelha([this](Estado e) { espelha(e); });
}

// Finds an input by the name its description gave it; nullptr when there is none, so callers have
// to test the result.
QWidget* JanelaTabela::extra(const QString& nome) const
{
    for (QWidget* w : m_extras)
        if (w->objectName() == nome)
            return w;
    return nullptr;
}

void JanelaTabela::espelha(Estado e)
{
    const bool edicao = e != Estado::Consulta;
    // The code is open only for a new row. In alter it stays locked, and gravar passes it on as
    // the code of the row being saved.
    Codigo->setEnabled(e == Estado::Novo);
    Descricao->setEnabled(edicao);
    for (QWidget* w : m_extras)
        w->setEnabled(edicao);
    // Locked during an edit, so a click cannot move the current row and overwrite the typed fields
    // through mostraActual.
    grelha->setEnabled(!edicao);
    // Imprimir is null where the description has no listing. With Fechar disabled too, the buttons
    // offer only saving or cancelling as ways out of an edit.
    for (QPushButton* b : {Novo, Alterar, Eliminar, Imprimir, Fechar})
        if (b)
            b->setEnabled(!edicao);
    Gravar->setEnabled(edicao);
    Cancelar->setEnabled(edicao);
}

// The model is reset between the read and mostraActual, which looks its row up in the model. The
// row shown is the one carrega leaves current.
void JanelaTabela::releTabela()
{
    tenta([this] { m_dados.carrega(); });
    m_modelo->relido();
    mostraActual();
}

// An input without a semLinhas value keeps what it shows, even on an empty table.
void JanelaTabela::limpaCampos()
{
    Codigo->clear();
    Descricao->clear();
    const DescricaoTabela& d = m_dados.descricao();
    for (int i = 0; i < m_extras.size(); ++i)
        if (d.extras[i].semLinhas.isValid())
            d.extras[i].mostra(m_extras[i], d.extras[i].semLinhas);
}

void JanelaTabela::mostraActual()
{
    // Keeps the handler of the grid's row change quiet while this method moves the current row;
    // lowered again at the end.
    m_aMostrar = true;
    const Linha* l = m_dados.linhaActual();
    if (!l) {
        grelha->selectionModel()->clearSelection();
        limpaCampos();
    } else {
        const QModelIndex i = m_modelo->index(m_dados.actual(), 0);
        grelha->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grelha->scrollTo(i);
        const DescricaoTabela& d = m_dados.descricao();
        Codigo->setText(l->valor(d.campoCodigo).toString());
        Descricao->setText(l->valor(d.campoDescricao).toString());
        // a field with no value leaves a chooser or number box as it was;
        // a text or check box shows it empty
        for (int k = 0; k < m_extras.size(); ++k) {
            const QVariant v = l->valor(d.extras[k].campo);
            if (!v.isNull())
                d.extras[k].mostra(m_extras[k], v);
            else if (d.extras[k].seNulo.isValid())
                d.extras[k].mostra(m_extras[k], d.extras[k].seNulo);
        }
    }
    m_aMostrar = false;
}

// The code is not in the map, since gravar passes it separately. Should two inputs name the same
// field, the later one wins.
QVariantMap JanelaTabela::camposEditados() const
{
    const DescricaoTabela& d = m_dados.descricao();
    QVariantMap m;
    m.insert(d.campoDescricao, Descricao->text());
    for (int i = 0; i < m_extras.size(); ++i)
        m.insert(d.extras[i].campo, d.extras[i].le(m_extras[i]));
    return m;
}

void JanelaTabela::focoNaGrelha()
{
    // The grid is disabled during an edit, so the focus then stays in the field being typed in.
    // gravar and cancelar call this only after the cycle has ended the edit.
    if (grelha->isEnabled())
        grelha->setFocus(Qt::OtherFocusReason);
}

void JanelaTabela::novo()
{
    const DescricaoTabela& d = m_dados.descricao();
    // the highest code is read on the last row, which becomes current
    const QString proposta = m_ciclo.novo();
    // The grid has to follow the cycle to the last row. This also fills the fields from that row;
    // the lines below clear them again, except the inputs without aoNovo, which start with its
    // values.
    if (d.propoeCodigo)
        mostraActual();
    // the new row starts with its own fields empty
    Codigo->clear();
    Descricao->clear();
    for (int i = 0; i < m_extras.size(); ++i)
        if (d.extras[i].aoNovo.isValid())
            d.extras[i].mostra(m_extras[i], d.extras[i].aoNovo);
    // Written after the clearing, which would otherwise wipe it, and selected whole so that typing
    // replaces the proposal.
    Codigo->setText(proposta);
    Codigo->setFocus(Qt::OtherFocusReason);
    Codigo->selectAll();
}

void JanelaTabela::alterar()
{
    const DescricaoTabela& d = m_dados.descricao();
    // The warning is optional: with an empty text in the description, the case of no rows goes on
    // to the cycle.
    if (!d.avisoAlterarSemLinhas.isEmpty() && m_dados.total() == 0) {
        MsgBox(d.avisoAlterarSemLinhas);
        return;
    }
    if (!m_ciclo.alterar())
        return;
    // With a pending row of 0 or more, the fields are filled again from the current row before the
    // clerk starts typing.
    if (m_ciclo.pendente() >= 0)
        mostraActual();
    // The description is the first field open in alter, as the code is locked.
    Descricao->setFocus(Qt::OtherFocusReason);
}

void JanelaTabela::gravar()
{
    const DescricaoTabela& d = m_dados.descricao();
    // Read before the cycle's save, which may change the state.
    const bool novo = estado() == Estado::Novo;
    // eventFilter normalises only when the focus leaves the box, and a save can come while it is
    // still there. In alter the code is left exactly as stored.
    if (novo)
        Codigo->setText(m_dados.normaliza(Codigo->text()));
    // The checks run in the order code, description, figures. The first that fails gives its
    // message, puts the focus on its field and leaves the edit open with the entry untouched.
    if (d.exigeCodigo && novo && Codigo->text().isEmpty()) {
        MsgBox(QStringLiteral("O Codigo não pode ser em Branco !"));
        Codigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (d.exigeDescricao && Descricao->text().isEmpty()) {
        MsgBox(QStringLiteral("Falta preencher a Descrição!!!"));
        Descricao->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (int i = 0; i < m_extras.size(); ++i) {
        // Zero passes and -0.01 is refused.
        if (d.extras[i].naoNegativo && d.extras[i].le(m_extras[i]).toDouble() < 0) {
            MsgBox(textoValorNegativo());
            m_extras[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const CicloEdicao::Gravacao g = m_ciclo.gravar(Codigo->text(), camposEditados());
    // The code box is enabled only for a new row, so a refused change in alter leaves the focus
    // where it is.
    if (g == CicloEdicao::Gravacao::Recusada && d.focoCodigoAposFalha && Codigo->isEnabled())
        Codigo->setFocus(Qt::OtherFocusReason);
    // An unfinished save keeps the typed values: reading the table again here would write the
    // stored row over them.
    if (!CicloEdicao::terminou(g))
        return;
    releTabela();
    focoNaGrelha();
}

void JanelaTabela::cancelar()
{
    // The cycle goes first, so that the grid is enabled again by the time focoNaGrelha asks for
    // the focus.
    m_ciclo.cancelar();
    // Primeira reads the whole table again; otherwise the rows in memory stay and the current one
    // is written back over the typed values.
    if (m_dados.descricao().aposCancelar == AposCancelar::Primeira)
        releTabela();
    else
        mostraActual();
    focoNaGrelha();
}

void JanelaTabela::eliminar()
{
    const DescricaoTabela& d = m_dados.descricao();
    if (d.testaTabelaVazia && m_dados.total() == 0) {
        MsgBox(QStringLiteral("Não foi selecionado o registo a eliminar !"), QStringLiteral("Aviso"));
        return;
    }
    // The description's check gets a null row when the table is empty and testaTabelaVazia is off,
    // so it has to allow for that.
    if (d.podeEliminar && !d.podeEliminar(m_dados.linhaActual()))
        return;
    // The question borrows d by reference and must be asked within this call. The table is read
    // again only if the cycle reports the delete as done.
    if (m_ciclo.eliminar([&d] { return Confirma(d.confirmacao); }))
        releTabela();
    focoNaGrelha();
}

void JanelaTabela::imprimir()
{
    if (m_dados.descricao().listagem)
        m_dados.descricao().listagem();
}

void JanelaTabela::fechar() { fecha(); }

bool JanelaTabela::eventFilter(QObject* o, QEvent* e)
{
    // Only a code being typed for a new row is normalised, since the box is disabled in the other
    // states.
    if (o == Codigo && e->type() == QEvent::FocusOut && Codigo->isEnabled()) {
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        // Going to another window or opening the box's menu is not leaving the field, so a
        // half-typed code is left alone.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            Codigo->setText(m_dados.normaliza(Codigo->text()));
    }
    // The event is passed on in every case, as the box needs it for its own focus handling.
    return SubJanela::eventFilter(o, e);
}

}
