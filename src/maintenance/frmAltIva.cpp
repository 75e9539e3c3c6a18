/*
 * Lets the user pick two sale VAT codes and passes them to Conversoes::alteraIvaProdutos, which
 * does the replacing. The constructor loads the same rates into both lists, and the choices are
 * read at the moment the button is pressed. The window does not check the pair itself: it hands
 * over whatever is chosen, even nothing.
 */
#include "maintenance/frmAltIva.h"

#include "common/Ampulheta.h"
#include "common/Controlos.h"
#include "common/TrataErro.h"
#include "maintenance/ConversaoEuros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <optional>

namespace {
QComboBox* lista(const QString& nome, QWidget* pai)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(nome);
    c->setEditable(false);
    c->setFont(QFont(QStringLiteral("Courier New")));
    c->setMinimumContentsLength(25);
    return c;
}

// With nothing chosen (index -1) Qt gives an invalid value and an empty text, so both strings come
// back empty.
Conversoes::TaxaIva escolhida(const QComboBox* c)
{
    return {c->currentData().toString(), c->currentText()};
}
}

frmAltIva::frmAltIva(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("frmAltIva"));
    setWindowTitle(QStringLiteral("Alteração de Iva nos Produtos"));
    setLugar(Lugar::Livre);

    Label1_0 = new QLabel(QStringLiteral("Taxa Iva a Alterar :"), this);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    DBIvaVend = lista(QStringLiteral("DBIvaVend"), this);
    Label1_1 = new QLabel(QStringLiteral("Nova Taxa Iva  :"), this);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    DBCombo1 = lista(QStringLiteral("DBCombo1"), this);
    cmdAlterar = botao(QStringLiteral("cmdAlterar"), QStringLiteral("&Alterar"), this);
    cmdFechar = botao(QStringLiteral("cmdFechar"), QStringLiteral(" Fechar (&5)"), this);

    auto* g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(Label1_0, 0, 0);
    g->addWidget(DBIvaVend, 1, 0);
    g->addWidget(Label1_1, 2, 0);
    g->addWidget(DBCombo1, 3, 0);
    auto* b = new QHBoxLayout;
    b->addWidget(cmdAlterar);
    b->addStretch();
    b->addWidget(cmdFechar);
    g->addLayout(b, 4, 0);

    // the sale codes, the new code's list first; none chosen
    tenta([this] {
        const QList<Conversoes::TaxaIva> taxas = Conversoes::taxasVenda();
        for (QComboBox* c : {DBCombo1, DBIvaVend}) {
            for (const Conversoes::TaxaIva& t : taxas)
                c->addItem(t.descricao, t.codigo);
            // Qt makes the first item added to an empty combo box the current one, so the choice
            // is undone after the filling; otherwise the first rate would stand chosen in both
            // lists.
            c->setCurrentIndex(-1);
        }
    });

    connect(cmdAlterar, &QPushButton::clicked, this, &frmAltIva::alterar);
    connect(cmdFechar, &QPushButton::clicked, this, [this] { fecha(); });
}

void frmAltIva::alterar()
{
    std::optional<Ampulheta> ampulheta;
    // The callback switches the hourglass as the callee asks. One still on at the end goes with
    // the optional when the method returns.
    Conversoes::alteraIvaProdutos(escolhida(DBIvaVend), escolhida(DBCombo1), [&ampulheta](bool ocupado) {
        if (ocupado)
            ampulheta.emplace();
        else
            ampulheta.reset();
    });
}
