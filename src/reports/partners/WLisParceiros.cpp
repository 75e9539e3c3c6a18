/*
 * Builds the window for the customer or supplier list and passes its choices to imprimeLista. The
 * partner selects captions, object names and the lookups for codes and families, while postal code
 * and situation use the same lookups for both. Each criterion pairs an "all" box with code fields,
 * their descriptions and lookup buttons, tied together at the end of the constructor. selecao
 * turns the controls into one record when the print button is pressed.
 */
#include "reports/partners/WLisParceiros.h"

#include "common/Navegacao.h"
#include "reports/partners/ImprimeLista.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace RelParceiros {

namespace {
// Makes two kinds of box. A read-only one shows a description and takes no focus; an editable one
// gets the tag "1" that makes it a stop of the Enter walk.
QLineEdit* caixa(QWidget* pai, const QString& nome, int comprimento, bool soLeitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(comprimento);
    if (soLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    } else {
        setTag(e, QStringLiteral("1"));
    }
    // The width stops growing at 32 characters, the length limit does not: a description of 50 is
    // drawn 32 capital W's wide plus 12 pixels, yet still holds 50 characters.
    const int largura = e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * qMin(comprimento, 32) + 12;
    e->setFixedWidth(largura);
    return e;
}

// The parent comes first here, unlike the botao calls of the neighbouring windows. No tag is set,
// so a button meant for the Enter walk needs its own setTag, as Command2 gets.
QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    return b;
}

// Left without the tag as well, so the check boxes are not stops of the Enter walk.
QCheckBox* marca(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    return c;
}
}

WLisParceiros::WLisParceiros(Parceiro p, QWidget* parent) : JanelaRelatorio(parent), m_parceiro(p)
{
    const bool cliente = p == Parceiro::Cliente;
    const DescricaoLista& d = descricaoLista(p);
    setObjectName(cliente ? QStringLiteral("WLisCli") : QStringLiteral("WLisFor"));
    setWindowTitle(d.titulo);

    auto* v = new QVBoxLayout(this);
    auto* ordem = new QGroupBox(this);
    auto* ho = new QHBoxLayout(ordem);
    Ord_Cod = marca(ordem, QStringLiteral("Ord_Cod"), QStringLiteral("Ordenada por Códigos"));
    Ord_Nom = marca(ordem, QStringLiteral("Ord_Nom"), QStringLiteral("Ordenada por Nome"));
    ho->addWidget(Ord_Cod);
    ho->addWidget(Ord_Nom);
    v->addWidget(ordem);

    auto* sel = new QGroupBox(this);
    auto* g = new QGridLayout(sel);
    int linha = 0;
    // Places one criterion in the current row and moves on. linha is captured by reference, so the
    // lambda and the check boxes added between its calls share one counter: the code check box
    // takes row 0, the two codes rows 1 and 2, then family 3 and 4, postal code 5 and 6, situation
    // 7 and 8.
    auto fila = [&](const QString& rotulo, QLineEdit* codigo, QLineEdit* desc, QPushButton* b) {
        g->addWidget(new QLabel(rotulo, sel), linha, 0);
        g->addWidget(codigo, linha, 1);
        g->addWidget(desc, linha, 2);
        g->addWidget(b, linha, 3);
        ++linha;
    };
    TodosCodigos = marca(sel, cliente ? QStringLiteral("Todos_Cli") : QStringLiteral("Todos_For"),
                         cliente ? QStringLiteral("Todos Clientes") : QStringLiteral("Todos Fornecedores"));
    // The row is used first and raised afterwards, and the box spans all four columns; without the
    // increment the next fila would land on top of it.
    g->addWidget(TodosCodigos, linha++, 0, 1, 4);
    CodigoIni = caixa(sel, cliente ? QStringLiteral("ClienteIni") : QStringLiteral("ForIni"), 8, false);
    DCodigoIni = caixa(sel, cliente ? QStringLiteral("DClienteIni") : QStringLiteral("DForIni"), 50, true);
    P1 = botao(sel, QStringLiteral("P1"), QStringLiteral("&1"));
    fila(cliente ? QStringLiteral("Cliente Inicial ...:") : QStringLiteral("Fornecedor Inicial :"), CodigoIni,
         DCodigoIni, P1);
    CodigoFim = caixa(sel, cliente ? QStringLiteral("ClienteFim") : QStringLiteral("ForFim"), 8, false);
    DCodigoFim = caixa(sel, cliente ? QStringLiteral("DClienteFim") : QStringLiteral("DForFim"), 50, true);
    P2 = botao(sel, QStringLiteral("P2"), QStringLiteral("&2"));
    fila(cliente ? QStringLiteral("Cliente Final .....:") : QStringLiteral("Fornecedor Final ..:"), CodigoFim,
         DCodigoFim, P2);

    Todos_Fam = marca(sel, QStringLiteral("Todos_Fam"), QStringLiteral("Todas Famílias"));
    g->addWidget(Todos_Fam, linha++, 0, 1, 4);
    Fam = caixa(sel, QStringLiteral("Fam"), 3, false);
    DFam = caixa(sel, QStringLiteral("DFam"), 25, true);
    P3 = botao(sel, QStringLiteral("P3"), QStringLiteral("&3"));
    fila(QStringLiteral("Família ...........:"), Fam, DFam, P3);

    Todos_CodPost = marca(sel, QStringLiteral("Todos_CodPost"), QStringLiteral("Todos Cód.postais"));
    g->addWidget(Todos_CodPost, linha++, 0, 1, 4);
    CodPostal = caixa(sel, QStringLiteral("CodPostal"), 7, false);
    DCodPost = caixa(sel, QStringLiteral("DCodPost"), 25, true);
    P4 = botao(sel, QStringLiteral("P4"), QStringLiteral("&4"));
    fila(QStringLiteral("Código Postal .....:"), CodPostal, DCodPost, P4);

    Todos_Sit = marca(sel, QStringLiteral("Todos_Sit"), QStringLiteral("Todas situações"));
    g->addWidget(Todos_Sit, linha++, 0, 1, 4);
    Situacao = caixa(sel, QStringLiteral("Situacao"), 1, false);
    DSituacao = caixa(sel, QStringLiteral("DSituacao"), 20, true);
    P5 = botao(sel, QStringLiteral("P5"), QStringLiteral("&5"));
    fila(cliente ? QStringLiteral("Situação Clientes .:") : QStringLiteral("Sit. Fornecedores..:"), Situacao,
         DSituacao, P5);
    v->addWidget(sel);

    auto* botoes = new QHBoxLayout;
    Command2 = botao(this, QStringLiteral("Command2"), QStringLiteral("&Imprimir"));
    setTag(Command2, QStringLiteral("1"));
    Fechar = botao(this, QStringLiteral("Fechar"), QStringLiteral("Cancela&r"));
    botoes->addWidget(Command2);
    botoes->addStretch();
    botoes->addWidget(Fechar);
    v->addLayout(botoes);

    // the Enter walk: first code, last code, family, postal code, situation, print
    setTabOrder(CodigoIni, CodigoFim);
    setTabOrder(CodigoFim, Fam);
    setTabOrder(Fam, CodPostal);
    setTabOrder(CodPostal, Situacao);
    setTabOrder(Situacao, Command2);

    // Qt does not make check boxes exclusive by itself. selecao reads only Ord_Cod and takes it
    // unchecked as order by name, so the two have to be tied here.
    ligaOrdem(Ord_Cod, Ord_Nom);
    // One box governs both ends of the code range, so the two fields and their two lookup buttons
    // go in the same list.
    ligaTodos(TodosCodigos, {CodigoIni, CodigoFim, P1, P2}, CodigoIni);
    ligaTodos(Todos_Fam, {Fam, P3}, Fam);
    ligaTodos(Todos_CodPost, {CodPostal, P4}, CodPostal);
    ligaTodos(Todos_Sit, {Situacao, P5}, Situacao);
    // First and last code use the same kind of lookup, given by the partner's description; each
    // writes to its own description box.
    ligaCodigo(CodigoIni, DCodigoIni, P1, d.codigo);
    ligaCodigo(CodigoFim, DCodigoFim, P2, d.codigo);
    ligaCodigo(Fam, DFam, P3, d.familia);
    ligaCodigo(CodPostal, DCodPost, P4, TipoCodigo::CodigoPostal);
    ligaCodigo(Situacao, DSituacao, P5, TipoCodigo::Situacao);
    navega();

    // Uses m_parceiro because the lambda outlives the constructor and its parameter p.
    connect(Command2, &QPushButton::clicked, this, [this] { imprimeLista(m_parceiro, selecao()); });
    connect(Fechar, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(sizeHint());
}

// The focus starts on the print button, not on the first field, so the list can be run at once
// with the settings shown.
void WLisParceiros::mostrada() { Command2->setFocus(Qt::OtherFocusReason); }

// Copies the controls as they stand, without trimming or changing the codes. Each "all" flag goes
// along with its text, so a code may be filled in although its flag is set. Order by name is
// derived: Ord_Cod checked gives porNome false, unchecked gives true.
SelecaoLista WLisParceiros::selecao() const
{
    SelecaoLista s;
    s.porNome = !Ord_Cod->isChecked();
    s.todosCodigos = TodosCodigos->isChecked();
    s.codigoIni = CodigoIni->text();
    s.codigoFim = CodigoFim->text();
    s.todasFamilias = Todos_Fam->isChecked();
    s.familia = Fam->text();
    s.todosPostais = Todos_CodPost->isChecked();
    s.codPostal = CodPostal->text();
    s.todasSituacoes = Todos_Sit->isChecked();
    s.situacao = Situacao->text();
    return s;
}

}
