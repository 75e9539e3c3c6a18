/*
 * Shows the general settings on five tabs and saves them together. constroi makes the controls and
 * lists each code box with its kind and label in m_codigos, which drives the later checks.
 * activacao reloads the settings in three parts and enables the save only when all of them were
 * read. Leaving a code box puts it in m_pendentes, and that queue is checked once the focus has
 * settled, or at once before a lookup or a save. m_aMoverFoco and m_navegando mark the focus moves
 * that the code itself makes.
 */
#include "tables/WConfigura.h"

#include "common/ControloEntrada.h"
#include "common/EDatas.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Escrita.h"
#include "platform/Sessao.h"
#include "platform/Settings.h"
#include "janelas/LimiteTexto.h"

#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

using Configuracao::Caixa;

namespace {

// The values are tab indexes of SSTab1, so they must follow the order of the addTab calls in
// constroi.
enum Pagina { Pagina1, Pagina2, Pagina3, Pagina4, PaginaFirma };

QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Inside a dialog an auto-default button would take the Enter key, which here walks from field
    // to field.
    b->setAutoDefault(false);
    return b;
}

// A positive largura caps the length of the text; zero sets no cap and goes through soUmaLinha
// instead.
QLineEdit* caixa(const QString& nome, int largura, QWidget* pai)
{
    auto* c = new QLineEdit(pai);
    c->setObjectName(nome);
    if (largura > 0)
        Tabelas::limitaDigitacao(c, largura);
    else
        soUmaLinha(c);
    return c;
}

QLabel* etiqueta(const QString& nome, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(220);
    return l;
}

// A percentage with no decimals ("15%").
Valor* percentagem(const char* nome, int comprimento, QWidget* pai)
{
    auto* v = new Valor(pai);
    v->setObjectName(QLatin1String(nome));
    // valores rounds to this number of decimals when saving, so a value of 12.5 is saved as 13.
    v->setDecimais(0);
    v->setSeparador(QStringLiteral("%"));
    v->setComprimento(comprimento);
    v->setMaximumWidth(80);
    return v;
}

// A bare whole number.
Valor* inteiro(const char* nome, int comprimento, QWidget* pai)
{
    auto* v = new Valor(pai);
    v->setObjectName(QLatin1String(nome));
    v->setDecimais(0);
    v->setSeparador(QString(QLatin1String("")));
    v->setComprimento(comprimento);
    v->setMaximumWidth(80);
    return v;
}

// A code box with its lookup button and description label on one line.
QHBoxLayout* linhaCodigo(QLineEdit* c, QPushButton* b, QLabel* l, int larguraCaixa)
{
    auto* h = new QHBoxLayout;
    c->setFixedWidth(larguraCaixa);
    b->setFixedWidth(32);
    h->addWidget(c);
    h->addWidget(b);
    h->addWidget(l, 1);
    return h;
}

QGroupBox* moldura(const QString& titulo, QLayout* conteudo, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    g->setLayout(conteudo);
    return g;
}

// Ctrl with the underscore key: the control character 31.
bool eTecla31(const QKeyEvent* k)
{
    // The text carries the control character when the platform delivers it; otherwise the key and
    // its modifiers decide, and Shift with minus counts as the underscore.
    if (k->text() == QString(QChar(31)))
        return true;
    if (!(k->modifiers() & Qt::ControlModifier))
        return false;
    return k->key() == Qt::Key_Underscore || (k->key() == Qt::Key_Minus && (k->modifiers() & Qt::ShiftModifier));
}

// The arguments of one lookup. campos, titulos and larguras run in parallel, one entry per column,
// and the order of campos decides where ligaPesquisas finds the answer: code first, then
// description, then the VAT rate.
struct Pesquisa {
    QString titulo;
    CondicaoPesquisa condicao;
    QStringList campos;
    QStringList titulos;
    QList<int> larguras;
    QString tabela;
};

// Built at the first call and shared by the three warehouse boxes, since none of them narrows the
// search.
const Pesquisa& pesquisaArmazens()
{
    static const Pesquisa p{QStringLiteral("Pesquisa da Tabela de Armazens"), {},
                            {QStringLiteral("codigo"), QStringLiteral("descricao")},
                            {QStringLiteral("Codigo"), QStringLiteral("Descrição")}, {3, 50},
                            QStringLiteral("armazem")};
    return p;
}

const Pesquisa& pesquisaProdutos()
{
    static const Pesquisa p{QStringLiteral("Pesquisa de Produtos"), {},
                            {QStringLiteral("codigo"), QStringLiteral("nome")},
                            {QStringLiteral("Codigo"), QStringLiteral("Nome do Produto")}, {15, 50},
                            QStringLiteral("produto")};
    return p;
}

// Built at each call because the condition changes with the module: CL for customer types, FO for
// supplier types, FC for the counter's type.
Pesquisa pesquisaTipos(const QString& modulo)
{
    return {QStringLiteral("Pesquisa de Tipos de Movimento"), {{QStringLiteral("modulo"), {modulo}}},
            {QStringLiteral("codigo"), QStringLiteral("descricao")},
            {QStringLiteral("Codigo"), QStringLiteral("Descrição")}, {3, 50}, QStringLiteral("tipo_mov")};
}

}

WConfigura::WConfigura(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("WConfigura"));
    setWindowTitle(QStringLiteral("Configurações Gerais do Programa"));
    // a fixed frame with its close box, in the corner
    setMoldura(Moldura::FixaComFechar);
    constroi();

    txtLocalMold->setText(LeLocMold());
    // The first part is read already at opening. If that fails, the flag makes the next activacao
    // skip its reading and leave the save disabled, so the same failure is not reported twice in a
    // row.
    m_cargaFalhou = !passoA();
    // Entry 0 is a starting choice only; passoC selects the stored one when the window is
    // activated.
    PrecoProm->setCurrentIndex(0);
}

void WConfigura::constroi()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    // ---------------------------------------------------------- Página 1
    auto* p1 = new QWidget;
    auto* v1 = new QVBoxLayout(p1);
    FrameClientes = new QGroupBox(QStringLiteral("Tipos de Doc. Extracto (CLIENTES)"), p1);
    FrameFornecedores = new QGroupBox(QStringLiteral("Tipos de Doc. Extracto (FORNECEDORES)"), p1);
    auto* gC = new QGridLayout(FrameClientes);
    auto* gF = new QGridLayout(FrameFornecedores);
    // Indexes 0 to 6 are the customer types and 7 to 13 the supplier types; PTipo, P1 and DTipo
    // share the index, and the loading, checking and saving loops rely on that split.
    for (int i = 0; i < 14; ++i) {
        QGroupBox* frame = i < 7 ? FrameClientes : FrameFornecedores;
        PTipo[i] = caixa(QStringLiteral("PTipo_%1").arg(i), 0, frame);
        PTipo[i]->setFixedWidth(60);
        // the supplier rows count up from the bottom: row K from the top is 13 - K
        const int linha = i < 7 ? i : 13 - i;
        P1[i] = botao("P1", QStringLiteral("&%1").arg(linha), frame);
        P1[i]->setObjectName(QStringLiteral("P1_%1").arg(i));
        P1[i]->setFixedWidth(32);
        DTipo[i] = etiqueta(QStringLiteral("DTipo_%1").arg(i), frame);
        QGridLayout* g = i < 7 ? gC : gF;
        g->addWidget(PTipo[i], linha, 0);
        g->addWidget(P1[i], linha, 1);
        g->addWidget(DTipo[i], linha, 2);
        g->setColumnStretch(2, 1);
    }
    auto* tipos = new QGridLayout;
    tipos->addWidget(FrameClientes, 0, 0);
    tipos->addWidget(FrameFornecedores, 0, 0);  // at the same place, not shown
    // Hidden, yet its boxes are loaded, checked and saved like the rest, so they must exist and
    // keep their values.
    FrameFornecedores->setVisible(false);
    v1->addLayout(tipos);

    auto* cliente = new QHBoxLayout;
    cliente->addWidget(new QLabel(QStringLiteral("Codigo de Clientes Diversos:"), p1));
    CodCliDiv = caixa(QStringLiteral("CodCliDiv"), 8, p1);
    P_C = botao("P_C", QStringLiteral("&C"), p1);
    DCliente = etiqueta(QStringLiteral("DCliente"), p1);
    cliente->addLayout(linhaCodigo(CodCliDiv, P_C, DCliente, 90), 1);
    v1->addLayout(cliente);

    auto* desc = new QGridLayout;
    desc->addWidget(new QLabel(QStringLiteral("Descritivo para Doc. Venda :"), p1), 0, 0);
    txtDesc1 = caixa(QStringLiteral("txtDesc1"), 50, p1);
    txtDesc2 = caixa(QStringLiteral("txtDesc2"), 50, p1);
    desc->addWidget(txtDesc1, 0, 1);
    desc->addWidget(txtDesc2, 1, 1);
    v1->addLayout(desc);

    // opens the cost repair window of the maintenance jobs; never shown
    Command9 = botao("Command9", QStringLiteral("ACT ENVELOPES"), p1);
    Command9->setVisible(false);
    v1->addWidget(Command9);
    v1->addStretch();
    SSTab1->addTab(p1, QStringLiteral("Página 1"));

    // ---------------------------------------------------------- Página 2
    auto* p2 = new QWidget;
    auto* v2 = new QVBoxLayout(p2);
    auto* f2a = new QFormLayout;
    PrecoProm = new QComboBox(p2);
    PrecoProm->setObjectName(QStringLiteral("PrecoProm"));
    PrecoProm->setMaximumWidth(160);
    const QList<QString> entradas = Configuracao::entradasPrecoProm();
    // The item data, not the index, is the value of the setting: valores saves the data, and
    // passoC turns a stored 3 into index 2.
    for (int i = 0; i < entradas.size(); ++i)
        PrecoProm->addItem(entradas[i], i + 1);
    f2a->addRow(QStringLiteral("Preço a utilizar com Produtos em Promoção:"), PrecoProm);
    PDescMin = percentagem("PDescMin", 3, p2);
    PDescMax = percentagem("PDescMax", 3, p2);
    PAgrava = percentagem("PAgrava", 6, p2);
    f2a->addRow(QStringLiteral("Desconto Mínimo em Facturação..................:"), PDescMin);
    f2a->addRow(QStringLiteral("Desconto Máximo em Facturação..................:"), PDescMax);
    f2a->addRow(QStringLiteral("Agravante Percentual para Inventário a P.Tabela:"), PAgrava);
    v2->addLayout(f2a);
    auto* linha = new QFrame(p2);
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    v2->addWidget(linha);
    auto* f2b = new QFormLayout;
    AgravaPMold = percentagem("AgravaPMold", 6, p2);
    AgravaPrazo = percentagem("AgravaPrazo", 6, p2);
    AgravaOrca = percentagem("AgravaOrca", 6, p2);
    f2b->addRow(QStringLiteral("Agravante Percentual para Produtos a Comprimento:"), AgravaPMold);
    f2b->addRow(QStringLiteral("Agravante Percentual para Prazos de Entrega.....:"), AgravaPrazo);
    f2b->addRow(QStringLiteral("Agravante Percentual para Orçamentos............:"), AgravaOrca);
    v2->addLayout(f2b);
    v2->addStretch();
    SSTab1->addTab(p2, QStringLiteral("Página 2"));

    // ---------------------------------------------------------- Página 3
    auto* p3 = new QWidget;
    auto* v3 = new QVBoxLayout(p3);
    ArmazemC = caixa(QStringLiteral("ArmazemC"), 3, p3);
    P_A = botao("P_A", QStringLiteral("&E"), p3);
    ArmazemD = etiqueta(QStringLiteral("ArmazemD"), p3);
    v3->addWidget(moldura(QStringLiteral("Armazem Utilizado no Lançamento de ENVELOPES"),
                          linhaCodigo(ArmazemC, P_A, ArmazemD, 60), p3));
    PEnvelope = caixa(QStringLiteral("PEnvelope"), 15, p3);
    Command3 = botao("Command3", QStringLiteral("&2"), p3);
    DPEnvelope = etiqueta(QStringLiteral("DPEnvelope"), p3);
    v3->addWidget(
        moldura(QStringLiteral("Produto de Envelopes"), linhaCodigo(PEnvelope, Command3, DPEnvelope, 140), p3));
    ArmazemM = caixa(QStringLiteral("ArmazemM"), 3, p3);
    Command2 = botao("Command2", QStringLiteral("&M"), p3);
    DArmazemM = etiqueta(QStringLiteral("DArmazemM"), p3);
    v3->addWidget(moldura(QStringLiteral("Armazem Utilizado no Lançamento de MOLDURAS"),
                          linhaCodigo(ArmazemM, Command2, DArmazemM, 60), p3));
    PMoldura = caixa(QStringLiteral("PMoldura"), 15, p3);
    P2 = botao("P2", QStringLiteral("&1"), p3);
    DPMoldura = etiqueta(QStringLiteral("DPMoldura"), p3);
    v3->addWidget(moldura(QStringLiteral("Produto de Molduras"), linhaCodigo(PMoldura, P2, DPMoldura, 140), p3));
    auto* fundo = new QHBoxLayout;
    txtLocalMold = caixa(QStringLiteral("txtLocalMold"), 0, p3);
    auto* lLocal = new QVBoxLayout;
    lLocal->addWidget(txtLocalMold);
    fundo->addWidget(moldura(QStringLiteral("Localização para Talões de Molduras"), lLocal, p3), 1);
    evalNumDias = inteiro("evalNumDias", 3, p3);
    auto* lDias = new QVBoxLayout;
    lDias->addWidget(evalNumDias);
    fundo->addWidget(moldura(QStringLiteral("Nº Dias Não Atende Telef."), lDias, p3));
    v3->addLayout(fundo);
    v3->addStretch();
    SSTab1->addTab(p3, QStringLiteral("Página 3"));

    // ---------------------------------------------------------- Página 4
    auto* p4 = new QWidget;
    auto* v4 = new QVBoxLayout(p4);
    ArmazemB = caixa(QStringLiteral("ArmazemB"), 3, p4);
    Command4 = botao("Command4", QStringLiteral("&B"), p4);
    DArmazemB = etiqueta(QStringLiteral("DArmazemB"), p4);
    v4->addWidget(moldura(QStringLiteral("Armazem Utilizado no Lançamento de BALCÃO"),
                          linhaCodigo(ArmazemB, Command4, DArmazemB, 60), p4));
    Tipo = caixa(QStringLiteral("Tipo"), 3, p4);
    P_T = botao("P_T", QStringLiteral("&T"), p4);
    TipoD = etiqueta(QStringLiteral("TipoD"), p4);
    v4->addWidget(moldura(QStringLiteral("Tipo de Movimento por defeito no BALCÃO"), linhaCodigo(Tipo, P_T, TipoD, 60),
                          p4));
    Ivac = caixa(QStringLiteral("Ivac"), 2, p4);
    Ivac->setFixedWidth(60);
    P_I = botao("P_I", QStringLiteral("&I"), p4);
    P_I->setFixedWidth(32);
    Ivat = inteiro("Ivat", 3, p4);
    // The rate is for display only: an accepted VAT code or the VAT lookup fills it, and valores
    // does not read it.
    Ivat->setLocked(true);
    IvaD = etiqueta(QStringLiteral("IvaD"), p4);
    auto* lIva = new QHBoxLayout;
    lIva->addWidget(Ivac);
    lIva->addWidget(P_I);
    lIva->addWidget(Ivat);
    lIva->addWidget(new QLabel(QStringLiteral("%"), p4));
    lIva->addWidget(IvaD, 1);
    v4->addWidget(moldura(QStringLiteral("Codigo do Iva usado no BALCÃO"), lIva, p4));
    auto* f4 = new QFormLayout;
    UltDatFact = new EDatas(p4);
    UltDatFact->setObjectName(QStringLiteral("UltDatFact"));
    UltDatFact->setMaximumWidth(160);
    f4->addRow(QStringLiteral("Ultima DATA Utilizada:"), UltDatFact);
    DescontoCartao = new Valor(p4);
    DescontoCartao->setObjectName(QStringLiteral("DescontoCartao"));
    DescontoCartao->setDecimais(2);
    DescontoCartao->setComprimento(15);
    DescontoCartao->setMaximumWidth(120);
    f4->addRow(QStringLiteral("Desconto Cartão"), DescontoCartao);
    lblPassDC = new QLabel(QStringLiteral("P.C. :"), p4);
    lblPassDC->setObjectName(QStringLiteral("lblPassDC"));
    txtPassDC = caixa(QStringLiteral("txtPassDC"), 10, p4);
    txtPassDC->setMaximumWidth(120);
    txtPassDC->setVisible(false);  // shown only on request
    auto* lPass = new QHBoxLayout;
    lPass->addWidget(lblPassDC);
    lPass->addWidget(txtPassDC);
    lPass->addStretch();
    f4->addRow(lPass);
    v4->addLayout(f4);
    v4->addStretch();
    SSTab1->addTab(p4, QStringLiteral("Página 4"));

    // ---------------------------------------------------------- Dados da Firma
    auto* p5 = new QWidget;
    auto* v5 = new QVBoxLayout(p5);
    v5->addWidget(new QLabel(QStringLiteral("Dados da Empresa :"), p5));
    // Box 0 holds letterhead line L2 and box 5 holds L7, hence the i + 2 in the names. L1 has no
    // box.
    for (int i = 0; i < 6; ++i) {
        txtL[i] = caixa(QStringLiteral("txtL%1").arg(i + 2), 50, p5);
        v5->addWidget(txtL[i]);
    }
    v5->addStretch();
    SSTab1->addTab(p5, QStringLiteral("Dados da Firma"));

    // ---------------------------------------------------------- buttons
    Actualizar = botao("Actualizar", QStringLiteral("&Actualizar"), this);
    Command1 = botao("Command1", QStringLiteral("&Sair"), this);
    // closing drops every edit: a click on it does not leave the box being edited
    Command1->setFocusPolicy(Qt::TabFocus);
    // the maintenance jobs' own buttons, run through the registry: never shown here
    Command5 = botao("Command5", QStringLiteral("Acerto"), this);
    Command6 = botao("Command6", QStringLiteral("Acerto II"), this);
    Command7 = botao("Command7", QStringLiteral("Acerto III"), this);
    for (QPushButton* b : {Command5, Command6, Command7})
        b->setVisible(false);

    auto* v = new QVBoxLayout(this);
    // The layout's size hint becomes the window's size, so the user cannot resize it.
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(SSTab1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Actualizar);
    botoes->addStretch();
    botoes->addWidget(Command1);
    v->addLayout(botoes);

    // the code boxes and their checks
    for (int i = 0; i < 14; ++i)
        m_codigos.append({PTipo[i], i < 7 ? Caixa::TipoCliente : Caixa::TipoFornecedor, DTipo[i]});
    // A code box left out of m_codigos gets no check at all: codigo finds nothing, and
    // verificaCaixa lets its text pass.
    m_codigos.append({Tipo, Caixa::TipoBalcao, TipoD});
    m_codigos.append({ArmazemC, Caixa::Armazem, ArmazemD});
    m_codigos.append({ArmazemM, Caixa::Armazem, DArmazemM});
    m_codigos.append({ArmazemB, Caixa::Armazem, DArmazemB});
    m_codigos.append({CodCliDiv, Caixa::Cliente, DCliente});
    m_codigos.append({Ivac, Caixa::Iva, IvaD});
    m_codigos.append({PEnvelope, Caixa::Produto, DPEnvelope});
    m_codigos.append({PMoldura, Caixa::Produto, DPMoldura});

    // Enter and Esc walk these fields, the first following the last
    for (int i = 0; i < 7; ++i)
        m_navegacao << PTipo[i];
    // This order is the walk itself and not the order on screen. Fields left out, such as
    // CodCliDiv and the product boxes, keep the ordinary key handling of their page.
    m_navegacao << PAgrava << PDescMax << PDescMin << PrecoProm << ArmazemC << ArmazemM << Tipo << ArmazemB << Ivac;
    for (QWidget* w : m_navegacao)
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this, [this](QWidget* focado, int tecla) { return navegaCampos(focado, tecla); });

    // every key reaches the window first
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int pagina) {
        // Only a tab change made by the user places the focus here. focoEm and navegaCampos change
        // the tab on their way to a chosen field, and this handler would take the focus from it.
        if (m_aMoverFoco || m_navegando)
            return;
        if (pagina == Pagina1)
            focoEm(PTipo[0]);
        else if (pagina == Pagina3)
            focoEm(ArmazemC);
        else if (pagina == Pagina4)
            focoEm(ArmazemB);
    });
    connect(Actualizar, &QPushButton::clicked, this, &WConfigura::actualizar);
    connect(Command1, &QPushButton::clicked, this, &WConfigura::sair);
    // the maintenance jobs live in their own subsystem, reached through the registry
    connect(Command9, &QPushButton::clicked, this, [] { Janelas::abre(QStringLiteral("AcertosPmc")); });
    connect(Command5, &QPushButton::clicked, this, [] { Janelas::abre(QStringLiteral("Acerto")); });
    connect(Command6, &QPushButton::clicked, this, [] { Janelas::abre(QStringLiteral("AcertoII")); });
    connect(Command7, &QPushButton::clicked, this, [] { Janelas::abre(QStringLiteral("AcertoIII")); });
    ligaPesquisas();
}

// Ties each lookup button to its box and label. All lookups follow the same path: check what is
// pending, search, fill the box and label from the chosen row, and return to the box.
void WConfigura::ligaPesquisas()
{
    // The lookup is taken by value and copied into the handler, because the click comes long after
    // this method has returned.
    auto liga = [this](QPushButton* b, QLineEdit* c, QLabel* l, Pesquisa p, bool iva = false) {
        connect(b, &QPushButton::clicked, this, [this, c, l, p, iva] {
            // The button has just taken the focus from a box whose check is queued. Run now, that
            // check comes before the lookup; left waiting, it would fire while the lookup is open.
            verificaPendentes();
            // a cancel leaves the boxes as they were
            if (PesquisaTabela(2, p.titulo, p.condicao, p.campos, p.titulos, p.larguras, p.tabela)) {
                // The answer sits in the shared session, so it is read straight after the lookup:
                // index 1 is the code, 2 the description and 3 the rate. An index that is missing
                // reads as an empty text.
                const QStringList& r = sessao().RetPesquisa;
                c->setText(r.value(1));
                l->setText(r.value(2));
                // Only the VAT lookup asks for a third field, so only it has a rate to show.
                if (iva)
                    Ivat->setValor(LeNumeroEscrito(r.value(3)).valor);
            }
            // The box gets the focus back after a choice and after a cancel alike, so leaving it
            // later checks the code it then holds.
            focoEm(c);
        });
    };
    liga(P_A, ArmazemC, ArmazemD, pesquisaArmazens());
    liga(Command2, ArmazemM, DArmazemM, pesquisaArmazens());
    liga(Command4, ArmazemB, DArmazemB, pesquisaArmazens());
    liga(P_C, CodCliDiv, DCliente,
         {QStringLiteral("Pesquisa de Clientes"), {}, {QStringLiteral("codigo"), QStringLiteral("nome")},
          {QStringLiteral("Codigo"), QStringLiteral("Nome do Cliente")}, {8, 50}, QStringLiteral("clientes")});
    // The condition limits the list to codes whose tipo_compvend is V, the sales key of the VAT
    // table's option list.
    liga(P_I, Ivac, IvaD,
         {QStringLiteral("Pesquisa da Tabela de Ivas"), {{QStringLiteral("tipo_compvend"), {QStringLiteral("V")}}},
          {QStringLiteral("codigo"), QStringLiteral("descricao"), QStringLiteral("taxa")},
          {QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("Taxa")}, {3, 30, 5},
          QStringLiteral("tabela_iva")},
         true);
    liga(P_T, Tipo, TipoD, pesquisaTipos(QStringLiteral("FC")));
    for (int i = 0; i < 14; ++i)
        liga(P1[i], PTipo[i], DTipo[i], pesquisaTipos(i < 7 ? QStringLiteral("CL") : QStringLiteral("FO")));
    liga(P2, PMoldura, DPMoldura, pesquisaProdutos());
    liga(Command3, PEnvelope, DPEnvelope, pesquisaProdutos());
}

// A fixed frame with a title and the close box, no minimise or maximise box.
// ---------------------------------------------------------------- loading

void WConfigura::activacao()
{
    // Checks still waiting belong to texts that this reload is about to replace.
    m_pendentes.clear();
    // The settings read in turn: the first read that fails is told and ends
    // the reading, the boxes keeping what they had (the opening's first
    // activation reads nothing after its load failed). The save waits for a
    // whole reading: boxes never filled (or filled in part) would be written
    // over the shop's settings.
    const bool lida = !std::exchange(m_cargaFalhou, false) && passoA() && passoB() && passoC();
    Actualizar->setEnabled(lida);
    passoD();
}

bool WConfigura::passoA()
{
    // Each part reads into its own local `v` and fills the boxes only after the whole read
    // succeeded, so a partly set `v` never reaches the screen.
    Configuracao::Valores v;
    if (!tenta([&] { Configuracao::leGerais(v); }))
        return false;
    for (int i = 0; i < 6; ++i)
        txtL[i]->setText(v.linhas[i]);
    evalNumDias->setValor(v.numDiasNaoAtende);
    txtDesc1->setText(v.obsVenda1);
    txtDesc2->setText(v.obsVenda2);
    txtPassDC->setText(v.passdc);
    for (int i = 0; i < 7; ++i)
        PTipo[i]->setText(v.cTipo[i]);
    // These checks fill the descriptions beside the codes. As they are not interactive, a failed
    // search is not reported and the focus stays put, but a notice about the code itself is still
    // shown.
    for (int i = 0; i < 7; ++i)
        verificaCaixa(PTipo[i], false);
    CodCliDiv->setText(v.codCliDiv);
    UltDatFact->setConteudo(v.ultDatFact);
    DescontoCartao->setValor(v.descontoCartao);
    verificaCaixa(CodCliDiv, false);
    return true;
}

bool WConfigura::passoB()
{
    Configuracao::Valores v;
    if (!tenta([&] { Configuracao::leFornecedores(v); }))
        return false;
    // Supplier type k goes to box 13 - k: f_tipo0 to box 13, which constroi draws on the top row,
    // and f_tipo6 to box 7. valores maps back the same way, and the two must change together.
    for (int k = 0; k < 7; ++k)
        PTipo[13 - k]->setText(v.fTipo[k]);
    for (int i = 7; i < 14; ++i)
        verificaCaixa(PTipo[i], false);
    return true;
}

bool WConfigura::passoC()
{
    Configuracao::Valores v;
    if (!tenta([&] { Configuracao::lePrecos(v); }))
        return false;
    // A stored value outside the entries leaves the present choice selected; index -1 would leave
    // the box with no entry and no data to save.
    if (v.precoProm >= 1 && v.precoProm <= PrecoProm->count())
        PrecoProm->setCurrentIndex(v.precoProm - 1);
    PDescMin->setValor(v.descMin);
    PDescMax->setValor(v.descMax);
    PAgrava->setValor(v.agrava);
    ArmazemC->setText(v.envArma);
    ArmazemM->setText(v.moldArma);
    ArmazemB->setText(v.balcArma);
    Ivac->setText(v.balcIva);
    PMoldura->setText(v.pMoldura);
    PEnvelope->setText(v.pEnvelope);
    Tipo->setText(v.tipoBalcao);
    AgravaPMold->setValor(v.agravaPMold);
    AgravaPrazo->setValor(v.agravaPrazo);
    AgravaOrca->setValor(v.agravaOrca);
    // The check of Ivac also fills the rate in Ivat, which is not among the values read.
    for (QLineEdit* c : {ArmazemC, ArmazemM, ArmazemB, Ivac, Tipo, PEnvelope, PMoldura})
        verificaCaixa(c, false);
    return true;
}

void WConfigura::passoD() { focoEm(PTipo[0]); }

// ---------------------------------------------------------------- checks

const WConfigura::Codigo* WConfigura::codigo(const QObject* c) const
{
    // Takes a plain QObject so that eventFilter can ask about whatever control sent an event; a
    // null answer means that it is not a code box.
    for (const Codigo& x : m_codigos)
        if (x.caixa == c)
            return &x;
    return nullptr;
}

// Checks one code box against its table and updates its text and label. The answer is false only
// when the focus was sent back to the box, which tells navegaCampos not to move on; `interactivo`
// is false while loading.
bool WConfigura::verificaCaixa(QLineEdit* c, bool interactivo)
{
    const Codigo* x = codigo(c);
    if (!x)
        return true;
    // No table holds a code that is not valid Unicode, nor can one be sought:
    // the save refuses it, naming its field, and says it once.
    if (!c->text().isValidUtf16())
        return true;
    Configuracao::Verificacao r;
    try {
        r = Configuracao::verifica(x->tipo, c->text());
    } catch (const Erro& e) {
        if (interactivo)
            TrataErro(e);
        // A failed search counts as passed, so that a database failure does not lock the clerk
        // inside the box. Its text and label stay as they were.
        return true;
    }
    // The box takes the form the check gave back, upper case and filled with zeros, and that is
    // the form valores later saves.
    c->setText(r.texto);
    if (r.mudaDescricao)
        x->descricao->setText(r.descricao);
    if (x->tipo == Caixa::Iva && r.aceite)
        Ivat->setValor(r.taxa);
    if (!r.mensagem.isEmpty())
        MsgBox(r.mensagem);
    // The focus is moved only after the notice has been closed, and only if the clerk was leaving
    // the box; during a load it must not jump about.
    if (r.focoVolta && interactivo) {
        focoEm(c);
        return false;
    }
    return true;
}

void WConfigura::verificaPendentes()
{
    while (!m_pendentes.isEmpty()) {
        // The box leaves the queue before its check, because the check may show a message box,
        // whose event loop can call this method again. The guarded pointer covers a box destroyed
        // in the meantime.
        QPointer<QLineEdit> c = m_pendentes.takeFirst();
        if (c && !m_fechando)
            verificaCaixa(c, true);
    }
}

// Brings the page of `w` to the front and gives `w` the focus; the box that
// loses it is not checked for that.
void WConfigura::focoEm(QWidget* w)
{
    // The former value is restored at the end instead of false, so a call made inside another move
    // does not end the outer one's mark.
    const bool antes = m_aMoverFoco;
    m_aMoverFoco = true;
    for (int i = 0; i < SSTab1->count(); ++i)
        if (SSTab1->widget(i)->isAncestorOf(w))
            SSTab1->setCurrentIndex(i);
    // The page was brought forward first because a control on a hidden page cannot take the focus
    // at once. This reason, together with m_aMoverFoco, is what eventFilter recognises as a move
    // that needs no check.
    w->setFocus(Qt::OtherFocusReason);
    m_aMoverFoco = antes;
}

bool WConfigura::navegaCampos(QWidget* focado, int tecla)
{
    // The focus may be in an inner part of a composite field, so the search climbs through the
    // parents until it meets a listed field or the window itself.
    int i = -1;
    for (QWidget* f = focado; f && f != this && i < 0; f = f->parentWidget())
        i = int(m_navegacao.indexOf(f));
    if (i < 0)
        return false;  // the other fields keep the usual walk of their page
    QWidget* actual = m_navegacao[i];
    // On Enter the warehouse boxes are checked before the move, so a refused code keeps the clerk
    // there. The other code boxes are checked after the focus has left, through the queue, and Esc
    // always goes back without waiting for a check.
    if (tecla == Qt::Key_Return && (actual == ArmazemC || actual == ArmazemM || actual == ArmazemB)) {
        // The box is checked here and now; left in the queue it would be checked a second time.
        m_pendentes.removeAll(static_cast<QLineEdit*>(actual));
        if (!verificaCaixa(static_cast<QLineEdit*>(actual), true))
            return true;
    }
    const int n = int(m_navegacao.size());
    // The list has 16 fields, so Enter on the last gives (15 + 1) % 16 = 0, and Esc on the first
    // gives (0 + 16 - 1) % 16 = 15. Adding n keeps the backward step from going below zero.
    const int j = tecla == Qt::Key_Return ? (i + 1) % n : (i + n - 1) % n;
    // leaving by Enter or Esc is leaving the box: its check runs
    const bool antes = m_navegando;
    // This mark silences the tab handler without silencing eventFilter, which looks at
    // m_aMoverFoco. With the Tab reasons used below, the box left behind is queued for its check.
    m_navegando = true;
    for (int p = 0; p < SSTab1->count(); ++p)
        if (SSTab1->widget(p)->isAncestorOf(m_navegacao[j]))
            SSTab1->setCurrentIndex(p);
    m_navegando = antes;
    m_navegacao[j]->setFocus(tecla == Qt::Key_Return ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// ---------------------------------------------------------------- save, close

Configuracao::Valores WConfigura::valores() const
{
    // each number as its box shows it, rounded to the box's decimals
    const auto numero = [](const Valor* c) { return c->valor().roundedHalfAway(c->Decimais()); };
    Configuracao::Valores v;
    for (int i = 0; i < 6; ++i)
        v.linhas[i] = txtL[i]->text();
    v.numDiasNaoAtende = numero(evalNumDias);
    v.obsVenda1 = txtDesc1->text();
    v.obsVenda2 = txtDesc2->text();
    v.passdc = txtPassDC->text();
    for (int i = 0; i < 7; ++i)
        v.cTipo[i] = PTipo[i]->text();
    v.codCliDiv = CodCliDiv->text();
    v.ultDatFact = UltDatFact->Conteudo();
    // This box has two decimals where the percentages have none, so 2.345 is saved as 2.35.
    v.descontoCartao = numero(DescontoCartao);
    for (int k = 0; k < 7; ++k)
        v.fTipo[k] = PTipo[13 - k]->text();
    // The item data is 1 for the first entry, which is how the setting is stored.
    v.precoProm = PrecoProm->currentData().toInt();
    v.descMin = numero(PDescMin);
    v.descMax = numero(PDescMax);
    v.agrava = numero(PAgrava);
    v.envArma = ArmazemC->text();
    v.moldArma = ArmazemM->text();
    v.balcArma = ArmazemB->text();
    v.balcIva = Ivac->text();
    v.pEnvelope = PEnvelope->text();
    v.pMoldura = PMoldura->text();
    v.agravaPMold = numero(AgravaPMold);
    v.agravaPrazo = numero(AgravaPrazo);
    v.agravaOrca = numero(AgravaOrca);
    v.tipoBalcao = Tipo->text();
    return v;
}

void WConfigura::actualizar()
{
    // the box just left is checked first, as it would be before the click
    verificaPendentes();
    // The test for negative values and the write use this one snapshot, so what is saved is
    // exactly what was tested.
    const Configuracao::Valores v = valores();
    const QString negativo = Configuracao::campoNegativo(v);
    if (!negativo.isEmpty()) {
        // nothing is written; the clerk is taken to the box to put it right
        const std::pair<const char*, Valor*> caixas[] = {
            {"p_descmin", PDescMin},          {"p_descmax", PDescMax},       {"p_agrava", PAgrava},
            {"AgravaPMold", AgravaPMold},     {"AgravaPrazo", AgravaPrazo}, {"AgravaOrca", AgravaOrca},
            {"NumDiasNaoAtende", evalNumDias}, {"DescontoCartao", DescontoCartao},
        };
        MsgBox(textoValorNegativo());
        // The names must match those campoNegativo returns. One missing from the list would still
        // stop the save, but the clerk would not be taken to the box.
        for (const auto& [campo, caixa] : caixas)
            if (negativo == QLatin1String(campo))
                focoEm(caixa);
        return;
    }
    // on a failure nothing was written; the boxes keep what the clerk typed
    if (!tenta([&] {
            // the location line is saved after the records: it is whole before either
            Escrita::confereTexto(QStringLiteral("LocMold"), txtLocalMold->text());
            Configuracao::grava(v);
        }))
        return;
    // the location line goes with a save that took effect
    QString falha;
    // The records are already committed at this point, so a failure here is reported by itself and
    // undoes nothing.
    if (!GravaLocMold(txtLocalMold->text(), &falha))
        TrataErro(ErrNo::PermissaoNegada, falha);
}

void WConfigura::sair() { fecha(); }

void WConfigura::closeEvent(QCloseEvent* e)
{
    // Set first, because closing takes the focus from the box being edited and eventFilter would
    // otherwise queue a check for a window that is going away.
    m_fechando = true;
    m_pendentes.clear();
    // a saved location line takes effect at once, an unsaved one not at all
    sessao().TextoLocMold = LeLocMold();
    SubJanela::closeEvent(e);
}

// ---------------------------------------------------------------- events

void WConfigura::subJanelaActivada(QMdiSubWindow* sub)
{
    if (!sub)
        return;  // the program lost the focus: nothing is reloaded when it comes back
    // Another child window coming forward is remembered, since only a return from one of those
    // reloads the settings.
    if (sub != m_moldura) {
        m_outraActivada = true;
        return;
    }
    // a message box or lookup of this window closing is no coming back
    if (!m_outraActivada)
        return;
    m_outraActivada = false;
    activacao();
    // The main window gives a child it comes back to the control it had,
    // once the activation has settled; this window's activation puts the
    // focus on the first movement type instead, after that.
    QPointer<WConfigura> eu(this);
    // By the time this runs the window may be gone or another one may be active, so both are
    // tested before the focus is touched.
    QTimer::singleShot(0, this, [eu] {
        if (eu && eu->m_moldura && eu->m_moldura->mdiArea() &&
            eu->m_moldura->mdiArea()->activeSubWindow() == eu->m_moldura)
            eu->passoD();
    });
}

// Watches the controls on which constroi installed it, which are the children that existed by
// then; one created later would miss the access key, hidden box and leaving rules below.
bool WConfigura::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Shortcut) {
        // A button's access key leaves the box being edited for the button, as
        // a click does, so that box's check runs before the button's work
        // (closing drops every edit and leaves the box unchecked).
        auto* b = qobject_cast<QPushButton*>(o);
        // An ambiguous access key or a disabled button goes on to the usual handling.
        if (b && !static_cast<QShortcutEvent*>(e)->isAmbiguous() && b->isEnabled()) {
            if (b != Command1)
                b->setFocus(Qt::ShortcutFocusReason);
            // Taking the focus has just queued the box that was left, and the save and lookup
            // handlers begin with verificaPendentes, so the check comes first. Consuming the event
            // afterwards keeps the button from being pressed twice.
            b->click();
            return true;
        }
    } else if (e->type() == QEvent::KeyPress) {
        if (eTecla31(static_cast<QKeyEvent*>(e))) {
            // Each press switches between 1 and 0, and the visibility of the box is set from this
            // value alone. The key is consumed, so it does not reach the field.
            m_flagPass = m_flagPass == 1 ? 0 : 1;
            txtPassDC->setVisible(m_flagPass == 1);
            return true;
        }
        txtPassDC->setVisible(m_flagPass == 1);
    } else if (e->type() == QEvent::FocusOut && !m_fechando) {
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        // Qt has already recorded the new focus holder when FocusOut is sent; it is null when no
        // control of the program takes the focus.
        QWidget* novo = QApplication::focusWidget();
        // leaving the box for another of this window's controls (not for a
        // message box, a lookup or another window) runs its check, once the
        // focus has settled
        if (codigo(o) && razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason &&
            !(m_aMoverFoco && razao == Qt::OtherFocusReason) && (!novo || isAncestorOf(novo))) {
            QPointer<QLineEdit> c = static_cast<QLineEdit*>(o);
            // A box waits in the queue once, however many times it loses the focus before the
            // timer runs.
            if (!m_pendentes.contains(c))
                m_pendentes.append(c);
            QPointer<WConfigura> eu(this);
            QTimer::singleShot(0, this, [eu] {
                if (eu)
                    eu->verificaPendentes();
            });
        }
    }
    return SubJanela::eventFilter(o, e);
}

void WConfigura::mostrada()
{
    // The frame is kept because the activation handler compares it with the subwindow that comes
    // forward. Without an MDI parent it is null.
    m_moldura = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = m_moldura ? m_moldura->mdiArea() : nullptr;
    if (!area) {
        // on its own (not a child of the main window): the first showing is its activation
        QPointer<WConfigura> eu(this);
        QTimer::singleShot(0, this, [eu] {
            if (eu)
                eu->activacao();
        });
        return;
    }
    connect(area, &QMdiArea::subWindowActivated, this, &WConfigura::subJanelaActivada);
    // An activation that happened before the connection is not signalled again, so it is passed on
    // by hand.
    if (area->activeSubWindow() == m_moldura)
        subJanelaActivada(m_moldura);
}
