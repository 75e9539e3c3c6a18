/*
 * Builds and runs a record-maintenance window laid out from a DescricaoFicha: a record tab with
 * one control per described field, and a search tab with a paged list and filter boxes. constroi
 * creates the controls and registers them by name in m_controlos, which filling, reading, focus
 * and Enter handling all go through. m_fonte holds the current record and m_ciclo the edit state;
 * a button or key asks m_ciclo first, then mostraActual copies the record into the controls.
 * Saving goes the other way, through valoresEditados. Each change of state comes back through
 * espelha, which decides what is enabled.
 */
#include "janelas/JanelaFicha.h"

#include "common/Ampulheta.h"
#include "common/Controlos.h"
#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/EDatas.h"
#include "common/Inteiro.h"
#include "common/Janelas.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/SelOpta.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "platform/Db.h"
#include "common/GrelhaPaginada.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace Fichas {

namespace {
// A box wide enough for `n` characters of its own font.
int larguraPara(const QWidget* w, int n)
{
    // The width is that of n zeros plus 12 pixels of margin, so n characters fit exactly only in a
    // fixed-pitch font; a code of 4 places is measured as "0000".
    return w->fontMetrics().horizontalAdvance(QString(n, QLatin1Char('0'))) + 12;
}

// An explicit font, not inherited from the parent.
QFont letraPropria(QFont f)
{
    // With every property marked as resolved, Qt takes nothing from the parent's font when it
    // merges the two; the buttons inside Frame1 need this because the frame itself is in fixed
    // pitch.
    f.setResolveMask(QFont::AllPropertiesResolved);
    return f;
}

QFont letraFixa() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

// A one-line text box that takes at most `largura` typed characters.
QLineEdit* caixaTexto(const QString& nome, int largura, QWidget* pai)
{
    auto* c = new QLineEdit(pai);
    c->setObjectName(nome);
    // A width of zero or less sets no limit of its own and leaves the default of QLineEdit.
    if (largura > 0)
        c->setMaxLength(largura);
    soUmaLinha(c);
    c->setFont(letraFixa());
    return c;
}
}

// ---------------------------------------------------------------- result list

ModeloLista::ModeloLista(QList<ColunaLista> colunas, QObject* parent)
    : PaginaModel(parent), m_colunas(std::move(colunas))
{
    // The titles are taken from m_colunas because the parameter has already been moved from.
    QStringList t;
    for (const ColunaLista& c : m_colunas)
        t << c.titulo;
    setCabecalhos(t);
}

QVariant ModeloLista::data(const QModelIndex& index, int role) const
{
    // Only the alignment is answered here, from the column's description; every other role is left
    // to the paged model.
    if (role == Qt::TextAlignmentRole && index.isValid() && index.column() < m_colunas.size())
        return QVariant::fromValue(m_colunas[index.column()].centrada ? Qt::AlignCenter
                                                                       : Qt::AlignLeft | Qt::AlignVCenter);
    return PaginaModel::data(index, role);
}

Qt::ItemFlags ModeloLista::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only the code in column 0 can be selected. The other cells stay enabled so that a double
    // click on them still arrives and can open the row.
    return index.column() == 0 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

// ---------------------------------------------------------------- the window

namespace {
// Turns the description into the rules of the edit cycle; proposing a code for a new record is on
// for every window of this kind.
CicloEdicao::Regras regras(const DescricaoFicha& d)
{
    CicloEdicao::Regras r;
    r.falhaGravacao = d.falhaGravacao;
    r.propoeCodigo = true;
    r.auditoria = d.auditoria;
    return r;
}
}

// m_fonte and m_ciclo are set up from m_d, not from the moved parameter, so m_d must stay declared
// before them. In the body the controls must exist before the lists are read into them, and the
// lists are read before the first record is shown. With no record, mostraActual changes nothing.
JanelaFicha::JanelaFicha(DescricaoFicha d, QWidget* parent)
    : SubJanela(parent), m_d(std::move(d)), m_fonte(m_d.tabela, m_d.campoCodigo, m_d.larguraCodigo),
      m_ciclo(m_fonte, regras(m_d))
{
    constroi();
    carregaConsultas();
    SSTab1->setCurrentIndex(0);
    m_ciclo.primeiro();
    mostraActual();
}

// Makes the control that fits the field's kind and registers it under its name. poe and le later
// cast the control by the same kind, so the three switches must change together.
QWidget* JanelaFicha::criaControlo(const CampoFicha& c, QWidget* pai)
{
    QWidget* w = nullptr;
    switch (c.tipo) {
    case Tipo::Texto:
        w = caixaTexto(c.controlo, c.largura, pai);
        break;
    case Tipo::Mostra: {
        auto* t = caixaTexto(c.controlo, c.largura, pai);
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        w = t;
        break;
    }
    case Tipo::Lista: {
        auto* l = new CaixaConsulta(c.consulta, pai);
        // the stored value shows beside the list in the controls of the same field
        connect(l, &CaixaConsulta::escolhido, this, [this, campo = c.campo](const QString& codigo) {
            // The controls are looked up when a choice is made, not when the list is built, so a
            // Mostra field described after the list is found too. Field names match without regard
            // to case, and campo is captured as a copy because c is only a reference.
            for (const CampoFicha& o : m_d.campos)
                if (o.tipo == Tipo::Mostra && o.campo.compare(campo, Qt::CaseInsensitive) == 0)
                    if (auto* t = controlo<QLineEdit>(o.controlo))
                        t->setText(codigo);
        });
        w = l;
        break;
    }
    case Tipo::Valor: {
        auto* v = new ::Valor(pai);
        v->setDecimais(c.decimais);
        if (c.largura > 0)
            v->setComprimento(c.largura);
        w = v;
        break;
    }
    case Tipo::Inteiro: {
        auto* i = new ::Inteiro(pai);
        i->setMinimo(c.minimo);
        i->setMaximo(c.maximo);
        w = i;
        break;
    }
    case Tipo::Data:
        w = new EDatas(pai);
        break;
    case Tipo::Opcoes: {
        auto* o = new SelOpta(pai);
        o->setLista(c.lista);
        w = o;
        break;
    }
    }
    // Every kind handled above has set w by now; a kind added to Tipo without a case here would
    // arrive with a null pointer.
    w->setObjectName(c.controlo);
    setTag(w, QStringLiteral("1"));
    m_controlos.insert(c.controlo, w);
    return w;
}

// Lays the record tab out in four grid columns: captions in 0 and 2, controls in 1 and 3. The code
// and the navigator take row 1, and each field goes to the row its description gives.
QWidget* JanelaFicha::constroiFicha()
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("Ficha"));
    aceitaBotaoDireitoEm(pagina);
    auto* grelha = new QGridLayout(pagina);
    grelha->setColumnStretch(1, 1);
    grelha->setColumnStretch(3, 1);

    // A hidden box that carries the number of the edit state; espelha rewrites it at each change.
    Modo = new QLineEdit(QStringLiteral("0"), pagina);
    Modo->setObjectName(m_d.campoModo);
    Modo->setVisible(false);
    Modo->setFocusPolicy(Qt::NoFocus);

    Codigo = caixaTexto(QStringLiteral("Codigo"), m_d.larguraCodigo, pagina);
    setTag(Codigo, QStringLiteral("1"));
    setPreencheZeros(Codigo, m_d.larguraCodigo);
    m_controlos.insert(QStringLiteral("Codigo"), Codigo);
    navegador = new Navegador(m_d.legendaNavegador, pagina);
    navegador->setObjectName(m_d.fonte);
    if (!m_d.dicaNavegador.isEmpty())
        navegador->setToolTip(m_d.dicaNavegador);
    // Each arrow hands desloca the move to make, and the controls are refilled only when that move
    // succeeds.
    connect(navegador, &Navegador::primeiro, this, [this] { desloca(&CicloEdicao::primeiro); });
    connect(navegador, &Navegador::anterior, this, [this] { desloca(&CicloEdicao::anterior); });
    connect(navegador, &Navegador::seguinte, this, [this] { desloca(&CicloEdicao::seguinte); });
    connect(navegador, &Navegador::ultimo, this, [this] { desloca(&CicloEdicao::ultimo); });

    // the cells: each a caption and its controls side by side
    auto celula = [&](int linha, Lado lado, const QString& rotulo) {
        auto* caixa = new QHBoxLayout;
        caixa->setSpacing(2);
        // Lado::Direito starts at column 2, the other sides at column 0, with the controls one
        // column further on. Lado::Inteira spans columns 1 to 3, so nothing else fits on its row.
        // A right-hand cell on row 4 has its caption at (4, 2) and its controls at (4, 3).
        const int coluna = lado == Lado::Direito ? 2 : 0;
        if (!rotulo.isEmpty()) {
            auto* r = new QLabel(rotulo, pagina);
            r->setFont(letraFixa());
            grelha->addWidget(r, linha, coluna);
        }
        grelha->addLayout(caixa, linha, coluna + 1, 1, lado == Lado::Inteira ? 3 : 1);
        return caixa;
    };

    QHBoxLayout* caixaCodigo = celula(1, Lado::Esquerdo, m_d.rotuloCodigo);
    caixaCodigo->addWidget(Codigo);
    caixaCodigo->addWidget(navegador, 1);
    Codigo->setFixedWidth(larguraPara(Codigo, m_d.larguraCodigo));

    QHBoxLayout* actual = nullptr;
    for (const CampoFicha& c : m_d.campos) {
        QWidget* w = criaControlo(c, pagina);
        // A hidden field is still created and registered, because mostraActual and valoresEditados
        // go through every field. It takes no cell and leaves actual alone, so a following field
        // marked junto joins the last visible one.
        if (!c.visivel) {
            w->setVisible(false);
            continue;
        }
        // A field marked junto shares the cell of the visible field before it; the first visible
        // field gets its own cell even if it is marked.
        if (!c.junto || !actual)
            actual = celula(c.linha, c.lado, c.rotulo);
        // Mostra boxes keep a fixed width for their characters, and the other controls of the cell
        // share the space left.
        actual->addWidget(w, c.tipo == Tipo::Mostra ? 0 : 1);
        if (c.tipo == Tipo::Mostra)
            w->setFixedWidth(larguraPara(w, c.largura));
        if (!c.sufixo.isEmpty())
            actual->addWidget(new QLabel(c.sufixo, pagina));
    }
    // rowCount() is the index just after the last row in use, so an empty row takes the spare
    // height and the fields stay at the top.
    grelha->setRowStretch(grelha->rowCount(), 1);
    return pagina;
}

// Builds the search tab from top to bottom: the result list, the open button with the two search
// options, and the frame with the filter boxes and their buttons.
QWidget* JanelaFicha::constroiPesquisa()
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("Pesquisa"));
    aceitaBotaoDireitoEm(pagina);
    auto* v = new QVBoxLayout(pagina);

    ListView1 = new QTableView(pagina);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    lista = new ModeloLista(m_d.colunas, this);
    ListView1->setModel(lista);
    ligaListaPaginada(ListView1, lista);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectItems);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setShowGrid(false);
    ListView1->verticalHeader()->setVisible(false);
    ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 4);
    ListView1->horizontalHeader()->setSectionsClickable(true);
    ListView1->horizontalHeader()->setHighlightSections(false);
    // each column as drawn, or as its caption and its widest value need (the
    // code's: its places)
    for (int i = 0; i < m_d.colunas.size(); ++i) {
        const ColunaLista& c = m_d.colunas[i];
        // The code column, if it has no sample, is measured with as many zeros as the code has
        // places: a width of 6 gives "000000". The larger of the drawn width and the measured
        // width is used.
        const QString amostra =
            i == 0 && c.amostra.isEmpty() ? QString(m_d.larguraCodigo, QLatin1Char('0')) : c.amostra;
        ListView1->setColumnWidth(
            i, std::max(twips(c.largura, ListView1->fontMetrics()), larguraColuna(ListView1, i, amostra)));
    }
    // Registered like a field so that controloDe recognises the list and teclaAntes can look up
    // where Enter goes from it.
    m_controlos.insert(QStringLiteral("ListView1"), ListView1);
    connect(ListView1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // The double click may fall on any column, so the current cell is moved to the code of
        // that row, the selectable one, before abreSeleccionado reads it.
        if (i.isValid())
            ListView1->setCurrentIndex(lista->index(i.row(), 0));
        abreSeleccionado();
    });
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this, &JanelaFicha::ordenaColuna);
    v->addWidget(ListView1, 1);

    Command1 = botao(QStringLiteral("Command1"), m_d.textoAbrir, pagina);
    Pesq1 = new QRadioButton(m_d.textoPesq1, pagina);
    Pesq1->setObjectName(QStringLiteral("Pesq1"));
    Pesq1->setChecked(true);
    Pesq2 = new QRadioButton(m_d.textoPesq2, pagina);
    Pesq2->setObjectName(QStringLiteral("Pesq2"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(Command1);
    linha->addStretch();
    linha->addWidget(Pesq1);
    linha->addWidget(Pesq2);
    v->addLayout(linha);
    connect(Command1, &QPushButton::clicked, this, &JanelaFicha::abreSeleccionado);

    Frame1 = new QGroupBox(m_d.molduraFiltros, pagina);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(letraFixa());
    auto* f = new QVBoxLayout(Frame1);
    // the boxes start where the header line of the frame's title starts, just inside its border
    caixasSobOTitulo(Frame1, f);
    auto* caixas = new QHBoxLayout;
    caixas->setSpacing(0);
    // each box under its words of the header line
    for (const FiltroPesquisa& fp : m_d.filtros) {
        QLineEdit* c = caixaTexto(fp.controlo, fp.largura, Frame1);
        setTag(c, QStringLiteral("1"));
        larguraSobOTitulo(c, fp.cabecalho);
        caixas->addWidget(c);
        // The order of this list matters: Enter walks the boxes in it, pesquisar passes their
        // texts in it, and verTodos takes the first box as its key.
        filtros << c;
        m_controlos.insert(fp.controlo, c);
    }
    caixas->addStretch();
    f->addLayout(caixas);
    PNome = botao(QStringLiteral("PNome"), m_d.textoPesquisar, Frame1);
    VerTodos = botao(QStringLiteral("VerTodos"), QStringLiteral("&Ver Todos"), Frame1);
    // the fixed pitch is for the header line and the boxes under it
    PNome->setFont(letraPropria(QApplication::font()));
    VerTodos->setFont(letraPropria(QApplication::font()));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(PNome);
    botoes->addWidget(VerTodos);
    botoes->addStretch();
    f->addLayout(botoes);
    v->addWidget(Frame1);
    connect(PNome, &QPushButton::clicked, this, &JanelaFicha::pesquisar);
    connect(VerTodos, &QPushButton::clicked, this, &JanelaFicha::verTodos);
    return pagina;
}

void JanelaFicha::constroi()
{
    setObjectName(m_d.janela);
    setWindowTitle(m_d.titulo);
    // closed through its own button only: no close box on the frame
    setLugar(Lugar::Maximizada);
    setBotaoDireito(BotaoDireito::Superficie);
    setActivacao(Activacao::ACada);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(constroiFicha(), m_d.separadorFicha);
    SSTab1->addTab(constroiPesquisa(), m_d.separadorPesquisa);
    // Connected only after both tabs are in. Adding the first tab makes it current and emits
    // currentChanged, and tabMudou would then use buttons that are created further down.
    connect(SSTab1, &QTabWidget::currentChanged, this, &JanelaFicha::tabMudou);

    Novo = botao(QStringLiteral("Novo"), QStringLiteral("&Novo"), this);
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), this);
    Gravar = botao(m_d.nomeGravar, m_d.textoGravar, this);
    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("&Eliminar"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), this);
    Fechar = botao(QStringLiteral("Fechar"), m_d.textoFechar, this);
    Cancela = botao(QStringLiteral("Cancela"), QStringLiteral("Cancela"), this);
    // Never shown and in no layout: it exists for teclaAntes to click when Esc is pressed.
    Cancela->setVisible(false);
    // Gravar is registered with the fields so that the Enter chain can name it as a stop.
    m_controlos.insert(m_d.nomeGravar, Gravar);

    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1, 1);
    auto* linha = new QHBoxLayout;
    for (QPushButton* b : {Novo, Alterar, Gravar, Eliminar, Cancelar})
        linha->addWidget(b);
    linha->addStretch();
    linha->addWidget(Fechar);
    v->addLayout(linha);

    // tab order: the code, the Enter chain, the rest of the record tab, the buttons
    QList<QWidget*> ordem{Codigo};
    // Each widget enters the order once, at its first place: a field named in the Enter chain
    // keeps that place and is skipped in the loop over the fields. Names that give no control are
    // passed over.
    for (const QString& n : m_d.cadeiaEnter)
        if (QWidget* w = controlo(n); w && !ordem.contains(w))
            ordem << w;
    for (const CampoFicha& c : m_d.campos)
        if (QWidget* w = controlo(c.controlo); w && !ordem.contains(w) && c.editavel())
            ordem << w;
    for (QWidget* w : {static_cast<QWidget*>(Novo), static_cast<QWidget*>(Alterar), static_cast<QWidget*>(Gravar),
                       static_cast<QWidget*>(Eliminar), static_cast<QWidget*>(Cancelar), static_cast<QWidget*>(Fechar)})
        if (!ordem.contains(w))
            ordem << w;
    // setTabOrder links two widgets at a time, so the pairs must be set from first to last: Codigo
    // to the second, the second to the third, and so on.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    connect(Novo, &QPushButton::clicked, this, &JanelaFicha::novo);
    connect(Alterar, &QPushButton::clicked, this, &JanelaFicha::alterar);
    connect(Gravar, &QPushButton::clicked, this, &JanelaFicha::gravar);
    connect(Eliminar, &QPushButton::clicked, this, &JanelaFicha::eliminar);
    connect(Cancelar, &QPushButton::clicked, this, &JanelaFicha::cancelar);
    connect(Fechar, &QPushButton::clicked, this, &JanelaFicha::fechar);
    connect(Cancela, &QPushButton::clicked, this, &JanelaFicha::cancela);

    NavegaCampos(this, [this](QWidget* focado, int tecla) { return teclaAntes(focado, tecla); });
    // Registered last, because espelha uses the buttons, the navigator, the tabs and every field
    // control.
    m_ciclo.espelha([this](CicloEdicao::Estado e) { espelha(e); });
}

void JanelaFicha::carregaConsultas()
{
    // A list that cannot be read is told, and ends the reading: read again
    // at the next activation, each list keeping what it held.
    for (const CampoFicha& c : m_d.campos) {
        if (c.tipo != Tipo::Lista)
            continue;
        if (!tenta([&] { controlo<CaixaConsulta>(c.controlo)->rele(); }))
            return;
    }
}

// ---------------------------------------------------------------- states

void JanelaFicha::espelha(CicloEdicao::Estado e)
{
    Modo->setText(QString::number(CicloEdicao::numeroModo(e)));
    const bool edicao = e != CicloEdicao::Estado::Consulta;
    // The code can be typed only in consultation, where Enter looks it up. During an edit it is
    // fixed, and only the editable fields open.
    Codigo->setEnabled(!edicao);
    for (const CampoFicha& c : m_d.campos)
        controlo(c.controlo)->setEnabled(edicao && c.editavel());
    // Alterar and Eliminar belong to the record tab
    const bool ficha = SSTab1->currentIndex() == 0;
    Novo->setEnabled(!edicao);
    Alterar->setEnabled(!edicao && ficha);
    Eliminar->setEnabled(!edicao && ficha);
    Fechar->setEnabled(!edicao);
    Gravar->setEnabled(edicao);
    Cancelar->setEnabled(edicao);
    navegador->setEnabled(!edicao);
    // The search tab is closed during an edit, so that opening a row from the list cannot replace
    // the record being edited.
    SSTab1->setTabEnabled(1, !edicao);
}

void JanelaFicha::tabMudou(int indice)
{
    if (indice == 0) {
        // During an edit espelha has disabled both buttons, and coming back to the record tab must
        // not open them again.
        if (!m_ciclo.emEdicao()) {
            Alterar->setEnabled(true);
            Eliminar->setEnabled(true);
        }
        if (m_d.fichaFocaCodigo)
            focaCodigoOuNome();
        return;
    }
    // Cleared before verTodos runs, since verTodos passes the text of this box to its query.
    if (m_d.pesquisaLimpaChave && !filtros.isEmpty())
        filtros.first()->clear();
    verTodos();
    Alterar->setEnabled(false);
    Eliminar->setEnabled(false);
    if (!filtros.isEmpty())
        foca(filtros.first());
}

// ---------------------------------------------------------------- the record in the controls

void JanelaFicha::poe(const CampoFicha& c, const QVariant& v)
{
    // The casts below rely on criaControlo having chosen the class from the same c.tipo.
    QWidget* w = controlo(c.controlo);
    switch (c.tipo) {
    case Tipo::Texto:
    case Tipo::Mostra:
        static_cast<QLineEdit*>(w)->setText(v.isNull() ? QString() : v.toString());
        break;
    case Tipo::Lista:
        // A failure in the list is dealt with here, so the loop that fills the record goes on to
        // the next field.
        tenta([w, &v] { static_cast<CaixaConsulta*>(w)->setCodigo(v); });
        break;
    case Tipo::Valor:
        static_cast<::Valor*>(w)->setValor(Currency::fromDb(v));
        break;
    case Tipo::Inteiro:
        static_cast<::Inteiro*>(w)->setValor(Currency::fromDb(v));
        break;
    case Tipo::Data:
        static_cast<EDatas*>(w)->setConteudo(FormataData(v.toString()));
        break;
    case Tipo::Opcoes:
        static_cast<SelOpta*>(w)->setChave(v.toString());
        break;
    }
}

// A list is emptied with a null variant, the other kinds with an empty string that poe converts as
// it would a stored value.
void JanelaFicha::limpa(const CampoFicha& c)
{
    if (c.tipo == Tipo::Lista)
        poe(c, QVariant());
    else
        poe(c, QString());
}

// Reads a control back in the form the store takes. Although const, it may correct the text of an
// Inteiro box on the way.
QVariant JanelaFicha::le(const CampoFicha& c) const
{
    QWidget* w = controlo(c.controlo);
    switch (c.tipo) {
    case Tipo::Texto:
    case Tipo::Mostra:
        return static_cast<QLineEdit*>(w)->text();
    case Tipo::Lista:
        return static_cast<CaixaConsulta*>(w)->codigo();
    case Tipo::Valor:
        // Halves round away from zero, to the places of the field: with two decimals 2.345 is
        // stored as 2.35 and -2.345 as -2.35.
        return static_cast<::Valor*>(w)->valor().roundedHalfAway(c.decimais).toDb();
    case Tipo::Inteiro: {
        auto* i = static_cast<::Inteiro*>(w);
        // the limits hold also when the store is reached without leaving the box
        const Currency n = LimitaInteiro(i->valor().roundedHalfAway(0), c.minimo, c.maximo);
        // The limited number goes back into the box, so that what is seen is what is stored: with
        // a maximum of 99, a typed 120 becomes 99 in both.
        if (n != i->valor())
            i->setValor(n);
        return QVariant(qlonglong(n.wholePart()));
    }
    case Tipo::Data:
        return FormataDataBD(static_cast<EDatas*>(w)->Conteudo());
    case Tipo::Opcoes:
        return static_cast<SelOpta*>(w)->Chave();
    }
    return {};
}

// Collects only the editable fields, keyed by database field. If two of them share a field, the
// later one in the description wins.
QVariantMap JanelaFicha::valoresEditados()
{
    QVariantMap m;
    for (const CampoFicha& c : m_d.campos)
        if (c.editavel())
            m.insert(c.campo, le(c));
    return m;
}

void JanelaFicha::mostraActual()
{
    // With no current record the controls keep what they show; callers that need them emptied use
    // mostraSemRegistos.
    if (!m_fonte.temActual())
        return;
    const Registo& r = m_fonte.actual();
    Codigo->setText(r.valor(m_d.campoCodigo).toString());
    for (const CampoFicha& c : m_d.campos) {
        // Written first, so that the record's value can replace it. It remains only for an
        // unlinked field whose value is null and which has no seNulo.
        if (c.antesDeLer.isValid())
            poe(c, c.antesDeLer);
        const QVariant v = r.valor(c.campo);
        // A linked field takes the value even when it is null, and so is emptied. An unlinked one
        // takes a non-null value, else seNulo, else keeps its content: with antesDeLer 0, a null
        // value and no seNulo, it shows 0.
        if (c.ligado())
            poe(c, v);
        else if (!v.isNull())
            poe(c, v);
        else if (c.seNulo.isValid())
            poe(c, c.seNulo);
    }
    // Focus goes to the code only in consultation and on the record tab; otherwise it would be
    // taken from the field being edited or from the filter boxes.
    if (!m_ciclo.emEdicao() && SSTab1->currentIndex() == 0) {
        Codigo->setFocus(Qt::OtherFocusReason);
        Codigo->selectAll();
    }
}

void JanelaFicha::mostraSemRegistos()
{
    // A null text means the code box is left as it is, while an empty text that is not null clears
    // it.
    if (!m_d.codigoSemRegistos.isNull())
        Codigo->setText(m_d.codigoSemRegistos);
    for (const CampoFicha& c : m_d.campos) {
        if (c.ligado())
            limpa(c);
        else if (c.semRegistos.isValid())
            poe(c, c.semRegistos);
    }
}

void JanelaFicha::comecaNovo()
{
    for (const CampoFicha& c : m_d.campos) {
        // the blank record is loaded like any other: what is set before every
        // load (the card percentage) is not carried over from the record shown
        if (c.antesDeLer.isValid())
            poe(c, c.antesDeLer);
        if (c.ligado())
            limpa(c);
        // Applied last, so the default for a new record wins over the blank. An unlinked field
        // with neither antesDeLer nor aoNovo keeps the value of the record shown before.
        if (c.aoNovo.isValid())
            poe(c, c.aoNovo);
    }
}

// Moves to the first record when none is held, so that alterar and eliminar have something to act
// on; false means no record could be reached.
bool JanelaFicha::garanteActual()
{
    if (m_fonte.temActual())
        return true;
    if (!m_ciclo.primeiro())
        return false;
    mostraActual();
    return true;
}

void JanelaFicha::desloca(bool (CicloEdicao::*passo)())
{
    if ((m_ciclo.*passo)())
        mostraActual();
}

// ---------------------------------------------------------------- the edit cycle

void JanelaFicha::enterCodigo()
{
    // Enter in the code box: the text is padded and judged, then looked up, and only a usable code
    // that is not found leads to the offer to create it.
    const CodigoTeclado c = avaliaCodigo(Codigo->text(), m_d.larguraCodigo);
    Codigo->setText(c.preenchido);
    if (c.estado == CodigoTeclado::NaoNumerico) {
        MsgBox(avisoCodigo(c.estado));
        foca(Codigo);
        return;
    }
    if (m_ciclo.procuraCodigo(c.preenchido)) {
        mostraActual();
        return;
    }
    // The lookup also returns false when the read itself failed. Without this test a failed read
    // would be taken for a missing code, and the user asked to create it.
    if (m_ciclo.ultimaFalha() != 0) {
        foca(Codigo);
        return;
    }
    // Zero is refused only after the lookup, so a record stored under code zero can still be
    // opened.
    if (c.estado == CodigoTeclado::Zero) {
        MsgBox(avisoCodigo(c.estado));
        foca(Codigo);
        return;
    }

    // The box may show the bare number while the question is open, 12 instead of 000012. It is
    // padded again if the answer is to create, and otherwise overwritten by the record shown.
    if (m_d.numeroNaPergunta)
        Codigo->setText(QString::number(c.numero));
    if (Pergunta(QStringLiteral("Mensagem"),
                 QStringLiteral("Este Código Não Existe! Pretende Criá-lo ?") + QChar(10) + QLatin1Char('(') +
                     c.preenchido + QLatin1Char(')'),
                 QStringLiteral("Cria&r")) == 1) {
        // the code typed is the code stored (or refused when taken)
        m_ciclo.criaComCodigo();
        Codigo->setText(PreencheZeros(QString::number(c.numero), m_d.larguraCodigo));
        comecaNovo();
        foca(controlo(m_d.controloNome));
        return;
    }
    // the move failed (told): the record current before is shown
    tenta([&] { m_fonte.primeiro(); });
    mostraActual();
    foca(Codigo);
}

void JanelaFicha::novo()
{
    // Done while still in consultation, before the cycle enters the new state and espelha closes
    // the search tab.
    SSTab1->setCurrentIndex(0);
    // the highest code is read on the last record, which becomes current and is shown
    QString proposta = m_ciclo.novo();
    // Still not in the new state means that the cycle did not start, so the controls are left
    // untouched.
    if (m_ciclo.estado() != CicloEdicao::Estado::Novo)
        return;
    // Must come before comecaNovo and the proposed code: it fills every field and the code box
    // from the last record, and would overwrite both.
    mostraActual();
    // With no proposal from the cycle, numbering starts at 1, in the form m_fonte gives its codes.
    if (proposta.isEmpty())
        proposta = m_fonte.normaliza(QStringLiteral("1"));
    comecaNovo();
    Codigo->setText(proposta);
    foca(controlo(m_d.controloNome));
}

void JanelaFicha::alterar()
{
    if (!garanteActual()) {
        MsgBox(QStringLiteral("Não existem Registos para Alterar!!!"), QStringLiteral("Aviso"));
        return;
    }
    // what another station may have changed meanwhile is what gets edited
    if (!m_ciclo.alterar())
        return;
    SSTab1->setCurrentIndex(0);
    if (m_ciclo.pendente() >= 0)
        mostraActual();
    // The name gets the focus because the code box is disabled during an edit, and foca ignores
    // disabled controls.
    foca(controlo(m_d.controloNome));
}

void JanelaFicha::gravar()
{
    // Taken before the save, because the save itself may change the state. It tells a duplicate
    // code on a new record from a refusal while altering.
    const bool novo = m_ciclo.estado() == CicloEdicao::Estado::Novo;
    switch (m_ciclo.gravar(m_fonte.normaliza(Codigo->text()), valoresEditados())) {
    case CicloEdicao::Gravacao::Impedida:
        return;
    case CicloEdicao::Gravacao::Recusada:
        // A code typed by the clerk that another station stored meanwhile. The
        // code field cannot be changed in new mode: the next free code is
        // proposed, so that the same save, tried again, stores.
        if (novo && m_ciclo.ultimaFalha() == ErrNo::ChaveDuplicada) {
            // Reading the next code may throw too; that is caught here, so the window stays in the
            // edit with its entries.
            try {
                Codigo->setText(m_fonte.propostaGuardada());
            } catch (const Erro&) {
                // the code stays; the failure has just been reported
            }
        }
        return;  // the entries stay for a correction or Cancelar
    case CicloEdicao::Gravacao::Gravada:
        voltaAConsulta(m_ciclo.gravado());
        return;
    case CicloEdicao::Gravacao::Largada:
        // No rowid is below zero, so -1 tells voltaAConsulta that nothing was stored and the
        // earlier record is to be shown.
        voltaAConsulta(-1);
        return;
    }
}

// Tries three records in turn: the one stored, the one held before, read again by its rowid, and
// the first of the table. With -1 the first try is skipped; if the held record is gone as well,
// the first one is shown.
void JanelaFicha::voltaAConsulta(qint64 gravado)
{
    tenta([&] {
        // the record just stored, else the one current before
        if (!(gravado >= 0 && m_fonte.vaiPara(gravado)) &&
            !(m_fonte.temActual() && m_fonte.vaiPara(m_fonte.actual().rowid)))
            m_fonte.primeiro();
    });
    if (m_fonte.temActual())
        mostraActual();
    else
        mostraSemRegistos();
    SSTab1->setCurrentIndex(0);
    foca(Codigo);
}

// Goes back to the first record, not to the one that was being edited. The result of the move is
// not tested, because temActual decides what is shown.
void JanelaFicha::cancelar()
{
    m_ciclo.cancelar();
    m_ciclo.primeiro();
    if (m_fonte.temActual())
        mostraActual();
    else
        mostraSemRegistos();
    SSTab1->setCurrentIndex(0);
    foca(Codigo);
}

void JanelaFicha::eliminar()
{
    if (!garanteActual()) {
        MsgBox(m_d.avisoEliminarVazio, m_d.tituloAvisoEliminarVazio);
        foca(Codigo);
        return;
    }
    // A code typed without Enter was never looked up: the question is about
    // the record held, so its own code is what the code field shows.
    mostraActual();
    // The question is handed to the cycle as a function, and only a true result moves on to the
    // first record. After a refusal or a failure the same record stays on show.
    if (m_ciclo.eliminar([this] { return Confirma(m_d.confirmacao); })) {
        m_ciclo.primeiro();
        if (m_fonte.temActual()) {
            mostraActual();
        } else {
            if (m_d.eliminarMostraFicha)
                SSTab1->setCurrentIndex(0);
            mostraSemRegistos();
        }
    }
    if (m_d.eliminarMostraFicha)
        SSTab1->setCurrentIndex(0);
    foca(Codigo);
}

void JanelaFicha::fechar() { fecha(); }

// Runs when Esc clicks the hidden button. It does not end an edit: it only moves the focus, to the
// code in consultation or to the name during an edit.
void JanelaFicha::cancela()
{
    if (m_d.cancelaMostraFicha)
        SSTab1->setCurrentIndex(0);
    focaCodigoOuNome();
}

// ---------------------------------------------------------------- search tab

void JanelaFicha::pesquisar()
{
    QString aviso;
    // the hourglass goes before a failure is reported
    const bool ok = tenta([&] {
        Ampulheta a;
        // Emptied before the query, so that a failed search does not leave the rows of the
        // previous one on show.
        lista->limpa();
        // the rows come in name order; the sort switch keeps its state for the window's life
        ListView1->horizontalHeader()->setSortIndicatorShown(false);
        if (m_fonte.vazia()) {
            aviso = QStringLiteral("Não existe Registos!");
        } else {
            QStringList textos;
            for (QLineEdit* f : filtros)
                textos << f->text();
            const ConsultaLista c = consultaPesquisa(m_d, textos);
            lista->define(c.sql, c.binds, c.ordem);
            if (lista->total() == 0)
                aviso = QStringLiteral("Não existe qualquer registo que contemple aquela condição ! ");
        }
    });
    // The notice waits until the block above has ended and the hourglass with it. After a failure
    // it is left out, since tenta has already reported the failure.
    if (ok && !aviso.isEmpty())
        MsgBox(aviso);
    if (!filtros.isEmpty())
        foca(filtros.first());
}

void JanelaFicha::verTodos()
{
    tenta([&] {
        Ampulheta a;
        ListView1->horizontalHeader()->setSortIndicatorShown(false);
        // The first filter's text goes to the query as it stands, together with the choice of the
        // second option. The box is cleared afterwards, even when the query fails.
        const ConsultaLista c =
            consultaVerTodos(m_d, filtros.isEmpty() ? QString() : filtros.first()->text(), Pesq2->isChecked());
        lista->define(c.sql, c.binds, c.ordem);
    });
    if (!filtros.isEmpty()) {
        filtros.first()->clear();
        foca(filtros.first());
    }
}

void JanelaFicha::abreSeleccionado()
{
    const QModelIndex i = ListView1->currentIndex();
    // Column 0 of the row holds the code, which is looked up as if typed. If no row is current or
    // the code is not found, the record held before stays, but the window still turns to the
    // record tab.
    if (i.isValid() && m_ciclo.procuraCodigo(lista->texto(i.row(), 0)))
        mostraActual();
    SSTab1->setCurrentIndex(0);
    for (QPushButton* b : {Novo, Alterar, Eliminar})
        b->setEnabled(true);
    foca(Codigo);
}

void JanelaFicha::ordenaColuna(int coluna)
{
    // One switch serves all columns and turns at each click, whichever column is clicked. If it is
    // off, a click on column 2 sorts descending and a next click on column 0 sorts ascending.
    m_ordemDescendente = !m_ordemDescendente;
    QHeaderView* h = ListView1->horizontalHeader();
    h->setSortIndicator(coluna, m_ordemDescendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    h->setSortIndicatorShown(true);
    tenta([&] { lista->ordena(ordemColuna(m_d, coluna, m_ordemDescendente)); });
}

// ---------------------------------------------------------------- keys, focus, window

QWidget* JanelaFicha::controloDe(QWidget* w) const
{
    // The focus may be on a widget inside a compound control, so the search climbs to the
    // registered one. The pointer is compared as well as the name, so an inner widget that shares
    // a name is not taken for the control.
    for (QWidget* p = w; p && p != this; p = p->parentWidget())
        if (!p->objectName().isEmpty() && m_controlos.value(p->objectName()) == p)
            return p;
    return nullptr;
}

void JanelaFicha::foca(QWidget* w)
{
    // Callers may pass the result of a lookup by name directly: null and disabled controls are
    // ignored and the focus stays where it is.
    if (!w || !w->isEnabled())
        return;
    w->setFocus(Qt::TabFocusReason);
    if (auto* le = qobject_cast<QLineEdit*>(w))
        le->selectAll();
}

void JanelaFicha::focaCodigoOuNome()
{
    if (!m_ciclo.emEdicao())
        foca(Codigo);
    else
        foca(controlo(m_d.controloNome));
}

// Decides what Esc and Enter do before the focused control sees them. True means the key has been
// dealt with here; false lets it go on to the control.
bool JanelaFicha::teclaAntes(QWidget* focado, int tecla)
{
    QWidget* c = controloDe(focado);
    const QString nome = c ? c->objectName() : QString();
    if (tecla == Qt::Key_Escape) {
        // With escCancela the hidden button takes Esc from every control. Otherwise only the
        // controls listed in escParaNome move to the name, and elsewhere Esc does nothing.
        if (m_d.escCancela)
            Cancela->click();
        else if (m_d.escParaNome.contains(nome))
            foca(controlo(m_d.controloNome));
        return true;
    }
    if (c == Codigo) {
        if (!m_ciclo.emEdicao())
            enterCodigo();
        return true;
    }
    if (qobject_cast<QAbstractButton*>(focado))
        return false;  // the button is pressed
    const int filtro = c ? int(filtros.indexOf(static_cast<QLineEdit*>(c))) : -1;
    if (filtro >= 0) {
        // Enter goes from box to box and searches from the last: with three filters, the first two
        // move on and the third runs pesquisar.
        if (filtro + 1 < filtros.size())
            foca(filtros[filtro + 1]);
        else
            pesquisar();
        return true;
    }
    QWidget* para = nullptr;
    // A target set for this control comes before the general chain.
    if (m_d.enterPara.contains(nome)) {
        para = controlo(m_d.enterPara.value(nome));
    } else if (const int i = int(m_d.cadeiaEnter.indexOf(nome)); i >= 0) {
        // Disabled and hidden stops are skipped: in a chain A, B, C with B disabled, Enter on A
        // goes to C. At the end of the chain nothing is found and the focus stays.
        for (int j = i + 1; j < m_d.cadeiaEnter.size() && !para; ++j) {
            QWidget* w = controlo(m_d.cadeiaEnter[j]);
            if (w && w->isEnabled() && w->isVisibleTo(this))
                para = w;
        }
    }
    if (!para)
        return true;
    // Moving the focus runs the handlers of the control being left. The guarded pointer turns null
    // if they destroy it, and then no key is delivered.
    QPointer<QWidget> deixado(focado);
    foca(para);
    if (!m_d.enterConsome && deixado)
        entregaEnter(deixado);
    return true;
}

void JanelaFicha::entregaEnter(QWidget* deixado)
{
    // Straight to the field itself: the window's Enter walk, which sees every
    // key first, has already moved on.
    QKeyEvent copia(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // QWidget declares event() as protected while QObject has it public, hence the cast; the
    // virtual call still reaches the control's own handler. The call returns only after the key is
    // handled, so the event can live on the stack.
    static_cast<QObject*>(deixado)->event(&copia);
}

// Reads the lists again at each activation, which is also the second chance for a list that failed
// to load earlier.
void JanelaFicha::activada() { carregaConsultas(); }

// Being shown again puts the record tab in front, with the focus on the code, or on the name if an
// edit is still open.
void JanelaFicha::mostrada()
{
    SSTab1->setCurrentIndex(0);
    focaCodigoOuNome();
}

}
