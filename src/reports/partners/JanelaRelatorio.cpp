/*
 * Gives the report windows their common controls and the checking of their code fields. The
 * builders only create and place widgets; ligaCodigo then records a field in m_campos and has
 * eventFilter watch it, so that leaving it leads to saiCodigo, which normalizes the code, looks it
 * up, and shows the description or refuses. Buttons bound by ligaBotao act only if that check lets
 * them. m_premidoRato, m_recusado and m_saltaSaida carry the outcome from the focus change to the
 * click, so a refused code stops the action and a field is not checked twice.
 */
#include "reports/partners/JanelaRelatorio.h"

#include "common/Controlos.h"
#include "common/Janelas.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <tuple>

namespace RelParceiros {

// The description may be shown in a line edit or in a label; another kind of widget, or none at
// all, is passed over in silence.
void mostraDescricao(QWidget* descricao, const QString& texto)
{
    if (auto* e = qobject_cast<QLineEdit*>(descricao))
        e->setText(texto);
    else if (auto* l = qobject_cast<QLabel*>(descricao))
        l->setText(texto);
}

JanelaRelatorio::JanelaRelatorio(QWidget* parent) : SubJanela(parent)
{
    setLugar(Lugar::Canto);
    setMoldura(Moldura::FixaComFechar);
}

void JanelaRelatorio::navega() { NavegaCampos(this); }

namespace {
// Room for at least two wide letters plus 12 pixels, so a field of one character is as wide as one
// of two.
int larguraCaixa(const QLineEdit* e, int caracteres)
{
    return e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * qMax(caracteres, 2) + 12;
}
}

// Only the width follows `caracteres` here; the limit on what can be typed is set by ligaCodigo.
QLineEdit* JanelaRelatorio::campoCodigo(QWidget* pai, const QString& nome, int caracteres)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    setTag(e, QStringLiteral("1"));
    e->setFixedWidth(larguraCaixa(e, caracteres));
    return e;
}

// Read-only and outside the focus order, so neither Tab nor a click stops on it. The width is a
// minimum, which the layout may stretch.
QLineEdit* JanelaRelatorio::caixaDescricao(QWidget* pai, const QString& nome, int caracteres)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * caracteres + 12);
    return e;
}

// The close button is connected here, while the print button is returned without an action for the
// caller to bind. `fechar` is written unconditionally and must not be null.
QPushButton* JanelaRelatorio::rodape(QBoxLayout* v, const QString& nomeImprimir, const QString& nomeFechar,
                                     const QString& textoFechar, QPushButton** fechar)
{
    auto* botoes = new QHBoxLayout;
    QPushButton* imprimir = botao(nomeImprimir, QStringLiteral("&Imprimir"), this);
    setTag(imprimir, QStringLiteral("1"));
    QPushButton* f = botao(nomeFechar, textoFechar, this);
    botoes->addWidget(imprimir);
    botoes->addStretch();
    botoes->addWidget(f);
    v->addLayout(botoes);
    connect(f, &QPushButton::clicked, this, &QWidget::close);
    *fechar = f;
    return imprimir;
}

// The two buttons get a parent of their own because Qt makes radio buttons exclusive among
// siblings: several pairs in one window then stay independent.
QGroupBox* JanelaRelatorio::parOpcoes(QWidget* pai, const QString& titulo, QRadioButton*& a, const QString& nomeA,
                                      const QString& textoA, QRadioButton*& b, const QString& nomeB,
                                      const QString& textoB, bool primeiro)
{
    auto* w = new QWidget(pai);
    auto* l = new QVBoxLayout(w);
    a = new QRadioButton(textoA, w);
    a->setObjectName(nomeA);
    b = new QRadioButton(textoB, w);
    b->setObjectName(nomeB);
    (primeiro ? a : b)->setChecked(true);
    l->addWidget(a);
    l->addWidget(b);
    return moldura(titulo, w, pai);
}

JanelaRelatorio::Grelha::Grelha(QWidget* p) : pai(p), g(new QGridLayout(p)) {}

// An empty label leaves column 0 blank, so the fields of successive rows stay aligned.
void JanelaRelatorio::Grelha::fila(const QString& rotulo, QWidget* codigo, QWidget* descricao, QWidget* botao)
{
    if (!rotulo.isEmpty())
        g->addWidget(new QLabel(rotulo, pai), linha, 0);
    g->addWidget(codigo, linha, 1);
    g->addWidget(descricao, linha, 2);
    g->addWidget(botao, linha, 3);
    ++linha;
}

void JanelaRelatorio::Grelha::sozinho(QWidget* w) { g->addWidget(w, linha++, 0, 1, 4); }

// The description's object name is the field's with a D before it. It is given 40 characters for
// codes longer than 8 and 25 for the others: a code of 8 still gets 25.
void JanelaRelatorio::Grelha::codigo(const QString& rotulo, const QString& nome, int caracteres,
                                     const QString& nomeBotao, const QString& textoBotao, QLineEdit*& campo,
                                     QLineEdit*& descricao, QPushButton*& b)
{
    campo = campoCodigo(pai, nome, caracteres);
    descricao = caixaDescricao(pai, QStringLiteral("D") + nome, caracteres > 8 ? 40 : 25);
    b = botao(nomeBotao, textoBotao, pai);
    fila(rotulo, campo, descricao, b);
}

QCheckBox* JanelaRelatorio::caixaMarca(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    return c;
}

QGroupBox* JanelaRelatorio::quadroSelecao(QWidget* pai, const QString& titulo, QCheckBox* todos, QLineEdit* campo,
                                          QPushButton* botao, QLabel* descricao)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QGridLayout(g);
    for (QWidget* w : std::initializer_list<QWidget*>{todos, campo, botao, descricao})
        w->setParent(g);
    todos->setChecked(true);
    l->addWidget(todos, 0, 0, 1, 3);
    l->addWidget(campo, 1, 0);
    l->addWidget(botao, 1, 1);
    l->addWidget(descricao, 1, 2);
    return g;
}

QLabel* JanelaRelatorio::rotuloDescricao(QWidget* pai, const QString& nome, int caracteres)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('W')) * caracteres);
    return l;
}

QHBoxLayout* JanelaRelatorio::periodo(EDatas*& inicio, EDatas*& fim)
{
    auto* l = new QHBoxLayout;
    // The loop works on the addresses of the caller's two pointers, so both are set on return.
    for (auto [data, nome, titulo] : {std::tuple{&inicio, "DataIni", "Data Inicial"}, {&fim, "DataFim", "Data Final"}}) {
        *data = new EDatas(this);
        (*data)->setObjectName(QLatin1String(nome));
        (*data)->setDataSys(true);
        setTag(*data, QStringLiteral("1"));
        l->addWidget(moldura(QString::fromUtf8(titulo), *data, this));
    }
    return l;
}

void JanelaRelatorio::ligaCodigo(QLineEdit* codigo, QWidget* descricao, QPushButton* botao, TipoCodigo tipo,
                                 Falta falta)
{
    OpcoesCampo o;
    o.falta = falta;
    o.comprimento = 0;  // the window sets it
    ligaCodigo(codigo, descricao, botao, tipo, o);
}

void JanelaRelatorio::ligaCodigo(QLineEdit* codigo, QWidget* descricao, QPushButton* botao, TipoCodigo tipo,
                                 const OpcoesCampo& opcoes)
{
    m_campos.append({codigo, descricao, tipo, opcoes});
    codigo->installEventFilter(this);
    // A negative length takes the width of the code's type, zero leaves the field's limit alone,
    // and a positive one is used as given.
    const int comprimento = opcoes.comprimento < 0 ? descricaoCodigo(tipo).largura : opcoes.comprimento;
    if (comprimento > 0)
        codigo->setMaxLength(comprimento);
    if (botao) {
        // The button keeps a copy: a pointer into m_campos could dangle once a later field makes
        // the list grow.
        const Campo c = m_campos.last();
        connect(botao, &QPushButton::clicked, this, [this, c] { pesquisa(c); });
    }
}

void JanelaRelatorio::ligaTodos(QCheckBox* todos, const QList<QWidget*>& controlos, QWidget* primeiro)
{
    todos->setChecked(true);
    for (QWidget* w : controlos)
        w->setEnabled(false);
    // The signal is clicked, which setChecked does not emit: unticking the box from code, as
    // saiCodigo may do, neither enables the controls nor moves the focus.
    connect(todos, &QCheckBox::clicked, this, [todos, controlos, primeiro] {
        const bool activos = !todos->isChecked();
        for (QWidget* w : controlos)
            w->setEnabled(activos);
        if (activos && primeiro)
            primeiro->setFocus(Qt::OtherFocusReason);
    });
}

// One of the two is always ticked after a click: unticking porCodigo ticks porNome, and the
// reverse. As setChecked does not emit clicked, the handlers do not call each other.
void JanelaRelatorio::ligaOrdem(QCheckBox* porCodigo, QCheckBox* porNome)
{
    porCodigo->setChecked(true);
    porNome->setChecked(false);
    connect(porCodigo, &QCheckBox::clicked, this, [porCodigo, porNome] { porNome->setChecked(!porCodigo->isChecked()); });
    connect(porNome, &QCheckBox::clicked, this, [porCodigo, porNome] { porCodigo->setChecked(!porNome->isChecked()); });
}

const JanelaRelatorio::Campo* JanelaRelatorio::campo(QObject* o) const
{
    for (const Campo& c : m_campos)
        if (c.codigo == o)
            return &c;
    return nullptr;
}

bool JanelaRelatorio::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (const Campo* c = campo(o)) {
            const auto razao = static_cast<QFocusEvent*>(e)->reason();
            // a notice or a lookup popping up is not a departure from the field
            if (o == m_saltaSaida)
                m_saltaSaida = nullptr;
            else if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && c->codigo->isEnabled())
                saiCodigo(*c);
        }
    } else if (e->type() == QEvent::MouseButtonPress && qobject_cast<QPushButton*>(o)) {
        // the press takes the focus first: the field's check runs before the click
        m_premidoRato = true;
        // A refusal left from an earlier departure must not block this click.
        m_recusado = false;
    }
    return SubJanela::eventFilter(o, e);
}

// Runs the same check as leaving the field, notices included. A field that was never bound counts
// as accepted.
bool JanelaRelatorio::verificaCodigo(QLineEdit* codigo)
{
    const Campo* c = campo(codigo);
    return !c || saiCodigo(*c);
}

// True lets the departure go on, even when the code was not found but its option only asks for a
// notice. False comes only from the two cases that empty the field and bring the focus back to it.
bool JanelaRelatorio::saiCodigo(const Campo& c)
{
    const DescricaoCodigo& d = descricaoCodigo(c.tipo);
    if (c.codigo->text().trimmed().isEmpty()) {
        if (c.opcoes.brancoLimpaDescricao)
            mostraDescricao(c.descricao, {});
        return true;
    }
    // Written back before the lookup, so the field shows the very code that is searched for.
    const QString codigo = normalizaCodigo(c.tipo, c.codigo->text());
    c.codigo->setText(codigo);
    Encontrado r;
    // a failure is reported once; the text stays as it is
    if (!tenta([&] { r = procuraCodigo(c.tipo, codigo); }))
        return true;
    if (!r.existe) {
        const QString mensagem = c.opcoes.mensagem.isEmpty() ? d.mensagem : c.opcoes.mensagem;
        switch (c.opcoes.falta) {
        case Falta::SoMensagem:
            MsgBox(mensagem);
            return true;
        case Falta::EsvaziaEMensagem:
            c.codigo->clear();
            MsgBox(mensagem);
            return true;
        case Falta::MantemDescricao:
        case Falta::LimpaDescricao:
            // Read by the handler in ligaBotao, which drops the click that caused this departure.
            m_recusado = true;
            MsgBox(mensagem);
            c.codigo->clear();
            if (c.opcoes.falta == Falta::LimpaDescricao)
                mostraDescricao(c.descricao, {});
            // the control the focus was going to is not left by this return
            if (QWidget* f = QApplication::focusWidget(); f != c.codigo && campo(f))
                m_saltaSaida = f;
            c.codigo->setFocus(Qt::OtherFocusReason);
            // If the expected loss of focus never came, the mark is dropped; otherwise that
            // field's next real departure would go unchecked.
            if (m_saltaSaida && m_saltaSaida != c.codigo && !static_cast<QWidget*>(m_saltaSaida)->hasFocus())
                m_saltaSaida = nullptr;
            return false;
        }
    }
    // a row without a description leaves the description as it was
    if (!r.descricao.isEmpty())
        mostraDescricao(c.descricao, r.descricao);
    // Reached only with a code that was found, so a blank or unknown one leaves the box as it was.
    if (c.opcoes.desmarca)
        c.opcoes.desmarca->setChecked(false);
    return true;
}

// The field's own options take precedence over the defaults of its type. Titles and widths are
// changed in local copies, leaving the shared description intact; overriding them needs at least
// two titles and one width.
void JanelaRelatorio::pesquisa(const Campo& c)
{
    const DescricaoCodigo& d = descricaoCodigo(c.tipo);
    QStringList titulos = d.titulosPesquisa;
    if (!c.opcoes.tituloNome.isEmpty())
        titulos[1] = c.opcoes.tituloNome;
    QList<int> larguras = d.largurasPesquisa;
    if (c.opcoes.larguraPesquisa > 0)
        larguras[0] = c.opcoes.larguraPesquisa;
    tenta([&] {
        // a cancel leaves the code as it was
        if (!PesquisaTabela(2, c.opcoes.tituloPesquisa.isEmpty() ? d.tituloPesquisa : c.opcoes.tituloPesquisa,
                            c.opcoes.condicao, d.camposPesquisa, titulos, larguras, d.tabela))
            return;
        // Position 1 holds the code and 2 the description; value() gives an empty text where the
        // list is shorter.
        const QStringList& r = sessao().RetPesquisa;
        c.codigo->setText(r.value(1));
        mostraDescricao(c.descricao, r.value(2));
    });
    // The focus returns to the field after a cancel too, so the code is checked when the field is
    // left.
    c.codigo->setFocus(Qt::OtherFocusReason);
}

void JanelaRelatorio::ligaBotao(QPushButton* botao, std::function<void()> accao)
{
    botao->installEventFilter(this);
    connect(botao, &QPushButton::clicked, this, [this, botao, accao] {
        const bool rato = m_premidoRato;
        // Used up at each click, or a later click from the keyboard would be taken for one of the
        // mouse.
        m_premidoRato = false;
        if (rato) {
            // the field was left when the press took the focus
            if (m_recusado)
                return;
        } else if (const Campo* c = campo(QApplication::focusWidget())) {
            // From the keyboard, a shortcut can fire while the focus is still in the code field,
            // so no departure has checked it yet and the check is made here.
            if (c->codigo->isEnabled()) {
                if (!saiCodigo(*c))
                    return;
                // the focus goes on to the button without checking the field twice
                if (botao->focusPolicy() != Qt::NoFocus && botao->isEnabled()) {
                    // Set just around the focus change: eventFilter skips this one departure, and
                    // the reset keeps the mark from hiding a later one.
                    m_saltaSaida = c->codigo;
                    botao->setFocus(Qt::ShortcutFocusReason);
                    m_saltaSaida = nullptr;
                }
            }
        }
        accao();
    });
}

// The actions run in the order they were added. The list is read at each activation, so one added
// after the window is in its frame is run as well.
void JanelaRelatorio::aCadaActivacao(std::function<void()> accao) { m_activacoes.append(std::move(accao)); }

bool JanelaRelatorio::event(QEvent* e)
{
    // the frame's activations are followed from the moment it holds the window
    if (e->type() == QEvent::ParentChange && !m_activacoesLigadas && qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Set once, so a later change of parent does not register the actions a second time and
        // run them twice per activation.
        m_activacoesLigadas = true;
        Janelas::aCadaActivacao(this, [this] {
            for (const auto& a : m_activacoes)
                a();
        });
    }
    return SubJanela::event(e);
}

}
