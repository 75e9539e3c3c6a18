/*
 * Shows and edits products one at a time on four tabs: the record, a search, the components and
 * the stock per warehouse. m_fonte holds the current product and m_ciclo the state; a move to
 * another product is shown by reposiciona, which fills the controls through mostra or empties them
 * through limpaFicha, and a save goes back through actualizar and entrada. espelha locks the other
 * tabs when an entry starts and tabsConsulta opens them again in browse, so the way out of an
 * entry has to pass through the latter. Component changes and the cost update are stored at once,
 * outside the cycle. Enter and the loss of focus run through teclaAntes and eventFilter, which
 * find controls by their registered names.
 */
#include "products/WProduto.h"

#include "common/Ampulheta.h"
#include "common/Larguras.h"
#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/Inteiro.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/Numeros.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "janelas/WPesqTabelas.h"
#include "janelas/CaixaConsulta.h"
#include "janelas/Navegador.h"
#include "platform/Sessao.h"
#include "common/PaginaModel.h"
#include "products/Composicao.h"
#include "products/EliminaProduto.h"
#include "products/PesquisaProdutos.h"
#include "products/PrecoVenda.h"
#include "common/GrelhaPaginada.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace Produtos {

namespace {
// FornecedorX on the search tab is given the same length as a plain number, so a change here has
// to be repeated there.
const int LarguraFornecedor = 8;

// The steps of a load, an activation or a reposition go on past a failure.
// The first failure is reported when the steps are over, unless the reads
// before failed too and were reported: a damaged table is reported once, not
// at every move and every return to the window, until its reads work again.
class Passos {
public:
    // Holds a reference to a flag of the window, not a copy, so the outcome of one round is still
    // known in the next one, when a new object of this class is made.
    explicit Passos(bool& falhou) : m_falhou(falhou) {}
    // Only Erro is held back; an exception of another type still leaves at once and ends the
    // round. Of several failures the first is kept and the later ones are dropped.
    void operator()(const std::function<void()>& passo)
    {
        try {
            passo();
        } catch (const Erro& e) {
            if (!m_erro)
                m_erro = e;
        }
    }
    // Has to be called once after the last step, otherwise a failure goes unreported. Traced: a
    // first failing round finds the flag false, reports and sets it; a second failing round says
    // nothing; a round without failure clears it, so the next failure is reported again.
    void relata()
    {
        if (m_erro && !m_falhou)
            TrataErro(*m_erro);
        m_falhou = m_erro.has_value();
        m_erro.reset();
    }

private:
    bool& m_falhou;
    std::optional<Erro> m_erro;
};

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

// The captions are padded with dots to one length, "Código ....:" and "Designação :" both taking
// twelve characters, so a fixed pitch lines up their colons.
QFont letraFixa() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

// A width of 0 sets no limit, so the box keeps the default one of QLineEdit. Text1, Contador and
// UltTransf are made that way.
QLineEdit* caixa(int largura, QWidget* pai)
{
    auto* c = new QLineEdit(pai);
    if (largura > 0)
        c->setMaxLength(largura);
    soUmaLinha(c);
    c->setFont(letraFixa());
    return c;
}

::Valor* numero(int decimais, QWidget* pai)
{
    auto* v = new ::Valor(pai);
    v->setDecimais(decimais);
    v->setComprimento(15);
    return v;
}

::Inteiro* inteiro(QWidget* pai)
{
    auto* i = new ::Inteiro(pai);
    i->setMinimo(0);
    i->setMaximo(32000);
    return i;
}

QLabel* rotulo(const QString& texto, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    l->setFont(letraFixa());
    return l;
}

// A number as the stock fields hold it (whole units within the entry's limits).
double inteiroDe(const ::Inteiro* i)
{
    // Rounding comes before the limits are applied: 2.5 gives 3, 40000 gives 32000 and -3 gives 0.
    // The bounds are those set on the entry boxes, so a figure beyond them cannot reach the
    // record.
    return double(LimitaInteiro(i->valor().roundedHalfAway(0), 0, 32000).wholePart());
}

// The figures of the plain boxes, at the places of a quantity: what the box
// shows is what it reads back (never "1e-05").
constexpr int CasasQuantidade = 4;
QString textoNumero(double v) { return TextoCaixa(v, CasasQuantidade); }
// The transfer threshold: empty, or a quantity not below zero read whole
// (never the leading digits of "1,5x").
NumeroLido leLimiar(const QString& texto) { return LeNumeroEscrito(texto, {.naoNegativo = true}); }
}

// ---------------------------------------------------------------- the VAT list

CaixaIvaVenda::CaixaIvaVenda(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setMinimumContentsLength(25);
    // activated is sent only for a choice made by the clerk, not for setCurrentIndex, so the kept
    // code follows the clerk here and follows the program through setCodigo.
    connect(this, &QComboBox::activated, this, [this](int i) { m_guardado = itemData(i); });
}

// The list is read before the old one is cleared, so a failed read throws with the old entries
// still in place. The code is taken before clear, which drops the selection, and is put back at
// the end; signals are blocked in between, so listeners do not see the box go empty.
void CaixaIvaVenda::rele()
{
    const QList<IvaVenda> ivas = ivasVenda();
    const QVariant antes = codigo();
    const QSignalBlocker b(this);
    clear();
    for (const IvaVenda& i : ivas)
        addItem(i.descricao, i.codigo);
    setCodigo(antes);
}

// The code is kept even when no entry matches. With entries A and B, setCodigo of C shows a blank
// box but codigo() still answers C, so saving the product does not lose a code the list lacks.
// Case is ignored in the match: a stored "n" selects the entry "N".
void CaixaIvaVenda::setCodigo(const QVariant& codigo)
{
    m_guardado = codigo;
    const QSignalBlocker b(this);
    setCurrentIndex(-1);
    if (codigo.isNull())
        return;
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toString().compare(codigo.toString(), Qt::CaseInsensitive) == 0) {
            setCurrentIndex(i);
            return;
        }
}

// A selected entry goes before the kept code, so after a match that differs only in case the
// spelling of the list is returned. The kept code answers when nothing is selected.
QVariant CaixaIvaVenda::codigo() const
{
    const int i = currentIndex();
    const QVariant lido = i >= 0 ? itemData(i) : QVariant();
    return lido.isValid() ? lido : m_guardado;
}

// ---------------------------------------------------------------- the window

namespace {
// novo relies on the proposal asked for here and takes an empty one as a failure. enterCodigo,
// where the code is already typed, turns the proposal off for its one call.
CicloEdicao::Regras regras()
{
    CicloEdicao::Regras r;
    // a refused save keeps the entry for a correction or Cancelar
    r.falhaGravacao = FalhaGravacao::Para;
    r.propoeCodigo = true;
    // Alterar goes on after a failure it has reported; the save then refuses
    r.alterarParaNaFalha = false;
    return r;
}
}

// m_fonte must be declared before m_ciclo, which is built over it. A failed first read does not
// stop the window: reposiciona then shows what the source holds or an empty record. The VAT code
// is set while its list is still empty; CaixaIvaVenda keeps it, and the rele of the first
// activation selects the entry.
WProduto::WProduto(QWidget* parent) : SubJanela(parent), m_ciclo(m_fonte, regras())
{
    constroi();
    // the lists are read at the activation that showing the window brings
    tenta([this] { m_fonte.primeiro(); });
    SSTab1->setCurrentIndex(0);
    reposiciona();
}

// The name is the key for everything that deals with keys: controloDe recognises a control by it
// and m_enter leads from one name to the next. A control left out of m_controlos is passed over by
// both. The tag marks the controls that Enter may leave in tab order.
void WProduto::regista(QWidget* w, const QString& nome, bool navega)
{
    w->setObjectName(nome);
    if (navega)
        setTag(w, QStringLiteral("1"));
    m_controlos.insert(nome, w);
}

// Each control is created and registered first and placed in the grid afterwards, so the order of
// creation says nothing about the position on the page. The page has no parent until addTab takes
// it.
QWidget* WProduto::constroiFicha()
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("Pagina1"));
    auto* g = new QGridLayout(pagina);

    Codigo = caixa(LarguraCodigo, pagina);
    regista(Codigo, QStringLiteral("Codigo"));
    Nome = caixa(50, pagina);
    regista(Nome, QStringLiteral("Nome"));
    DBFamilia = new Fichas::CaixaConsulta(
        {QStringLiteral("fam_produto"), QStringLiteral("DES_FAM"), QStringLiteral("COD_FAM"), QStringLiteral("cod_fam")},
        pagina);
    regista(DBFamilia, QStringLiteral("DBFamilia"));
    DBSituacao = new Fichas::CaixaConsulta(
        {QStringLiteral("situacao"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"), QStringLiteral("codigo")},
        pagina);
    regista(DBSituacao, QStringLiteral("DBSituacao"));
    FornExt = caixa(LarguraFornecedor, pagina);
    regista(FornExt, QStringLiteral("FornExt"));
    Pesq1 = botao(QStringLiteral("Pesq1"), QStringLiteral("Pe&squisa"), pagina);
    m_controlos.insert(QStringLiteral("Pesq1"), Pesq1);
    // For display only. The name is filled in by the supplier lookups and entrada does not read
    // it, so it can neither be typed nor take the focus.
    NomeFor = caixa(50, pagina);
    NomeFor->setReadOnly(true);
    NomeFor->setFocusPolicy(Qt::NoFocus);
    regista(NomeFor, QStringLiteral("NomeFor"), false);
    EncMin = inteiro(pagina);
    regista(EncMin, QStringLiteral("EncMin"));
    StkMin = inteiro(pagina);
    regista(StkMin, QStringLiteral("StkMin"));
    StkMax = inteiro(pagina);
    regista(StkMax, QStringLiteral("StkMax"));
    PTab = numero(3, pagina);
    regista(PTab, QStringLiteral("PTab"));
    evalCOEFCompras1 = numero(3, pagina);
    regista(evalCOEFCompras1, QStringLiteral("evalCOEFCompras1"));
    evalCOEFCompras2 = numero(3, pagina);
    regista(evalCOEFCompras2, QStringLiteral("evalCOEFCompras2"));
    evalCOEFCompras3 = numero(3, pagina);
    regista(evalCOEFCompras3, QStringLiteral("evalCOEFCompras3"));
    evalCOEFCompras4 = numero(3, pagina);
    regista(evalCOEFCompras4, QStringLiteral("evalCOEFCompras4"));
    cmdCalculaPVP = botao(QStringLiteral("cmdCalculaPVP"), QStringLiteral("Calcular PV 1"), pagina);
    m_controlos.insert(QStringLiteral("cmdCalculaPVP"), cmdCalculaPVP);
    PV1 = numero(2, pagina);
    regista(PV1, QStringLiteral("PV1"));
    PV2 = numero(2, pagina);
    regista(PV2, QStringLiteral("PV2"));
    PV3 = numero(2, pagina);
    regista(PV3, QStringLiteral("PV3"));
    DBIvaVend = new CaixaIvaVenda(pagina);
    regista(DBIvaVend, QStringLiteral("DBIvaVend"));
    PMC = numero(3, pagina);
    regista(PMC, QStringLiteral("PMC"));
    UltPreCus = numero(3, pagina);
    regista(UltPreCus, QStringLiteral("UltPreCus"));

    auto marca = [&](const QString& nome, const QString& texto, QWidget* pai, bool navega = true) {
        auto* c = new QCheckBox(texto, pai);
        regista(c, nome, navega);
        return c;
    };
    Composto = marca(QStringLiteral("Composto"), QStringLiteral("Produto Composto"), pagina);
    L_Envelope = marca(QStringLiteral("L_Envelope"), QStringLiteral("Envelope"), pagina);
    Filmes = new QRadioButton(QStringLiteral("Filmes"), pagina);
    regista(Filmes, QStringLiteral("Filmes"), false);
    Repeticoes = new QRadioButton(QStringLiteral("Repetições"), pagina);
    regista(Repeticoes, QStringLiteral("Repeticoes"), false);
    Promocao = marca(QStringLiteral("Promocao"), QStringLiteral("Produto em Promoção"), pagina);
    Servico = marca(QStringLiteral("Servico"), QStringLiteral("Produto Serviço"), pagina);
    FrameMolduras = new QGroupBox(QStringLiteral("Molduras"), pagina);
    FrameMolduras->setObjectName(QStringLiteral("FrameMolduras"));
    L_Molduras = marca(QStringLiteral("L_Molduras"), QStringLiteral("Molduras"), FrameMolduras);
    L_CalcArea = marca(QStringLiteral("L_CalcArea"), QStringLiteral("ÁREA"), FrameMolduras);
    L_CalcComp = marca(QStringLiteral("L_CalcComp"), QStringLiteral("COMPRIM."), FrameMolduras);
    L_CalcUni = marca(QStringLiteral("L_CalcUni"), QStringLiteral("UNIDADE"), FrameMolduras);
    Alerta = marca(QStringLiteral("Alerta"), QStringLiteral("Alertar para Tranferência à Unidade (F.Office)"), pagina,
                   false);
    auto* frameContador = new QGroupBox(QStringLiteral("Contador"), pagina);
    // Shows the stored counter and nothing more: it is read-only and disabled, it is not among
    // m_entradas, and entrada leaves it out of the product it builds.
    Contador = caixa(0, frameContador);
    Contador->setReadOnly(true);
    Contador->setEnabled(false);
    regista(Contador, QStringLiteral("Contador"), false);
    auto* frameTransfere = new QGroupBox(QStringLiteral("Transfere"), pagina);
    UltTransf = caixa(0, frameTransfere);
    regista(UltTransf, QStringLiteral("UltTransf"), false);

    // left column: identity and supplier; right column: prices
    int l = 0;
    g->addWidget(rotulo(QStringLiteral("Código ....:"), pagina), l, 0);
    g->addWidget(Codigo, l, 1);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Designação :"), pagina), l, 0);
    g->addWidget(Nome, l, 1, 1, 3);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Família ...:"), pagina), l, 0);
    g->addWidget(DBFamilia, l, 1);
    g->addWidget(rotulo(QStringLiteral("Situação ..:"), pagina), l, 2);
    g->addWidget(DBSituacao, l, 3);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Fornecedor :"), pagina), l, 0);
    auto* forn = new QHBoxLayout;
    forn->addWidget(FornExt);
    forn->addWidget(Pesq1);
    forn->addWidget(NomeFor, 1);
    g->addLayout(forn, l, 1, 1, 3);
    ++l;
    // Both columns start again from this row. It is 4 here; the left column fills rows 4 to 10 and
    // ends with l at 11, the right one fills rows 4 to 12 and ends at 13.
    const int inicioPrecos = l;
    // l is captured by reference, so each call uses the row reached so far. The helper does not
    // advance it; the caller does, after each line.
    auto linha = [&](const QString& texto, QWidget* w, int coluna) {
        g->addWidget(rotulo(texto, pagina), l, coluna);
        g->addWidget(w, l, coluna + 1);
    };
    linha(QStringLiteral("Enc.Miníma :"), EncMin, 0);
    ++l;
    linha(QStringLiteral("St.Mínimo .:"), StkMin, 0);
    ++l;
    linha(QStringLiteral("St.Máximo .:"), StkMax, 0);
    ++l;
    linha(QStringLiteral("Pr.Tabela..:"), PTab, 0);
    ++l;
    linha(QStringLiteral("Pr.Méd.Cus.:"), PMC, 0);
    ++l;
    linha(QStringLiteral("Ult.Pr.Tab.:"), UltPreCus, 0);
    ++l;
    linha(QStringLiteral("IVA .......:"), DBIvaVend, 0);
    ++l;
    const int fimEsquerda = l;
    l = inicioPrecos;
    g->addWidget(rotulo(QStringLiteral("Coenf para cálc. pvp 1 :"), pagina), l, 2, 1, 2);
    ++l;
    linha(QStringLiteral("1 (desc.) % :"), evalCOEFCompras1, 2);
    ++l;
    linha(QStringLiteral("2 (transp.) % :"), evalCOEFCompras2, 2);
    ++l;
    linha(QStringLiteral("3 (iva)  % :"), evalCOEFCompras3, 2);
    ++l;
    linha(QStringLiteral("4 (margem.) % :"), evalCOEFCompras4, 2);
    ++l;
    g->addWidget(cmdCalculaPVP, l, 3);
    ++l;
    linha(QStringLiteral("PV 1:"), PV1, 2);
    ++l;
    linha(QStringLiteral("PV 2:"), PV2, 2);
    ++l;
    linha(QStringLiteral("PV 3:"), PV3, 2);
    ++l;
    // The rows below must clear the longer of the two columns: the larger of 13 and 11 gives 13,
    // where the product kinds go.
    l = std::max(l, fimEsquerda);

    auto* tipos = new QHBoxLayout;
    tipos->addWidget(Composto);
    tipos->addWidget(L_Envelope);
    tipos->addWidget(Filmes);
    tipos->addWidget(Repeticoes);
    tipos->addWidget(Promocao);
    tipos->addWidget(Servico);
    tipos->addStretch();
    g->addLayout(tipos, l++, 0, 1, 4);

    auto* molduras = new QHBoxLayout(FrameMolduras);
    for (QWidget* w : {L_Molduras, L_CalcArea, L_CalcComp, L_CalcUni})
        molduras->addWidget(w);
    (new QVBoxLayout(frameContador))->addWidget(Contador);
    (new QVBoxLayout(frameTransfere))->addWidget(UltTransf);
    auto* fundo = new QHBoxLayout;
    fundo->addWidget(FrameMolduras);
    fundo->addWidget(Alerta);
    fundo->addWidget(frameContador);
    fundo->addWidget(frameTransfere);
    fundo->addStretch();
    g->addLayout(fundo, l++, 0, 1, 4);
    g->setRowStretch(l, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // espelha enables these together in an entry and disables them in browse. Codigo is left out
    // because it works the other way round, and NomeFor and Contador because they are never typed
    // in. A new entry control that is missing here would stay enabled in browse.
    m_entradas = {Nome, DBFamilia, DBSituacao, FornExt, Pesq1, EncMin, StkMin, StkMax, PTab,
                  evalCOEFCompras1, evalCOEFCompras2, evalCOEFCompras3, evalCOEFCompras4, cmdCalculaPVP,
                  PV1, PV2, PV3, DBIvaVend, PMC, UltPreCus, Composto, L_Envelope, Filmes, Repeticoes,
                  Promocao, Servico, L_Molduras, L_CalcArea, L_CalcComp, L_CalcUni, Alerta, UltTransf};
    return pagina;
}

// The search has controls of its own and does not touch the current product. Only irParaFicha
// carries a result over to the record tab.
QWidget* WProduto::constroiPesquisas()
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("Pagina2"));
    auto* v = new QVBoxLayout(pagina);
    auto* pesquisar = rotulo(QStringLiteral("Pesquisar por Nome:"), pagina);
    v->addWidget(pesquisar);
    // the frame's title is the line of the boxes' captions: each box under its caption
    auto* frame = new QGroupBox(QStringLiteral("Nome                                            Fam.   Sit. Ser. Fornec."),
                                pagina);
    frame->setFont(letraFixa());
    auto* h = new QHBoxLayout(frame);
    caixasSobOTitulo(frame, h);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(0);
    Chave_Pesqui = caixa(50, frame);
    FamiliaX = caixa(3, frame);
    SituacaoX = caixa(1, frame);
    ServicoX = caixa(1, frame);
    FornecedorX = caixa(8, frame);
    pesquisar->setBuddy(Chave_Pesqui);
    // the letters of each caption's part of the title, up to the next caption
    const struct {
        QLineEdit* c;
        const char* nome;
        int letras;
    } caixas[] = {{Chave_Pesqui, "Chave_Pesqui", 48}, {FamiliaX, "FamiliaX", 7}, {SituacaoX, "SituacaoX", 5},
                  {ServicoX, "ServicoX", 5}, {FornecedorX, "FornecedorX", 10}};
    // Each search box gets its width from the letters of its caption in the frame's title, so the
    // title text and these counts have to change together. They are registered without the tag,
    // since m_enter and teclaAntes decide where Enter goes from them.
    for (const auto& c : caixas) {
        regista(c.c, QLatin1String(c.nome), false);
        larguraSobOTitulo(c.c, c.letras);
        linha->addWidget(c.c);
    }
    h->addLayout(linha);
    NomeX = botao(QStringLiteral("NomeX"), QStringLiteral("Pesquisa&r"), frame);
    Command3 = botao(QStringLiteral("Command3"), QStringLiteral("Ver &Todos"), frame);
    h->addSpacing(twips(120, fontMetrics()));
    h->addWidget(NomeX);
    h->addWidget(Command3);
    h->addStretch();
    v->addWidget(frame);
    Pesq1X = new QRadioButton(QStringLiteral("Pesq1X"), pagina);
    Pesq2X = new QRadioButton(QStringLiteral("Pesq2X"), pagina);
    regista(Pesq1X, QStringLiteral("Pesq1X"), false);
    regista(Pesq2X, QStringLiteral("Pesq2X"), false);
    Pesq1X->setVisible(false);
    Pesq2X->setVisible(false);

    // Column 0 must remain the product code: irParaFicha reads it from there to find the record.
    m_pesquisa = new PaginaModel(this);
    m_pesquisa->setCabecalhos({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Família"),
                               QStringLiteral("Sit."), QStringLiteral("Serv."), QStringLiteral("Fornecedor")});
    ListView1 = new QTableView(pagina);
    regista(ListView1, QStringLiteral("ListView1"), false);
    ListView1->setModel(m_pesquisa);
    ligaListaPaginada(ListView1, m_pesquisa);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    linhasSoNaPrimeiraColuna(ListView1);
    ListView1->verticalHeader()->hide();
    // The widths are scaled by the view's own font. Column 1, the name, is then stretched over the
    // room that is left, so its figure is only a starting width.
    const int larguras[] = {1001, 4401, 401, 300, 300, 801};
    for (int i = 0; i < 6; ++i)
        ListView1->setColumnWidth(i, twips(larguras[i], ListView1->fontMetrics()));
    cabecalhosInteiros(ListView1, {amostraProduto(), QString(), QStringLiteral("NNN"), QStringLiteral("N"), QString(),
                                   QStringLiteral("00000000")});
    colunaOcupaORestante(ListView1, 1);
    v->addWidget(ListView1, 1);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("&Ir para a Ficha do Produto seleccionado"), pagina);
    m_controlos.insert(Command1->objectName(), Command1);
    v->addWidget(Command1);
    for (QPushButton* b : {NomeX, Command3})
        m_controlos.insert(b->objectName(), b);
    return pagina;
}

// DBGrid1 offers the products that can become components and ListView2 shows those the current
// product already has. inserir takes the row chosen above with the quantity, and retirar works on
// the line chosen below.
QWidget* WProduto::constroiComposicao()
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("Pagina3"));
    auto* g = new QGridLayout(pagina);
    g->addWidget(new QLabel(QStringLiteral("Produtos Existentes para Composição"), pagina), 0, 0, 1, 2);
    m_candidatos = new PaginaModel(this);
    m_candidatos->setCabecalhos({QStringLiteral("Codigo"), QStringLiteral("Nome do Produto"), QString(),
                                 QStringLiteral("P.Médio Custo")});
    // Columns count from 0 and include the hidden one, so the cost is column 3 although it appears
    // third on screen. inserir reads the component's code from column 0.
    m_candidatos->setFigura(3, [](const QVariant& v) { return FormataPrecoMedio(v.toDouble()); });
    DBGrid1 = new QTableView(pagina);
    regista(DBGrid1, QStringLiteral("DBGrid1"), false);
    DBGrid1->setModel(m_candidatos);
    ligaListaPaginada(DBGrid1, m_candidatos);
    DBGrid1->setColumnHidden(2, true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    cabecalhosInteiros(DBGrid1, {amostraProduto(), amostraNome(), QString(), amostraMontante()});
    colunaOcupaORestante(DBGrid1, 1);
    g->addWidget(DBGrid1, 1, 0, 1, 2);

    auto* filtro = new QHBoxLayout;
    Text1 = caixa(0, pagina);
    regista(Text1, QStringLiteral("Text1"), false);
    PInicio = botao(QStringLiteral("PInicio"), QStringLiteral("P.Inicio"), pagina);
    PQParte = botao(QStringLiteral("PQParte"), QStringLiteral("P. Q.Parte"), pagina);
    Todos = botao(QStringLiteral("Todos"), QStringLiteral("Todos"), pagina);
    filtro->addWidget(Text1, 1);
    for (QPushButton* b : {PInicio, PQParte, Todos}) {
        filtro->addWidget(b);
        m_controlos.insert(b->objectName(), b);
    }
    g->addLayout(filtro, 2, 0, 1, 2);

    auto* quant = new QHBoxLayout;
    quant->addWidget(rotulo(QStringLiteral("Quant.:"), pagina));
    // A plain text box: eventFilter puts the text into its quantity form when the focus leaves,
    // and inserir hands it over as text for InsereComponente to judge.
    QuantRef = caixa(15, pagina);
    QuantRef->setText(FormataQuant(0));
    QuantRef->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    regista(QuantRef, QStringLiteral("QuantRef"), false);
    quant->addWidget(QuantRef);
    Inserir = botao(QStringLiteral("Inserir"), QStringLiteral("Inserir"), pagina);
    Retirar = botao(QStringLiteral("Retirar"), QStringLiteral("Retirar"), pagina);
    for (QPushButton* b : {Inserir, Retirar}) {
        quant->addWidget(b);
        m_controlos.insert(b->objectName(), b);
    }
    quant->addStretch();
    g->addLayout(quant, 3, 0, 1, 2);

    g->addWidget(new QLabel(QStringLiteral("Produtos que fazem parte da composição"), pagina), 4, 0);
    ListView2 = new QTreeWidget(pagina);
    regista(ListView2, QStringLiteral("ListView2"), false);
    ListView2->setRootIsDecorated(false);
    colunasLista(ListView2, {{QStringLiteral("Codigo"), 1300, amostraProduto()},
                             {QStringLiteral("Nome do Produto"), 2500, amostraNome()},
                             {QStringLiteral("Quant"), 1100, amostraFormato(QStringLiteral("0.000000"), true), true},
                             {QStringLiteral("P.M.C."), 1100, amostraFormato(QStringLiteral("#####0.000000"), true),
                              true}});
    colunaOcupaORestante(ListView2, 1);
    g->addWidget(ListView2, 5, 0);

    auto* frame = new QGroupBox(QStringLiteral("P.M.C."), pagina);
    auto* f = new QVBoxLayout(frame);
    // Filled by MostraComposicao with the total cost of the components. actualizaPreco stores
    // whatever figure the box holds at that moment.
    PMC_Comp = numero(2, frame);
    PMC_Comp->setComprimento(10);
    regista(PMC_Comp, QStringLiteral("PMC_Comp"), false);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Act.Preço"), frame);
    m_controlos.insert(Command2->objectName(), Command2);
    f->addWidget(PMC_Comp);
    f->addWidget(Command2);
    f->addStretch();
    g->addWidget(frame, 5, 1);
    g->setRowStretch(1, 2);
    g->setRowStretch(5, 1);
    g->setColumnStretch(0, 1);

    // the candidate components are read when the tab is first shown (leCandidatos)
    return pagina;
}

// The six columns here and the six texts built in MostraExistencias follow the same order; a
// column added to one has to be added to the other.
QWidget* WProduto::constroiExistencias()
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("Pagina4"));
    auto* v = new QVBoxLayout(pagina);
    ListView3 = new QTreeWidget(pagina);
    regista(ListView3, QStringLiteral("ListView3"), false);
    ListView3->setRootIsDecorated(false);
    // what came in and went out to the format's six whole places, the stock
    // and its value: each may have gone below zero, and shows its sign
    const QString quantidade = amostraFormato(QStringLiteral("#####0.00000000000000"), true);
    const QString existencia = amostraFormato(QStringLiteral("#####0.000000"), true);
    colunasLista(ListView3, {{QStringLiteral("Armaz."), 500, QStringLiteral("NNN")},
                             {QStringLiteral("Designação"), 1800, QString(25, QLatin1Char('N'))},
                             {QStringLiteral("Q.Entrada"), 1001, quantidade, true},
                             {QStringLiteral("Q.Saida"), 1800, quantidade, true},
                             {QStringLiteral("Existência"), 1200, existencia, true},
                             {QStringLiteral("Val Exis. PMC"), 1440, existencia, true}});
    v->addWidget(ListView3);
    return pagina;
}

void WProduto::constroi()
{
    setObjectName(QStringLiteral("WProduto"));
    setWindowTitle(QStringLiteral("TABELA DE PRODUTOS"));
    setLugar(Lugar::Maximizada);
    setBotaoDireito(BotaoDireito::Superficie);
    setActivacao(Activacao::ACadaEAgora);

    // Never shown: it holds the number of the current state as text, written by espelha at each
    // change of state.
    L_controlo = new QLineEdit(QStringLiteral("0"), this);
    L_controlo->setObjectName(QStringLiteral("L_controlo"));
    L_controlo->setVisible(false);
    L_controlo->setFocusPolicy(Qt::NoFocus);

    DProdutos = new Fichas::Navegador(QStringLiteral("Produtos"), this);
    DProdutos->setObjectName(QStringLiteral("DProdutos"));
    // The four moves differ only in the cycle's method, so each one passes its member function to
    // desloca, which runs it and refreshes the controls in one place.
    connect(DProdutos, &Fichas::Navegador::primeiro, this, [this] { desloca(&CicloEdicao::primeiro); });
    connect(DProdutos, &Fichas::Navegador::anterior, this, [this] { desloca(&CicloEdicao::anterior); });
    connect(DProdutos, &Fichas::Navegador::seguinte, this, [this] { desloca(&CicloEdicao::seguinte); });
    connect(DProdutos, &Fichas::Navegador::ultimo, this, [this] { desloca(&CicloEdicao::ultimo); });
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont grande = Label5->font();
    grande.setBold(true);
    Label5->setFont(grande);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    QWidget* ficha = constroiFicha();
    SSTab1->addTab(ficha, QStringLiteral("Página &1"));
    // the search, the components and the stock per warehouse have tabs of their own
    QList<QWidget*> paginas{ficha, constroiPesquisas(), constroiComposicao(), constroiExistencias()};
    SSTab1->addTab(paginas[1], QStringLiteral("&Pesquisas"));
    SSTab1->addTab(paginas[2], QStringLiteral("Composição"));
    SSTab1->addTab(paginas[3], QStringLiteral("Existências"));
    for (QWidget* p : paginas)
        aceitaBotaoDireitoEm(p);

    Novo = botao(QStringLiteral("Novo"), QStringLiteral("&Novo"), this);
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), this);
    Actualizar = botao(QStringLiteral("Actualizar"), QStringLiteral("Actuali&zar"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), this);
    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("&Eliminar"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("&Sair"), this);
    for (QPushButton* b : {Novo, Alterar, Actualizar, Cancelar, Eliminar, Fechar})
        m_controlos.insert(b->objectName(), b);
    // outside the visible area, never reached by Tab
    Cancela = botao(QStringLiteral("Cancela"), QStringLiteral("Command3"), this);
    Cancela->setFocusPolicy(Qt::NoFocus);
    Cancela->setGeometry(-2000, -2000, 80, 24);

    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(DProdutos, 1);
    topo->addWidget(Label5, 2);
    v->addLayout(topo);
    v->addWidget(SSTab1, 1);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {Novo, Alterar, Actualizar, Cancelar, Eliminar})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(Fechar);
    v->addLayout(botoes);

    // The tab order of the record tab, the buttons, then the boxes placed
    // after them; Esc walks it backwards.
    const QList<QWidget*> ordem{
        Codigo, Nome, DBFamilia, DBSituacao, FornExt, EncMin, StkMin, StkMax, PTab,
        evalCOEFCompras1, evalCOEFCompras2, evalCOEFCompras3, evalCOEFCompras4, PV1, PV2, PV3,
        Composto, L_Envelope, Promocao, Servico, L_Molduras, L_CalcArea, L_CalcComp, L_CalcUni, Actualizar,
        Novo, Alterar, Cancelar, Eliminar, Fechar, Pesq1,
        UltPreCus, DBIvaVend, PMC, Repeticoes, Filmes, Alerta, UltTransf, cmdCalculaPVP};
    // Each control is linked to the one before it, so its place in the list is the whole
    // definition of its Tab position. Pesq1 and the boxes after it come behind the buttons for
    // that reason.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // Enter on the record tab (the coefficients follow the tab order)
    const char* const enter[][2] = {
        {"Nome", "DBFamilia"},  {"DBFamilia", "DBSituacao"}, {"DBSituacao", "FornExt"}, {"FornExt", "EncMin"},
        {"EncMin", "StkMin"},   {"StkMin", "StkMax"},        {"StkMax", "PV1"},         {"PV1", "PV2"},
        {"PV2", "PV3"},         {"PV3", "PTab"},             {"PTab", "DBIvaVend"},     {"DBIvaVend", "PMC"},
        {"PMC", "UltPreCus"},   {"UltPreCus", "Composto"},   {"Composto", "L_Envelope"}, {"L_Envelope", "Promocao"},
        {"Promocao", "Servico"}, {"Servico", "L_Molduras"},  {"L_Molduras", "L_CalcArea"},
        {"L_CalcArea", "L_CalcComp"}, {"L_CalcComp", "L_CalcUni"}, {"L_CalcUni", "Actualizar"},
    };
    // Enter and Tab part ways here: from StkMax, Enter goes to PV1, PV2, PV3 and only then PTab,
    // while Tab goes straight to PTab. A control without an entry is left to the ordinary key
    // handling.
    for (const auto& e : enter)
        m_enter.insert(QLatin1String(e[0]), QLatin1String(e[1]));
    // Enter walks the search boxes; in the last it searches
    const char* const enterPesquisa[][2] = {
        {"Chave_Pesqui", "FamiliaX"}, {"FamiliaX", "SituacaoX"}, {"SituacaoX", "ServicoX"}, {"ServicoX", "FornecedorX"},
        {"QuantRef", "Inserir"},
    };
    // FornecedorX has no entry because teclaAntes catches it earlier and starts the search.
    for (const auto& e : enterPesquisa)
        m_enter.insert(QLatin1String(e[0]), QLatin1String(e[1]));

    connect(SSTab1, &QTabWidget::currentChanged, this, &WProduto::tabMudou);
    connect(Novo, &QPushButton::clicked, this, &WProduto::novo);
    connect(Alterar, &QPushButton::clicked, this, &WProduto::alterar);
    connect(Actualizar, &QPushButton::clicked, this, &WProduto::actualizar);
    connect(Cancelar, &QPushButton::clicked, this, &WProduto::cancelar);
    connect(Fechar, &QPushButton::clicked, this, &WProduto::fechar);
    connect(Cancela, &QPushButton::clicked, this, &WProduto::cancela);
    connect(Pesq1, &QPushButton::clicked, this, &WProduto::pesquisaFornecedor);
    connect(cmdCalculaPVP, &QPushButton::clicked, this, &WProduto::calculaPV1);
    connect(Eliminar, &QPushButton::clicked, this, &WProduto::eliminar);
    connect(NomeX, &QPushButton::clicked, this, &WProduto::pesquisar);
    connect(Command3, &QPushButton::clicked, this, &WProduto::verTodos);
    connect(Command1, &QPushButton::clicked, this, &WProduto::irParaFicha);
    connect(ListView1, &QTableView::doubleClicked, this, &WProduto::irParaFicha);
    connect(PInicio, &QPushButton::clicked, this, [this] { filtraCandidatos(0); });
    connect(PQParte, &QPushButton::clicked, this, [this] { filtraCandidatos(1); });
    connect(Todos, &QPushButton::clicked, this, [this] { filtraCandidatos(2); });
    connect(Inserir, &QPushButton::clicked, this, &WProduto::inserir);
    connect(Retirar, &QPushButton::clicked, this, &WProduto::retirar);
    connect(Command2, &QPushButton::clicked, this, &WProduto::actualizaPreco);
    // clicked is sent for the clerk's own clicks and not for setChecked. mostra can therefore tick
    // or clear the box freely, and composicaoDesligada can put the tick back without being called
    // again. The frame boxes below rely on the same thing when they clear one another.
    connect(Composto, &QCheckBox::clicked, this, [this](bool marcada) {
        if (!marcada)
            composicaoDesligada();
    });

    // one frame calculation kind at a time
    connect(L_CalcArea, &QCheckBox::clicked, this, [this](bool marcada) {
        if (marcada) {
            L_CalcComp->setChecked(false);
            L_CalcUni->setChecked(false);
        }
    });
    connect(L_CalcComp, &QCheckBox::clicked, this, [this](bool marcada) {
        if (marcada) {
            L_CalcArea->setChecked(false);
            L_CalcUni->setChecked(false);
        }
    });
    connect(L_CalcUni, &QCheckBox::clicked, this, [this](bool marcada) {
        if (marcada) {
            L_CalcComp->setChecked(false);
            L_CalcArea->setChecked(false);
        }
    });
    // not a frame product: no length or unit pricing; the area stays as it was
    connect(L_Molduras, &QCheckBox::clicked, this, [this](bool marcada) {
        if (!marcada) {
            L_CalcComp->setChecked(false);
            L_CalcUni->setChecked(false);
        }
    });

    // Only these two boxes need a look at their focus events: the supplier is looked up when its
    // box is left, and the quantity is selected on entry and formatted on leaving.
    FornExt->installEventFilter(this);
    QuantRef->installEventFilter(this);
    FiltraTeclas(this, [this](QWidget* focado, int tecla) { return teclaAntes(focado, tecla); });
    // Registered at the very end, because espelha touches the navigator, the tabs, the buttons and
    // the whole of m_entradas.
    m_ciclo.espelha([this](Estado e) { espelha(e); });
}

// ---------------------------------------------------------------- states

void WProduto::espelha(Estado e)
{
    L_controlo->setText(QString::number(CicloEdicao::numeroModo(e)));
    const bool edicao = e != Estado::Consulta;
    // Codigo and the entry controls are never enabled together: in browse only the code can be
    // typed, to look up a product, and in an entry only the rest. cancela depends on that to find
    // where the focus belongs.
    for (QWidget* w : m_entradas)
        w->setEnabled(edicao);
    Codigo->setEnabled(!edicao);
    DProdutos->setEnabled(!edicao);
    for (QPushButton* b : {Novo, Alterar, Eliminar, Fechar})
        b->setEnabled(!edicao);
    Actualizar->setEnabled(edicao);
    Cancelar->setEnabled(edicao);
    // The tabs are only closed here. Opening them again depends on the product shown, which may
    // not be in place yet when the state changes, so that is left to tabsConsulta.
    if (edicao) {
        for (int i = 1; i < SSTab1->count(); ++i)
            SSTab1->setTabEnabled(i, false);
    }
}

// Search and stock are open for any product, or none. The composition opens only in browse and
// only when the current product is stored as composite, so ticking Composto in an entry does not
// open it before the save.
void WProduto::tabsConsulta()
{
    SSTab1->setTabEnabled(1, true);
    SSTab1->setTabEnabled(3, true);
    const std::optional<Produto> p = m_fonte.produtoActual();
    SSTab1->setTabEnabled(2, m_ciclo.estado() == Estado::Consulta && p && p->COMPOSTO);
}

void WProduto::tabMudou(int indice)
{
    // the candidate components, the products that are not composite by name, at the tab's first showing
    if (SSTab1->widget(indice) == DBGrid1->parentWidget() && !m_candidatosLidos)
        leCandidatos();
    // the tabs change only in browse; showing the record tab for an entry changes no button
    if (m_ciclo.emEdicao())
        return;
    // Back on the record tab in browse, this undoes what the other tabs did to the buttons and
    // leaves the pair that ends an entry disabled.
    if (indice == 0) {
        for (QPushButton* b : {Novo, Alterar, Eliminar, Fechar})
            b->setEnabled(true);
        Actualizar->setEnabled(false);
        Cancelar->setEnabled(false);
        foca(Codigo);
        return;
    }
    // The buttons act on the record, which is out of sight on the other tabs, so only Fechar stays
    // usable there.
    for (QPushButton* b : {Novo, Alterar, Actualizar, Cancelar, Eliminar})
        b->setEnabled(false);
    Fechar->setEnabled(true);
    // Each showing of the search tab starts from the full list: verTodos clears the name and reads
    // again, so an earlier search is not kept when the clerk comes back.
    if (indice == 1) {
        verTodos();
        Pesq2X->setChecked(true);
        foca(Chave_Pesqui);
        return;
    }
    if (indice == 2) {
        DBGrid1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (indice == 3) {
        ListView3->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* p = SSTab1->widget(indice))
        p->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- the product in the controls

void WProduto::MostraExistencias(const QString& codigo, Currency pmc)
{
    // Cleared before the read, so that when Existencias throws, the list is empty and does not
    // show the stock of the product before. The exception is left to the caller; mostra takes it
    // as one of its steps. The cost passed in is the one the stock is valued at.
    ListView3->clear();
    for (const LinhaExistencia& l : Existencias(codigo, pmc)) {
        alinhaLinha(new QTreeWidgetItem(ListView3, {l.armazem, l.designacao, FormataQuantStock(l.qea),
                                                    FormataQuantStock(l.qsa), FormataExistencia(l.existencia),
                                                    FormataExistencia(l.valor)}));
    }
}

// List and total go back to nothing first, so a failed read leaves neither from another product.
// The error is left to the caller: mostra runs this as one of its steps, inserir and retirar run
// it inside tenta.
void WProduto::MostraComposicao(const QString& codigo)
{
    ListView2->clear();
    PMC_Comp->setValor(Currency());
    const Composicao c = LeComposicao(codigo);
    for (const Componente& l : c.linhas) {
        alinhaLinha(
            new QTreeWidgetItem(ListView2, {l.codigo, l.nome, FormataQuant(l.quantref), FormataCustoLinha(l.custo)}));
    }
    PMC_Comp->setValor(c.PMC_Comp);
}

// An exclusive group does not let its chosen button be unchecked, so the rule is lifted for the
// two calls and put back for the clerk's clicks. With it lifted nothing here stops both from being
// chosen; the callers see to it that at most one argument is true.
void WProduto::marcaOpcoes(bool repeticoes, bool filmes)
{
    // the pair may show neither chosen, as a product stored elsewhere may hold
    for (QRadioButton* o : {Filmes, Repeticoes})
        o->setAutoExclusive(false);
    Repeticoes->setChecked(repeticoes);
    Filmes->setChecked(filmes);
    for (QRadioButton* o : {Filmes, Repeticoes})
        o->setAutoExclusive(true);
}

// Serves two cases: a table with no current product, through reposiciona, and the start of a new
// product, through comecaNovo. m_aMostrar is raised throughout, so a supplier box that loses the
// focus meanwhile starts no lookup.
void WProduto::limpaFicha()
{
    m_aMostrar = true;
    Codigo->clear();
    Nome->clear();
    Label5->clear();
    DBFamilia->setCodigo(QVariant());
    DBSituacao->setCodigo(QVariant());
    FornExt->clear();
    NomeFor->clear();
    DBIvaVend->setCodigo(QVariant());
    for (::Inteiro* i : {EncMin, StkMin, StkMax})
        i->setValor(Currency());
    for (::Valor* v : {PTab, evalCOEFCompras1, evalCOEFCompras2, evalCOEFCompras3, evalCOEFCompras4, PV1, PV2, PV3,
                       PMC, UltPreCus})
        v->setValor(Currency());
    for (QCheckBox* c : {Composto, L_Envelope, Promocao, Servico, L_Molduras, L_CalcArea, L_CalcComp, L_CalcUni,
                         Alerta})
        c->setChecked(false);
    // neither option chosen until the clerk picks one
    marcaOpcoes(false, false);
    Contador->clear();
    UltTransf->clear();
    ListView2->clear();
    ListView3->clear();
    PMC_Comp->setValor(Currency());
    m_aMostrar = false;
}

// Each read of another table is a step of its own, so when the stock cannot be read the prices,
// options and supplier are still shown. Setting the VAT code needs no step, because it only
// searches entries already in memory. The report waits until all controls are filled.
void WProduto::mostra(const Produto& p)
{
    m_aMostrar = true;
    Codigo->setText(p.Codigo);
    Nome->setText(p.NOME);
    Label5->setText(p.NOME);
    Passos passos(m_leituraFalhou);
    passos([&] { DBFamilia->setCodigo(p.FAMILIA); });
    passos([&] { DBSituacao->setCodigo(p.SITUACAO); });
    DBIvaVend->setCodigo(p.IVA_VEND_TAB);
    FornExt->setText(p.FORNEC_EXT);
    passos([&] { MostraExistencias(p.Codigo, p.prec_medio); });
    // A product that is not composite must have the list and the total cleared here, otherwise
    // those of the composite product shown before would remain.
    if (p.COMPOSTO) {
        passos([&] { MostraComposicao(p.Codigo); });
    } else {
        ListView2->clear();
        PMC_Comp->setValor(Currency());
    }
    PV1->setValor(p.pvenda1);
    PV2->setValor(p.pvenda2);
    PV3->setValor(p.pvenda3);
    PTab->setValor(p.PTab);
    // The three stock figures are stored as doubles and shown through Currency; entrada brings
    // them back with inteiroDe, as whole numbers from 0 to 32000.
    StkMin->setValor(Currency::fromDouble(p.stkminimo));
    StkMax->setValor(Currency::fromDouble(p.stkmaximo));
    EncMin->setValor(Currency::fromDouble(p.enc_minima));
    PMC->setValor(p.prec_medio);
    UltPreCus->setValor(p.ultprectab);
    evalCOEFCompras1->setValor(p.COEFCompras1);
    evalCOEFCompras2->setValor(p.COEFCompras2);
    evalCOEFCompras3->setValor(p.COEFCompras3);
    evalCOEFCompras4->setValor(p.COEFCompras4);
    // Repetições wins when a product is stored with both options: true and true shows only
    // Repetições. With neither stored, neither is shown until an entry begins.
    marcaOpcoes(p.repeticoes, p.filmes && !p.repeticoes);
    Composto->setChecked(p.COMPOSTO);
    L_Envelope->setChecked(p.ENVELOPE);
    Promocao->setChecked(p.promocao);
    Servico->setChecked(p.SERVICO);
    L_Molduras->setChecked(p.MOLDURAS);
    L_CalcArea->setChecked(p.CALCAREA);
    L_CalcComp->setChecked(p.CALCCOMP);
    L_CalcUni->setChecked(p.CALCUNI);
    Alerta->setChecked(p.Alerta);
    Contador->setText(textoNumero(p.Contador));
    // Absent and zero are different: no threshold leaves the box empty, while a stored 0 is shown
    // as a figure. entrada keeps the distinction by leaving the field unset for an empty box.
    UltTransf->setText(p.UltTransf ? textoNumero(*p.UltTransf) : QString());
    // Cleared before the lookup, so a supplier that is not found, or a lookup that fails, does not
    // leave the former name beside the new code.
    NomeFor->clear();
    passos([&] {
        if (const std::optional<QString> n = nomeFornecedor(p.FORNEC_EXT))
            NomeFor->setText(*n);
    });
    m_aMostrar = false;
    passos.relata();
}

// Brings the controls in line with the source's current product after a move, a save, a cancel or
// a deletion. alterar calls it too, already in the edit state, so the tabs are looked at only in
// browse.
void WProduto::reposiciona()
{
    const std::optional<Produto> p = m_fonte.produtoActual();
    if (p)
        mostra(*p);
    else
        limpaFicha();
    if (!m_ciclo.emEdicao())
        tabsConsulta();
    // Codigo is enabled only in browse, so an entry does not lose its focus here, and with another
    // tab in front the focus stays there. The selection covers the trimmed length: "A12" followed
    // by two blanks selects three characters, ready to be typed over.
    if (Codigo->isEnabled() && SSTab1->currentIndex() == 0) {
        Codigo->setFocus(Qt::OtherFocusReason);
        Codigo->setSelection(0, int(Codigo->text().trimmed().size()));
    }
}

// The order counts: limpaFicha empties the code and leaves neither option chosen, so the code, the
// counter and the Filmes mark can only be set after it.
void WProduto::comecaNovo(const QString& codigo)
{
    limpaFicha();
    Codigo->setText(codigo);
    Contador->setText(QStringLiteral("0"));
    mostraFilmesDaGravacao();
}

void WProduto::mostraFilmesDaGravacao()
{
    // a product is saved for films unless Repetições is chosen: the pair shows it
    if (!Repeticoes->isChecked())
        marcaOpcoes(false, true);
}

// Reads the controls as they stand and checks nothing; actualizar does its checks first. Contador
// is not carried over, so the product returned says nothing about the stored counter.
Produto WProduto::entrada() const
{
    Produto p;
    p.Codigo = Codigo->text();
    p.NOME = Nome->text();
    // codigo() of the VAT box may return a code its list lacks, so a product with an unlisted rate
    // is saved with the rate it had.
    p.FAMILIA = DBFamilia->codigo().toString();
    p.SITUACAO = DBSituacao->codigo().toString();
    p.FORNEC_EXT = FornExt->text();
    p.IVA_VEND_TAB = DBIvaVend->codigo().toString();
    // the values the boxes hold: a proposal keeps its four places until a key is released in its box
    p.pvenda1 = PV1->valor();
    p.pvenda2 = PV2->valor();
    p.pvenda3 = PV3->valor();
    p.PTab = PTab->valor();
    p.stkminimo = inteiroDe(StkMin);
    p.stkmaximo = inteiroDe(StkMax);
    p.enc_minima = inteiroDe(EncMin);
    p.prec_medio = PMC->valor();
    p.ultprectab = UltPreCus->valor();
    p.COEFCompras1 = evalCOEFCompras1->valor();
    p.COEFCompras2 = evalCOEFCompras2->valor();
    p.COEFCompras3 = evalCOEFCompras3->valor();
    p.COEFCompras4 = evalCOEFCompras4->valor();
    p.repeticoes = Repeticoes->isChecked();
    // The complement of Repetições and not the state of the Filmes button, so a saved product has
    // exactly one of the two options.
    p.filmes = !p.repeticoes;
    p.COMPOSTO = Composto->isChecked();
    p.ENVELOPE = L_Envelope->isChecked();
    p.promocao = Promocao->isChecked();
    p.SERVICO = Servico->isChecked();
    p.MOLDURAS = L_Molduras->isChecked();
    p.CALCAREA = L_CalcArea->isChecked();
    p.CALCCOMP = L_CalcComp->isChecked();
    p.CALCUNI = L_CalcUni->isChecked();
    p.Alerta = Alerta->isChecked();
    // A text that cannot be read as a number would be dropped silently here, the same as an empty
    // box. actualizar refuses such a text before it gets this far.
    if (const NumeroLido l = leLimiar(UltTransf->text()); l.lido())
        p.UltTransf = l.numero;
    return p;
}

// Three separate steps, so one list that cannot be read does not keep the others from being
// refreshed. The failure flag is the one mostra uses, so a failure already reported while showing
// a product is not told again here.
void WProduto::releListas()
{
    Passos passos(m_leituraFalhou);
    passos([this] { DBSituacao->rele(); });
    passos([this] { DBFamilia->rele(); });
    passos([this] { DBIvaVend->rele(); });
    passos.relata();
}

// ---------------------------------------------------------------- the edit cycle

void WProduto::desloca(bool (CicloEdicao::*passo)())
{
    // When the cycle answers false the controls are left alone.
    if ((m_ciclo.*passo)())
        reposiciona();
}

// There are three ways on: the product exists and is shown, the search failed and the focus stays
// on the code, or the code is free and the clerk is asked whether to create it. The code is
// written back in its full form first, so the box, the question and the new product agree.
void WProduto::enterCodigo()
{
    const QString codigo = codigoProduto(Codigo->text());
    Codigo->setText(codigo);
    if (m_ciclo.procuraCodigo(codigo)) {
        reposiciona();
        foca(Codigo);
        return;
    }
    // A false from procuraCodigo covers both "not there" and "could not be read". Only a failure
    // code of 0 means the product is missing; without this test a failed read would offer to
    // create a product that may already exist.
    if (m_ciclo.ultimaFalha() != 0) {
        foca(Codigo);
        return;
    }
    // An answer of 1 is the create button. With another answer the code typed is given up and the
    // first product is shown.
    if (Pergunta(QStringLiteral("Mensagem"),
                 QStringLiteral("Este Código Não Existe! Pretende Criá-lo ?") + QChar(10) + QLatin1Char('(') +
                     codigo + QLatin1Char(')'),
                 QStringLiteral("Cria&r")) == 1) {
        // a new product under the code typed: no proposal
        m_fonte.setPropoe(false);
        m_ciclo.novo();
        // The proposal has to come back on straight away: the Novo button counts on it, and novo
        // treats an empty proposal as a failure and cancels.
        m_fonte.setPropoe(true);
        SSTab1->setCurrentIndex(0);
        comecaNovo(codigo);
        foca(Nome);
        return;
    }
    if (m_ciclo.primeiro())
        reposiciona();
    tabsConsulta();
    cancela();
}

void WProduto::novo()
{
    if (!m_ciclo.permite(CicloEdicao::Accao::Novo))
        return;
    SSTab1->setCurrentIndex(0);
    // the highest code is read on the last product, which becomes current
    const QString proposta = m_ciclo.novo();
    if (proposta.isEmpty()) {
        // no code could be proposed (the failure has been reported): no new product
        cancelar();
        return;
    }
    // The proposal is brought to the same full form as a typed code before it is shown, and it
    // remains in the locked Codigo box until the save.
    comecaNovo(codigoProduto(proposta));
    foca(Nome);
}

void WProduto::alterar()
{
    if (!m_ciclo.permite(CicloEdicao::Accao::Alterar))
        return;
    // The emptiness test reads the table and may fail itself. That case leaves without a further
    // message, so the clerk is not told that there are no products when the table could not be
    // read.
    bool vazia = false;
    if (!tenta([&] { vazia = m_fonte.vazia(); }))
        return;
    if (vazia) {
        MsgBox(QStringLiteral("Não existe Movimentos!"));
        foca(Codigo);
        return;
    }
    SSTab1->setCurrentIndex(0);
    // what another station may have changed meanwhile is what gets edited
    if (!m_ciclo.alterar())
        return;
    // With a row pending the controls are filled again from the source before the clerk types.
    // This must come before mostraFilmesDaGravacao, since mostra sets the two options from the
    // stored product.
    if (m_ciclo.pendente() >= 0)
        reposiciona();
    // A product stored with neither option shows Filmes from here on, because that is what entrada
    // would save for it.
    mostraFilmesDaGravacao();
    foca(Nome);
}

// True means the entry may go on. An empty box passes, so the clerk can move over it; actualizar
// has its own check for a missing supplier. A code that is not empty is rewritten in full form,
// and the name beside it is replaced only once the supplier has been found.
bool WProduto::validaFornecedor()
{
    const QString texto = FornExt->text().trimmed();
    if (texto.isEmpty())
        return true;
    const QString codigo = codigoFornecedor(texto);
    FornExt->setText(codigo);
    std::optional<QString> nome;
    if (!tenta([&] { nome = nomeFornecedor(codigo); })) {
        foca(FornExt);
        return false;
    }
    // An unknown code is wiped together with its name, so it cannot be saved by a second attempt:
    // the box is then empty and actualizar asks for the supplier. After a failed read, by
    // contrast, the code stays for another try.
    if (!nome) {
        MsgBox(QStringLiteral("Fornecedor Inexistente!"));
        FornExt->clear();
        NomeFor->clear();
        foca(FornExt);
        return false;
    }
    NomeFor->setText(*nome);
    return true;
}

void WProduto::actualizar()
{
    if (!m_ciclo.permite(CicloEdicao::Accao::Gravar))
        return;
    struct Verificacao {
        bool falta;
        QString aviso;
        QWidget* campo;
    };
    // Read once and used for both the test and the wording of the message. An empty box is
    // accepted as no threshold; a text that is neither empty nor a valid number is refused.
    const NumeroLido limiar = leLimiar(UltTransf->text());
    const Verificacao verificacoes[] = {
        {Nome->text().trimmed().isEmpty(), QStringLiteral("Deve preencher a designação!"), Nome},
        {DBFamilia->codigo().toString().trimmed().isEmpty(), QStringLiteral("Deve preencher a família!"), DBFamilia},
        {DBSituacao->codigo().toString().trimmed().isEmpty(), QStringLiteral("Deve preencher a Situação!"), DBSituacao},
        {FornExt->text().trimmed().isEmpty(), QStringLiteral("Deve preencher o Código do Fornecedor!"), FornExt},
        {DBIvaVend->codigo().toString().trimmed().isEmpty(), QStringLiteral("Deve preencher o IVA!"), DBIvaVend},
        {limiar.leitura != Leitura::Vazia && !limiar.lido(),
         avisoNumero(QStringLiteral("Quantidade Inválida!"), limiar.leitura), UltTransf},
    };
    // The checks go in the order of the table and stop at the first one missing, so the clerk gets
    // one message at a time and the focus lands on the box it speaks of.
    for (const Verificacao& v : verificacoes) {
        if (v.falta) {
            MsgBox(v.aviso);
            foca(v.campo);
            return;
        }
    }
    // a supplier code typed and saved without leaving its box is looked up too
    if (!validaFornecedor())
        return;
    const bool novo = m_ciclo.estado() == Estado::Novo;
    const Produto p = entrada();
    // Only a new code is put in its full form. For a change the code goes as shown, because it has
    // to match the stored record; the box was locked during the entry.
    const CicloEdicao::Gravacao g = m_ciclo.gravar(novo ? codigoProduto(Codigo->text()) : p.Codigo, camposProduto(p));
    if (g != CicloEdicao::Gravacao::Gravada && g != CicloEdicao::Gravacao::Largada)
        return;  // refused and reported: the entry stays for a correction or Cancelar
    // The saved product becomes current. When the cycle gives no row, a negative number, or the
    // row cannot be found again, the first product is taken, so the record tab does not depend on
    // the saved row still being there.
    tenta([this] {
        if (m_ciclo.gravado() < 0 || !m_fonte.vaiPara(m_ciclo.gravado()))
            m_fonte.primeiro();
    });
    SSTab1->setCurrentIndex(0);
    reposiciona();
    tabsConsulta();
    foca(Codigo);
}

// Used by the button and by novo when no code could be proposed. If the cycle does not give up the
// entry nothing else is touched; otherwise the first product is shown, not the one that was
// current before.
void WProduto::cancelar()
{
    if (!m_ciclo.cancelar())
        return;
    m_ciclo.primeiro();
    SSTab1->setCurrentIndex(0);
    reposiciona();
    tabsConsulta();
    foca(Codigo);
}

void WProduto::fechar() { fecha(); }

// foca passes over a disabled control. In browse only the first call takes effect and the focus
// goes to Codigo; in an entry only the second does and it goes to Nome.
void WProduto::cancela()
{
    foca(Codigo);
    if (Nome->isEnabled())
        foca(Nome);
}

void WProduto::pesquisaFornecedor()
{
    // a cancel leaves the supplier as it was
    PesquisaCodigo(FornExt, NomeFor, 2, QStringLiteral("Pesquisa de Fornecedores"), {},
                   {QStringLiteral("codigo"), QStringLiteral("nome")}, {QStringLiteral("Codigo"), QStringLiteral("Nome")},
                   {15, 50}, QStringLiteral("fornecedor"));
    foca(FornExt);
}

// Only a proposal: the price goes into the PV1 box, where the clerk can change it, and reaches the
// table with the save. The table price and the four coefficients are taken from the boxes, so
// changes not yet saved count.
void WProduto::calculaPV1()
{
    if (!m_ciclo.emEdicao())
        return;
    PV1->setValor(CalculaPV1(PTab->valor(), evalCOEFCompras1->valor(), evalCOEFCompras2->valor(),
                             evalCOEFCompras3->valor(), evalCOEFCompras4->valor()));
    foca(PV1);
}

// ---------------------------------------------------------------- deletion

void WProduto::eliminar()
{
    if (m_ciclo.emEdicao())
        return;
    const std::optional<Produto> p = m_fonte.produtoActual();
    // With no current product an empty code is passed on and the answer is dealt with as usual.
    // Eliminado moves to the first product; Eliminado and Desistiu both read the candidate
    // components again; other answers leave lists and record as they are.
    switch (EliminaProduto(p ? p->Codigo : QString())) {
    case Eliminacao::Eliminado:
        tenta([this] { m_fonte.primeiro(); });
        // with no product left the prices and stock limits show 0
        reposiciona();
        refrescaCandidatos();
        break;
    case Eliminacao::Desistiu:
        refrescaCandidatos();
        break;
    default:
        break;
    }
    foca(Codigo);
}

// ---------------------------------------------------------------- search tab

void WProduto::pesquisar()
{
    Ampulheta a;
    // The old results go first, so a failed read or an empty table leaves an empty grid and not
    // the answer to an earlier search.
    m_pesquisa->limpa();
    bool vazio = false;
    if (!tenta([&] { vazio = SemProdutos(); }))
        return;
    if (vazio) {
        MsgBox(QStringLiteral("Não existe Registos!"));
        foca(Chave_Pesqui);
        return;
    }
    // The five texts are passed by position: name, family, situation, service and supplier, the
    // order of the boxes on screen.
    const ConsultaPesquisa c = PesquisaFiltrada(
        {Chave_Pesqui->text(), FamiliaX->text(), SituacaoX->text(), ServicoX->text(), FornecedorX->text()});
    if (!tenta([&] { m_pesquisa->define(c.sql, c.binds, c.ordem); }))
        return;
    // The count can only be asked after define has run the query. In this case the focus is not
    // moved to the name box.
    if (m_pesquisa->total() == 0) {
        MsgBox(QStringLiteral("Não existe qualquer registo que contemple aquela condição ! "));
        return;
    }
    foca(Chave_Pesqui);
}

// Runs for the button and each time the search tab is shown. Only the name box is cleared; the
// other four keep their text, which PesquisaTodos is not given.
void WProduto::verTodos()
{
    Chave_Pesqui->clear();
    Pesq1X->setChecked(true);
    Ampulheta a;
    bool vazio = false;
    if (!tenta([&] { vazio = SemProdutos(); }))
        return;
    if (vazio) {
        MsgBox(QStringLiteral("Não existe Registos"));
        return;
    }
    const ConsultaPesquisa c = PesquisaTodos();
    tenta([&] { m_pesquisa->define(c.sql, c.binds, c.ordem); });
    foca(Chave_Pesqui);
}

void WProduto::irParaFicha()
{
    const QModelIndex i = ListView1->currentIndex();
    // A view can have a current cell whose row is not selected, so both are required before the
    // row counts as chosen. With none chosen the record tab opens on the product that was already
    // current.
    const bool escolhido = i.isValid() && ListView1->selectionModel()->isRowSelected(i.row(), {});
    const QString codigo = escolhido ? m_pesquisa->texto(i.row(), 0) : QString();
    if (!codigo.isEmpty() && m_ciclo.procuraCodigo(codigo))
        reposiciona();
    SSTab1->setCurrentIndex(0);
    Alterar->setEnabled(true);
    Eliminar->setEnabled(true);
    foca(Codigo);
}

// ---------------------------------------------------------------- composition tab

void WProduto::leCandidatos()
{
    // Set before the read and not after it, so a failure is reported once and not at each showing
    // of the tab. The three filter buttons read without looking at this flag and can fill the grid
    // later.
    m_candidatosLidos = true;
    tenta([this] {
        const ConsultaGrelha c = CandidatosIniciais();
        m_candidatos->define(c.sql, c.binds, c.ordem);
    });
}

// Runs the grid's present query again with its own values and order, so a deletion shows without
// undoing the clerk's filter. Before the tab's first showing there is nothing to refresh and
// leCandidatos will do the read.
void WProduto::refrescaCandidatos()
{
    if (!m_candidatosLidos)
        return;
    tenta([this] { m_candidatos->define(m_candidatos->consulta(), m_candidatos->valores(), m_candidatos->ordem()); });
}

// The number comes from the connections in constroi: 0 for names that begin with the text, 1 for
// names that contain it, and the remaining case for the whole list, where the text is ignored.
void WProduto::filtraCandidatos(int botao)
{
    const QString texto = Text1->text();
    const ConsultaGrelha c = botao == 0   ? CandidatosComecados(texto)
                             : botao == 1 ? CandidatosContendo(texto)
                                          : CandidatosTodos();
    tenta([&] { m_candidatos->define(c.sql, c.binds, c.ordem); });
}

void WProduto::inserir()
{
    const std::optional<Produto> p = m_fonte.produtoActual();
    const QModelIndex i = DBGrid1->currentIndex();
    const QString componente = i.isValid() ? m_candidatos->texto(i.row(), 0) : QString();
    // Missing parts are not tested here: an absent product or component goes on as an empty code
    // and InsereComponente gives the verdict. The components are listed again only after Inserida,
    // which also brings the total cost up to date; Invalida sends the clerk back to the quantity.
    Insercao r = Insercao::SemProduto;
    if (!tenta([&] { r = InsereComponente(p ? p->Codigo : QString(), componente, QuantRef->text()); }))
        return;
    if (r == Insercao::Invalida)
        foca(QuantRef);
    if (r == Insercao::Inserida && p)
        tenta([&] { MostraComposicao(p->Codigo); });
}

void WProduto::retirar()
{
    const std::optional<Produto> p = m_fonte.produtoActual();
    QTreeWidgetItem* l = ListView2->currentItem();
    // The current line must also be selected, so a line that merely kept the cursor after being
    // deselected is not removed.
    if (!p || !l || !l->isSelected())
        return;
    // Copied out of the item first, because the refresh clears the list and deletes the item l
    // points to.
    const QString componente = l->text(0);
    if (tenta([&] { RetiraComponente(p->Codigo, componente); }))
        tenta([&] { MostraComposicao(p->Codigo); });
}

// The total is stored at once, without the edit cycle. Afterwards the product is read again and
// PMC is filled from it, so the record tab shows what the table holds and not what was in the box.
void WProduto::actualizaPreco()
{
    const std::optional<Produto> p = m_fonte.produtoActual();
    if (!p)
        return;
    const Currency valor = PMC_Comp->valor();
    if (!tenta([&] { ActualizaPrecoMedio(p->Codigo, valor); }))
        return;
    // the record tab shows the stored cost
    tenta([this] { m_fonte.releActual(); });
    if (const std::optional<Produto> lido = m_fonte.produtoActual())
        PMC->setValor(lido->prec_medio);
}

void WProduto::composicaoDesligada()
{
    // A product being created has no stored components to protect, so only a change is questioned.
    if (m_ciclo.estado() != Estado::Alterar)
        return;
    // Starts as false, so when the question cannot be answered because the read failed, the tick
    // goes back and the product stays composite.
    bool pode = false;
    tenta([&] { pode = PodeDesligarComposto(Codigo->text()); });
    if (!pode)
        Composto->setChecked(true);
}

// ---------------------------------------------------------------- keys, focus, activation

QWidget* WProduto::controloDe(QWidget* w) const
{
    // The focus may be on an inner part of a control, so the search climbs until it meets a
    // registered one and stops at the window. The pointer is compared as well as the name, so an
    // inner widget that happens to bear a registered name is not taken for the control.
    for (QWidget* p = w; p && p != this; p = p->parentWidget())
        if (!p->objectName().isEmpty() && m_controlos.value(p->objectName()) == p)
            return p;
    return nullptr;
}

void WProduto::foca(QWidget* w)
{
    // Null and disabled controls are passed over, so callers may name a control without knowing
    // whether the state allows it.
    if (!w || !w->isEnabled())
        return;
    w->setFocus(Qt::TabFocusReason);
    if (auto* le = qobject_cast<QLineEdit*>(w))
        le->selectAll();
}

// True means the key has been dealt with, false hands it on. The controls with an action of their
// own, Codigo and FornecedorX, are tried before the map, because they need more than a move of the
// focus.
bool WProduto::teclaAntes(QWidget* focado, int tecla)
{
    QWidget* c = controloDe(focado);
    if (tecla != Qt::Key_Return || !c)
        return false;  // Esc walks back through the key filter
    if (c == Codigo) {
        if (!m_ciclo.emEdicao())
            enterCodigo();
        return true;
    }
    if (c == FornecedorX) {
        pesquisar();
        return true;
    }
    const auto para = m_enter.constFind(c->objectName());
    if (para == m_enter.cend())
        return false;  // tagged: on in tab order; untagged: stays
    // Enter moves on from the supplier only when the code was accepted or the box is empty. When
    // it was refused, validaFornecedor has already placed the focus, so the key stops here.
    if (c == FornExt && !validaFornecedor())
        return true;
    foca(controlo(*para));
    return true;
}

// Runs at each return to the window, so families, situations and VAT rates added elsewhere in the
// meantime can be chosen. In an entry Codigo is disabled and foca leaves the focus where it was.
void WProduto::activada()
{
    releListas();
    foca(Codigo);
}

bool WProduto::eventFilter(QObject* o, QEvent* e)
{
    if (o == QuantRef) {
        if (e->type() == QEvent::FocusIn)
            QTimer::singleShot(0, QuantRef, [q = QuantRef] {
                if (!q->text().trimmed().isEmpty())
                    q->selectAll();
            });
        else if (e->type() == QEvent::FocusOut)
            QuantRef->setText(TextoQuantidade(QuantRef->text()));
    }
    // The supplier is checked only when the clerk leaves an enabled box, not when the program is
    // filling the controls. Without the m_aMostrar test, showing a product could start a lookup on
    // a half-filled record.
    if (o == FornExt && e->type() == QEvent::FocusOut && FornExt->isEnabled() && !m_aMostrar) {
        // Switching to another window or opening a popup also takes the focus away, but the clerk
        // has not left the box in those cases, so the reason decides whether a lookup follows.
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        // the lookup button fills the box itself
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason &&
            QApplication::focusWidget() != Pesq1) {
            // once the focus has settled where the clerk sent it (the notice may send it back)
            QPointer<WProduto> eu(this);
            QTimer::singleShot(0, this, [eu] {
                // The state is tested again because it may have changed before the timer fires:
                // the entry may have been cancelled or the box emptied, and a message about the
                // supplier would then be out of place.
                if (eu && eu->m_ciclo.emEdicao() && !eu->FornExt->text().trimmed().isEmpty())
                    eu->validaFornecedor();
            });
        }
    }
    // Nothing is held back here: both boxes still receive their focus events, so the cursor and
    // the selection go on working as usual.
    return SubJanela::eventFilter(o, e);
}

}
