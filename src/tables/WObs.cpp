#include "tables/WObs.h"

#include "common/TrataErro.h"
#include "tables/LimiteTexto.h"
#include "common/SubJanela.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Tabelas {

namespace {
QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}
}

JanelaObs::JanelaObs(const QString& nome, const QString& titulo, const QString& tabela, QWidget* parent)
    : QWidget(parent), m_dados(tabela)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    Janelas::ajustaSubJanela(this);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    limitaDigitacao(Text1, 50);
    Text1->installEventFilter(this);

    m_modelo = new QStandardItemModel(0, 1, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Observações")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumSize(420, 220);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (m_aMostrar || !i.isValid())
            return;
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

    estado(false);
    releTabela();
}

bool JanelaObs::emEdicao() const { return Text1->isEnabled(); }

void JanelaObs::estado(bool edicao)
{
    for (QPushButton* b : {Novo, Alterar, Eliminar, Fechar})
        b->setEnabled(!edicao);
    Aceitar->setEnabled(edicao);
    DBGrid1->setEnabled(!edicao);
    Text1->setEnabled(edicao);
}

void JanelaObs::releTabela()
{
    try {
        m_dados.carrega();
    } catch (const Erro& e) {
        TrataErro(e);
    }
    m_aMostrar = true;
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const TextoFeito& t : m_dados.linhas())
        m_modelo->appendRow(new QStandardItem(t.obs.toString()));
    m_aMostrar = false;
    mostraActual();
}

void JanelaObs::mostraActual()
{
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
    estado(true);
    m_pendente = -1;
    Text1->clear();
    Text1->setFocus(Qt::OtherFocusReason);
}

void JanelaObs::alterar()
{
    // with no row there is nothing to change
    const TextoFeito* t = m_dados.linhaActual();
    if (!t)
        return;
    m_pendente = t->rowid;
    estado(true);
    Text1->setFocus(Qt::OtherFocusReason);
}

void JanelaObs::aceitar()
{
    try {
        if (m_pendente < 0)
            m_dados.insere(Text1->text());
        else
            m_dados.altera(m_pendente, Text1->text());
    } catch (const Erro& e) {
        TrataErro(e);
        // The text stays for a correction, unless the row to change is gone:
        // then there is nothing left to store it in.
        if (e.numero() != ErrNo::RegistoEliminado) {
            Text1->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_pendente = -1;
    estado(false);
    releTabela();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void JanelaObs::eliminar()
{
    const TextoFeito* t = m_dados.linhaActual();
    if (!t)
        return;
    try {
        m_dados.elimina(t->rowid);
    } catch (const Erro& e) {
        TrataErro(e);
    }
    releTabela();
}

void JanelaObs::fechar() { Janelas::fechaJanela(this); }

bool JanelaObs::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter in the text goes to Aceitar; Enter on a button presses it
            if (o == Text1) {
                Aceitar->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (auto* b = qobject_cast<QPushButton*>(o); b && b->isEnabled()) {
                b->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

bool JanelaObs::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange)
        Janelas::ajustaSubJanela(this);
    return QWidget::event(e);
}

void JanelaObs::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_colocada)
        return;
    m_colocada = true;
    Janelas::colocaNoCanto(this);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

}

WObs::WObs(QWidget* parent)
    : JanelaObs(QStringLiteral("WObs"), QStringLiteral("Tabela de Observações do Laboratório"),
                QStringLiteral("observacoes"), parent)
{
}

WObsMold::WObsMold(QWidget* parent)
    : JanelaObs(QStringLiteral("WObsMold"), QStringLiteral("Tabela de Observações de Molduras"),
                QStringLiteral("obsmold"), parent)
{
}
