#include "tables/WEnvObs.h"

#include "common/TrataErro.h"
#include "tables/TextosFeitos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Tabelas {

JanelaEscolheObs::JanelaEscolheObs(QLineEdit* destino, const QString& nome, const QString& titulo,
                                   const QString& tabela, QWidget* parent)
    : QDialog(parent), m_destino(destino)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(1);
    ListView1->setHeaderLabels({QStringLiteral("Observações")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setMinimumSize(420, 260);
    ListView1->installEventFilter(this);

    // Enter on a button the clerk has walked to presses it (Enter in the list
    // selects, see eventFilter)
    Selecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    Selecionar->setObjectName(QStringLiteral("Selecionar"));
    Selecionar->setAutoDefault(true);
    Fechar = new QPushButton(QStringLiteral("Cancelar ( &5 )"), this);
    Fechar->setObjectName(QStringLiteral("Fechar"));
    Fechar->setAutoDefault(true);

    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(ListView1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Selecionar);
    botoes->addWidget(Fechar);
    v->addLayout(botoes);

    connect(Selecionar, &QPushButton::clicked, this, &JanelaEscolheObs::selecionar);
    connect(Fechar, &QPushButton::clicked, this, &JanelaEscolheObs::reject);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { selecionar(); });

    QStringList textos;
    tenta([&] { textos = textosParaEscolha(tabela); });
    for (const QString& t : textos)
        new QTreeWidgetItem(ListView1, {t});
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    ListView1->setFocus();
}

void JanelaEscolheObs::selecionar()
{
    QTreeWidgetItem* i = ListView1->currentItem();
    if (ListView1->topLevelItemCount() == 0 || !i)
        return;
    if (m_destino)
        m_destino->setText(i->text(0));
    done(QDialog::Accepted);
}

void JanelaEscolheObs::reject()
{
    if (m_destino)
        m_destino->clear();
    done(QDialog::Rejected);
}

bool JanelaEscolheObs::eventFilter(QObject* o, QEvent* e)
{
    if (o == ListView1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            selecionar();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

}

WEnvObs::WEnvObs(QLineEdit* destino, QWidget* parent)
    : JanelaEscolheObs(destino, QStringLiteral("WEnvObs"), QStringLiteral("Observações de Envelopes"),
                       QStringLiteral("observacoes"), parent)
{
}

WMoldObs::WMoldObs(QLineEdit* destino, QWidget* parent)
    : JanelaEscolheObs(destino, QStringLiteral("WMoldObs"), QStringLiteral("Tipos de Trabalho de Molduras"),
                       QStringLiteral("obsmold"), parent)
{
}
