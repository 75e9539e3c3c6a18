/*
 * Builds a window with two tabs: a search tab over one table's grid, made here, and an entry page
 * left empty for the derived window to fill. The derived constructor then calls
 * concluiConstrucao(), which picks the opening tab and reads the grid. Searches, full listings and
 * refreshes reach the table through the model's define(), and a deletion goes through the derived
 * eliminaLinha() before the grid is read again. Fields register a leaving action with aoSair();
 * eventFilter() finds it in m_saidas and runs it from the event loop.
 */
#include "movements/JanelaMovimentos.h"
#include "common/Formatos.h"

#include "common/ControloEntrada.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/PaginaModel.h"
#include "common/TrataErro.h"
#include "common/Alert.h"
#include "common/Valor.h"
#include "janelas/LimiteTexto.h"
#include "janelas/WPesqTabelas.h"
#include "movements/Pesquisas.h"
#include "platform/Sessao.h"
#include "common/Codigos.h"
#include "common/GrelhaPaginada.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace Movimentos {

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* caixa(const QString& nome, int largura, QWidget* pai)
{
    auto* c = new QLineEdit(pai);
    c->setObjectName(nome);
    Tabelas::limitaDigitacao(c, largura);
    return c;
}

::Valor* numero(const QString& nome, int comprimento, int decimais, bool activo, QWidget* pai)
{
    auto* v = new ::Valor(pai);
    v->setObjectName(nome);
    v->setComprimento(comprimento);
    v->setDecimais(decimais);
    v->setEnabled(activo);
    return v;
}

QLabel* rotulo(const QString& nome, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    // Thirty capital X's in the label's own font, so the row keeps its room while the label is
    // still empty.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('X')) * 30);
    return l;
}

namespace {
// A null value gives an empty cell before any conversion, so a missing date or amount is not shown
// as a zero or a malformed date.
QString formataCelula(FormatoColuna f, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (f) {
    case FormatoColuna::Data:
        return FormataData(v.toString());
    case FormatoColuna::Montante:
        return FiguraGrelha(Currency::fromDb(v), 2);
    case FormatoColuna::Texto:
        break;
    }
    return v.toString();
}
}

// The grid definition is kept by reference, so it must outlive the window. Nothing is read from
// the table here: the rows come with concluiConstrucao().
JanelaMovimentos::JanelaMovimentos(const QString& nome, const QString& titulo, const GrelhaMov& grelha,
                                   QWidget* parent)
    : SubJanela(parent), m_def(grelha)
{
    // The name comes first because constroiPesquisa() and botaoPesquisa() look their descriptions
    // up by objectName().
    setObjectName(nome);
    setWindowTitle(titulo);
    setLugar(Lugar::Maximizada);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    PaginaPesquisa = new QWidget;
    PaginaEntrada = new QWidget;
    SSTab1->addTab(PaginaPesquisa, QStringLiteral("Pesquisar Movimentos"));
    SSTab1->addTab(PaginaEntrada, QStringLiteral("Entrada de Lançamentos"));

    DBGrid1 = new QTableView(PaginaPesquisa);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    m_grelha = new PaginaModel(this);
    QStringList cabecalhos, amostras;
    for (int i = 0; i < m_def.colunas.size(); ++i) {
        const ColunaMov c = m_def.colunas[i];
        cabecalhos << c.titulo;
        amostras << c.amostra;
        // Amounts go in through setFigura, dates through setFormato, and text columns get no
        // formatter. The lambdas outlive this loop, so the format is captured by value.
        if (c.formato == FormatoColuna::Montante)
            m_grelha->setFigura(i, [](const QVariant& v) { return formataCelula(FormatoColuna::Montante, v); });
        else if (c.formato != FormatoColuna::Texto)
            m_grelha->setFormato(i, [f = c.formato](const QVariant& v) { return formataCelula(f, v); });
    }
    // The row key follows the described columns, so its index is the size of m_def.colunas: with 8
    // columns they are 0 to 7 and the key is 8. The hiding below and eliminar() both rely on that
    // place.
    cabecalhos << QStringLiteral("record");
    m_grelha->setCabecalhos(cabecalhos);
    // The header has sections to hide only once the view has a model with its headings, so this
    // comes before setColumnHidden.
    DBGrid1->setModel(m_grelha);
    ligaListaPaginada(DBGrid1, m_grelha);
    DBGrid1->setColumnHidden(int(m_def.colunas.size()), true);
    cabecalhosInteiros(DBGrid1, amostras);
    // Needs DBGrid1 to exist already, since it puts the grid into the search page's layout.
    constroiPesquisa();

    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), this);
    connect(Fechar, &QPushButton::clicked, this, [this] { fecha(); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1, 1);
    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(Fechar);
    v->addLayout(baixo);

    // The focus waits for the event loop, so that the tab widget has finished changing pages
    // before a field takes it. The handler calls a pure virtual method, so it must not fire before
    // the derived window is complete.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == Entrada)
            QTimer::singleShot(0, this, [this] { foca(primeiroCampo()); });
    });
}

void JanelaMovimentos::constroiPesquisa()
{
    QWidget* p = PaginaPesquisa;
    const FiltroParte fp = filtroParte(objectName());
    Frame1 = new QGroupBox(QStringLiteral("Pesquisas Diversas"), p);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto marca = [this](const QString& nome, const QString& texto, bool marcada) {
        auto* c = new QCheckBox(texto, Frame1);
        c->setObjectName(nome);
        c->setChecked(marcada);
        return c;
    };
    TTipo = marca(QStringLiteral("TTipo"), QStringLiteral("Todos os Tipos de Movimento"), true);
    PTipo = caixa(QStringLiteral("PTipo"), 3, Frame1);
    P1 = botaoPesquisa(QStringLiteral("P1"), Frame1);
    DTipo = rotulo(QStringLiteral("DTipo"), Frame1);
    TParte = marca(fp.caixaTodos, fp.textoTodos, true);
    PParte = caixa(fp.caixa, fp.largura, Frame1);
    P2 = botaoPesquisa(QStringLiteral("P2"), Frame1);
    DParte = rotulo(fp.rotulo, Frame1);
    TNumero = marca(QStringLiteral("TNumero"), QStringLiteral("Pesquisar um Número de Documento"), false);
    PNumero = caixa(QStringLiteral("PNumero"), 10, Frame1);
    Pesquisar = botao(QStringLiteral("Pesquisar"), QStringLiteral("Efectuar a &Pesquisa no Ficheiro"), Frame1);
    VerTodos = botao(QStringLiteral("VerTodos"), QStringLiteral("Ver Todos os Registos"), Frame1);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Eliminar o Documento Selecionado"), p);
    for (QWidget* w : {static_cast<QWidget*>(PTipo), static_cast<QWidget*>(P1), static_cast<QWidget*>(PParte),
                       static_cast<QWidget*>(P2), static_cast<QWidget*>(PNumero)})
        w->setEnabled(false);
    for (QLineEdit* c : {PTipo, PParte, PNumero})
        c->setMaximumWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (fp.largura + 4));

    auto* g = new QGridLayout(Frame1);
    // The first widget goes in column 0 and the others are packed to the left of column 1; the
    // list must hold at least one.
    auto fila = [g](int linha, const QList<QWidget*>& ws) {
        g->addWidget(ws[0], linha, 0);
        auto* h = new QHBoxLayout;
        for (int i = 1; i < ws.size(); ++i)
            h->addWidget(ws[i]);
        h->addStretch();
        g->addLayout(h, linha, 1);
    };
    fila(0, {TTipo, PTipo, P1, DTipo});
    fila(1, {TParte, PParte, P2, DParte});
    fila(2, {TNumero, PNumero});
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Pesquisar);
    botoes->addWidget(VerTodos);
    botoes->addStretch();
    g->addLayout(botoes, 3, 0, 1, 2);

    auto* v = new QVBoxLayout(p);
    v->addWidget(Frame1);
    v->addWidget(DBGrid1, 1);
    m_botoesPesquisa = new QHBoxLayout;
    m_botoesPesquisa->addWidget(Command1);
    m_botoesPesquisa->addStretch();
    v->addLayout(m_botoesPesquisa);

    // Ties a check box to its fields, enabling them when its state equals activaQuandoMarcada.
    // Unticking TTipo gives false == false, so PTipo and P1 come on and PTipo, first in the list,
    // takes the focus; ticking it turns them off. The signal is clicked, which setChecked() does
    // not emit, so code that changes a box must enable its fields itself.
    auto alterna = [this](QCheckBox* c, QList<QWidget*> ws, bool activaQuandoMarcada) {
        connect(c, &QCheckBox::clicked, this, [c, ws, activaQuandoMarcada] {
            const bool activo = c->isChecked() == activaQuandoMarcada;
            for (QWidget* w : ws)
                w->setEnabled(activo);
            if (activo)
                foca(ws[0]);
        });
    };
    alterna(TTipo, {PTipo, P1}, false);
    alterna(TParte, {PParte, P2}, false);
    alterna(TNumero, {PNumero}, true);
    aoSair(PTipo, [this] {
        if (PTipo->text().trimmed().isEmpty())
            return;
        // The box keeps the upper-cased code, because pesquisar() later passes its text on as it
        // stands.
        PTipo->setText(PTipo->text().toUpper());
        std::optional<TipoMovimento> t;
        if (!tenta([&] { t = ProcuraTipo(PTipo->text()); }))
            return;
        if (!t) {
            PTipo->clear();
            MsgBox(QStringLiteral("Tipo de Movimento Inexistente!"));
            return;
        }
        DTipo->setText(t->descricao);
    });
    // The filter description is captured by value, since the action runs long after this method's
    // local copy is gone.
    aoSair(PParte, [this, fp] {
        if (PParte->text().trimmed().isEmpty())
            return;
        PParte->setText(PreencheZeros(PParte->text(), fp.largura));
        std::optional<QString> nome;
        if (!tenta([&] { nome = NomeParte(fp.tabela, PParte->text()); }))
            return;
        if (!nome)
            MsgBox(fp.inexistente);
        else
            DParte->setText(*nome);
    });
    // Document numbers are stored filled with zeros to 10, so a shorter typed number has to be
    // brought to that form to match.
    aoSair(PNumero, [this] { PNumero->setText(PreencheZeros(PNumero->text(), 10)); });
    connect(Pesquisar, &QPushButton::clicked, this, &JanelaMovimentos::pesquisar);
    connect(VerTodos, &QPushButton::clicked, this, &JanelaMovimentos::verTodos);
    connect(Command1, &QPushButton::clicked, this, &JanelaMovimentos::eliminar);
}

// The description is found by window name and button name, and must exist. The click handler keeps
// the pointer, so the description must live as long as the button.
QPushButton* JanelaMovimentos::botaoPesquisa(const QString& nome, QWidget* pai)
{
    const PesquisaMov* p = pesquisaMov(objectName(), nome);
    Q_ASSERT(p);
    QPushButton* b = botao(nome, p->texto, pai);
    // Without a focus policy the click does not itself take the focus from the code box, so
    // pressing the button does not count as leaving that box.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, p] {
        CondicaoPesquisa condicao;
        if (!p->campoFiltro.isEmpty())
            condicao << FiltroPesquisa{p->campoFiltro, {p->valorFiltro}};
        // a cancel leaves the boxes as they were
        const bool escolhida = PesquisaTabela(2, p->titulo, condicao, p->campos, p->titulos, p->larguras, p->tabela);
        // The chosen row is read from the session: item 1 is the code, item 2 the name and item 3
        // the rate. value() gives an empty text for an item that is not there.
        const QStringList& r = sessao().RetPesquisa;
        // The widgets are sought by name at the click, not when the button is made, so they may be
        // built after it. One that the window lacks is skipped.
        auto* campo = findChild<QLineEdit*>(p->campoCodigo);
        if (escolhida) {
            if (auto* l = findChild<QLabel*>(p->rotulo))
                l->setText(r.value(2));
            if (p->taxa)
                if (auto* t = findChild<::Valor*>(QStringLiteral("Ivat")))
                    t->setValor(LeNumeroEscrito(r.value(3)).valor);
        }
        // The box gets the focus back after a cancel too. The timer is bound to the box, so
        // nothing runs if the box is destroyed first.
        if (campo) {
            if (escolhida)
                campo->setText(r.value(1));
            // once the lookup window has given the focus back
            QTimer::singleShot(0, campo, [campo] { foca(campo); });
        }
    });
    return b;
}

void JanelaMovimentos::pesquisar()
{
    FiltroMov f;
    f.todosTipos = TTipo->isChecked();
    f.tipo = PTipo->text();
    f.todasPartes = TParte->isChecked();
    f.parte = PParte->text();
    f.umNumero = TNumero->isChecked();
    f.numero = PNumero->text();
    QStringList condicoes;
    QVariantList valores;
    // The conditions carry only "?" marks, so the values must stay in the same order as the
    // conditions.
    CondicoesPesquisa(m_def, f, &condicoes, &valores);
    tenta([&] { listaGrelha(condicoes, valores); });
}

void JanelaMovimentos::juntaBotaoPesquisa(QPushButton* b)
{
    // The last item of the row is the stretch, so inserting at count - 1 keeps the buttons
    // together on the left. With Command1 and the stretch the count is 2, and the new button goes
    // in at index 1.
    m_botoesPesquisa->insertWidget(m_botoesPesquisa->count() - 1, b);
}

// The filter boxes are left as they are, so a later search applies them again.
void JanelaMovimentos::verTodos()
{
    tenta([this] { listaGrelha(); });
}

// Deletes the current row after a confirmation. There are two ways to stop short: an error caught
// by tenta(), or a refusal's text from eliminaLinha(), shown to the clerk. The grid is read again
// only after neither occurred.
void JanelaMovimentos::eliminar()
{
    if (m_grelha->rowCount() == 0) {
        MsgBox(QStringLiteral("Não Existem Registos Para Eliminar!"));
        return;
    }
    if (Pergunta(QStringLiteral("Eliminar"), QStringLiteral("Confirma a Eliminação do Movimento ?"),
                 QStringLiteral("Confirma"))
        != 1)
        return;
    // With no current row the first one is taken; the check above ensures that there is one.
    const int linha = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    const qint64 record = m_grelha->valor(linha, int(m_def.colunas.size())).toLongLong();
    QString recusado;
    if (!tenta([&] { recusado = eliminaLinha(record); }))
        return;
    if (!recusado.isEmpty()) {
        MsgBox(recusado);
        return;
    }
    refrescaGrelha();
}

void JanelaMovimentos::concluiConstrucao(Pagina inicial)
{
    // Blocking silences the tab widget's own signal but the page still changes. The focus handler
    // therefore does not run during construction; mostrada() sets the focus once the window is
    // shown.
    SSTab1->blockSignals(true);
    SSTab1->setCurrentIndex(inicial);
    SSTab1->blockSignals(false);
    tenta([this] { listaGrelha(); });
}

// An error from define() goes on to the caller, so calls are wrapped in tenta(). The first row is
// selected to give the deletion a current row; an empty result selects nothing.
void JanelaMovimentos::listaGrelha(const QStringList& condicoes, const QVariantList& valores)
{
    m_grelha->define(ConsultaGrelha(m_def, condicoes), valores, OrdemGrelha());
    if (m_grelha->rowCount() > 0)
        DBGrid1->selectRow(0);
}

// Takes the statement, values and order back from the model, so a search in force survives a
// deletion. The selection returns to the first row.
void JanelaMovimentos::refrescaGrelha()
{
    tenta([this] { m_grelha->define(m_grelha->consulta(), m_grelha->valores(), m_grelha->ordem()); });
    if (m_grelha->rowCount() > 0)
        DBGrid1->selectRow(0);
}

// Follows the chain of focus proxies to its last widget; a null field does nothing.
void JanelaMovimentos::foca(QWidget* campo)
{
    QWidget* alvo = campo;
    while (alvo && alvo->focusProxy())
        alvo = alvo->focusProxy();
    if (alvo)
        alvo->setFocus(Qt::OtherFocusReason);
}

// The filter has to sit on the widget that really receives the focus events, hence the walk
// through the proxies and the inner Text1 of a Valor. That widget is also the key in m_saidas, so
// a second call for the same field replaces its first action.
void JanelaMovimentos::aoSair(QWidget* campo, std::function<void()> saida)
{
    QWidget* alvo = campo;
    while (alvo->focusProxy())
        alvo = alvo->focusProxy();
    if (auto* v = qobject_cast<Valor*>(campo))
        alvo = v->Text1;
    alvo->installEventFilter(this);
    m_saidas.insert(alvo, std::move(saida));
}

bool JanelaMovimentos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e))) {
        const auto s = m_saidas.constFind(o);
        if (s != m_saidas.cend()) {
            QPointer<JanelaMovimentos> eu(this);
            // The action is copied into the timer, so it does not depend on the hash entry any
            // more, and the guarded pointer drops it if the window has gone. Running later, it can
            // show a notice or move the focus without cutting into the focus change under way.
            QTimer::singleShot(0, this, [eu, f = *s] {
                if (eu)
                    f();
            });
        }
    }
    // The event is passed on to the base class even when an action was scheduled, so the field
    // still handles its loss of focus.
    return SubJanela::eventFilter(o, e);
}

void JanelaMovimentos::mostrada()
{
    if (SSTab1->currentIndex() == Entrada)
        foca(primeiroCampo());
}

// Only a QLineEdit is emptied; another kind of widget keeps its content whatever esvazia says. The
// focus is set after the notice, so the notice cannot take it away again.
void JanelaMovimentos::recusa(QWidget* campo, const QString& texto, bool esvazia)
{
    if (esvazia)
        if (auto* le = qobject_cast<QLineEdit*>(campo))
            le->clear();
    MsgBox(texto);
    foca(campo);
}

}

namespace Movimentos {

// False covers a blank field, a failed lookup and an unknown code alike, and in these cases the
// name label is not touched. After a failed lookup the padded code stays in the field.
bool JanelaMovimentos::saiCodigo(QLineEdit* campo, int largura, QLabel* nome, const QString& inexistente,
                                 const std::function<std::optional<QString>(const QString&)>& procura)
{
    if (campo->text().trimmed().isEmpty())
        return false;
    campo->setText(PreencheZeros(campo->text(), largura));
    std::optional<QString> achado;
    if (!tenta([&] { achado = procura(campo->text()); }))
        return false;
    if (!achado) {
        recusa(campo, inexistente);
        return false;
    }
    nome->setText(*achado);
    return true;
}

bool JanelaMovimentos::saiIva(QLineEdit* ivac, ::Valor* ivat, QLabel* ivaD,
                              const std::function<QString(const std::optional<CodigoIva>&)>& recusaDe)
{
    if (ivac->text().trimmed().isEmpty())
        return false;
    ivac->setText(PreencheZeros(ivac->text().toUpper(), 2));
    std::optional<CodigoIva> iva;
    if (!tenta([&] { iva = ProcuraIva(ivac->text()); }))
        return false;
    // recusaDe must return a text when the code was not found: an empty answer leads straight to
    // the dereference of iva below. The rate and description are written only after this check, so
    // a refusal leaves both as they were.
    const QString recusado = recusaDe(iva);
    if (!recusado.isEmpty()) {
        recusa(ivac, recusado);
        return false;
    }
    ivat->setValor(iva->taxa);
    ivaD->setText(iva->descricao);
    return true;
}

}
