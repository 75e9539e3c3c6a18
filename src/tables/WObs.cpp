/*
 * Edits a list of short texts through a grid, a text field and an edit cycle. m_dados holds the
 * rows and the current position, and m_modelo is a copy of them in the same order for the grid.
 * The state of m_ciclo decides, through espelha, which widgets answer. A finished save and a
 * delete both end in releTabela, which reads the table again and shows the current row.
 */
#include "tables/WObs.h"

#include "common/Controlos.h"
#include "common/TrataErro.h"
#include "janelas/LimiteTexto.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Tabelas {

namespace {
// The text stays for a correction after a refused save, unless the row to
// change is gone: then there is nothing left to store it in.
CicloEdicao::Regras regras()
{
    CicloEdicao::Regras r;
    r.falhaGravacao = FalhaGravacao::ParaSalvoEliminado;
    return r;
}
}

// m_ciclo is built from m_dados, so m_dados must stay declared before it in the class.
JanelaObs::JanelaObs(const QString& nome, const QString& titulo, const QString& tabela, QWidget* parent)
    : SubJanela(parent), m_dados(tabela), m_ciclo(m_dados, regras())
{
    setObjectName(nome);
    setWindowTitle(titulo);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    limitaDigitacao(Text1, 50);
    Text1->installEventFilter(this);

    m_modelo = new QStandardItemModel(0, 1, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Observações")});
    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), this);
    // The model goes in before the connection below, because setModel gives the view a new
    // selection model.
    DBGrid1->setModel(m_modelo);
    DBGrid1->setMinimumSize(420, 220);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        // Changes of row made by releTabela and mostraActual must not move m_dados, and an emptied
        // grid gives an invalid index.
        if (m_aMostrar || !i.isValid())
            return;
        // Grid row 2 is row 2 of m_dados, as releTabela appends them in order.
        m_dados.posiciona(i.row());
        mostraActual();
    });

    Novo = botao(QStringLiteral("Novo"), QStringLiteral("&Novo"), this);
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), this);
    Aceitar = botao(QStringLiteral("Aceitar"), QStringLiteral("A&ceitar"), this);
    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("&Eliminar"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), this);
    for (QPushButton* b : {Novo, Alterar, Aceitar, Eliminar, Fechar})
        b->installEventFilter(this);

    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(Text1);
    v->addWidget(DBGrid1);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {Novo, Alterar, Aceitar, Eliminar, Fechar})
        botoes->addWidget(b);
    v->addLayout(botoes);

    connect(Novo, &QPushButton::clicked, this, &JanelaObs::novo);
    connect(Alterar, &QPushButton::clicked, this, &JanelaObs::alterar);
    connect(Aceitar, &QPushButton::clicked, this, &JanelaObs::aceitar);
    connect(Eliminar, &QPushButton::clicked, this, &JanelaObs::eliminar);
    connect(Fechar, &QPushButton::clicked, this, &JanelaObs::fechar);

    // The callback touches the buttons, the grid and Text1, so they must exist by now.
    m_ciclo.espelha([this](CicloEdicao::Estado e) { espelha(e); });
    releTabela();
}

// In Consulta the grid and four buttons work while Aceitar and Text1 are off; in other states it
// is the reverse, so a click in the grid cannot change the row during an edit.
void JanelaObs::espelha(CicloEdicao::Estado e)
{
    const bool edicao = e != CicloEdicao::Estado::Consulta;
    for (QPushButton* b : {Novo, Alterar, Eliminar, Fechar})
        b->setEnabled(!edicao);
    Aceitar->setEnabled(edicao);
    DBGrid1->setEnabled(!edicao);
    Text1->setEnabled(edicao);
}

void JanelaObs::releTabela()
{
    tenta([this] { m_dados.carrega(); });
    // Removing rows moves the grid's current row, which would otherwise reposition m_dados.
    m_aMostrar = true;
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const TextoFeito& t : m_dados.linhas())
        m_modelo->appendRow(new QStandardItem(t.obs.toString()));
    m_aMostrar = false;
    mostraActual();
}

void JanelaObs::mostraActual()
{
    // setCurrentIndex emits currentRowChanged before it returns; without the flag the handler
    // would call back into this method.
    m_aMostrar = true;
    if (const TextoFeito* t = m_dados.linhaActual()) {
        DBGrid1->selectionModel()->setCurrentIndex(m_modelo->index(m_dados.actual(), 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Text1->setText(t->obs.toString());
    } else {
        DBGrid1->selectionModel()->clearSelection();
        Text1->clear();
    }
    m_aMostrar = false;
}

void JanelaObs::novo()
{
    // The cycle starts first because Text1 is off in Consulta, and Qt gives no focus to a disabled
    // widget.
    m_ciclo.novo();
    Text1->clear();
    Text1->setFocus(Qt::OtherFocusReason);
}

void JanelaObs::alterar()
{
    // with no row there is nothing to change
    if (!m_dados.linhaActual() || !m_ciclo.alterar())
        return;
    Text1->setFocus(Qt::OtherFocusReason);
}

void JanelaObs::aceitar()
{
    // An unfinished save skips releTabela, which would replace the typed text with the current
    // row's.
    if (!CicloEdicao::terminou(m_ciclo.gravar({}, {{QStringLiteral("Obs"), Text1->text()}}))) {
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    releTabela();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void JanelaObs::eliminar()
{
    // no question: the current text goes at once
    if (!m_dados.linhaActual())
        return;
    // The table is read again whatever the outcome, so the grid follows what is stored.
    m_ciclo.eliminar({});
    releTabela();
}

void JanelaObs::fechar() { fecha(); }

bool JanelaObs::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter in the text goes to Aceitar; Enter on a button presses it
            if (o == Text1) {
                // Enter here only moves the focus: a second Enter, now on Aceitar, does the
                // saving.
                Aceitar->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (auto* b = qobject_cast<QPushButton*>(o); b && b->isEnabled()) {
                b->click();
                return true;
            }
        }
    }
    return SubJanela::eventFilter(o, e);
}

// With the focus on the grid, the arrow keys walk through the texts at once.
void JanelaObs::mostrada() { DBGrid1->setFocus(Qt::OtherFocusReason); }

}

// WEnvObs reads this same table, so the texts edited here are the ones it offers.
WObs::WObs(QWidget* parent)
    : JanelaObs(QStringLiteral("WObs"), QStringLiteral("Tabela de Observações do Laboratório"),
                QStringLiteral("observacoes"), parent)
{
}

// Shares its table with WMoldObs in the same way.
WObsMold::WObsMold(QWidget* parent)
    : JanelaObs(QStringLiteral("WObsMold"), QStringLiteral("Tabela de Observações de Molduras"),
                QStringLiteral("obsmold"), parent)
{
}
