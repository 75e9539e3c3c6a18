/*
 * Builds a modal list dialog and leaves to the derived class only what is done with the chosen
 * row. The button, a double click and Enter in the list all end in selecionar, which calls escreve
 * and then closes with Accepted. Cancelling goes to reject, without calling escreve.
 */
#include "common/EscolheLista.h"

#include "common/Larguras.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

EscolheLista::EscolheLista(const QString& nome, const QString& titulo, const QStringList& cabecalhos,
                           QWidget* parent)
    : QDialog(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so the dialog is left through its own buttons or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(int(cabecalhos.size()));
    ListView1->setHeaderLabels(cabecalhos);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    // In a vertical layout a strut is a minimum width; it keeps the fixed-size dialog from being
    // narrower than larguraTitulo asks.
    v->addStrut(larguraTitulo(this));

    connect(Selecionar, &QPushButton::clicked, this, &EscolheLista::selecionar);
    connect(Fechar, &QPushButton::clicked, this, &EscolheLista::reject);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { selecionar(); });
    ListView1->setFocus();
}

// Rows are added to those already there; a second call does not clear the list.
void EscolheLista::preenche(const QList<QStringList>& linhas)
{
    for (const QStringList& l : linhas)
        new QTreeWidgetItem(ListView1, l);
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

void EscolheLista::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // the list has the focus at activation
    QTimer::singleShot(0, ListView1, [l = ListView1] { l->setFocus(Qt::ActiveWindowFocusReason); });
}

void EscolheLista::selecionar()
{
    QTreeWidgetItem* i = ListView1->currentItem();
    if (ListView1->topLevelItemCount() == 0 || !i)
        return;
    // Written before done, so the caller finds its fields filled when the dialog returns.
    escreve(*i);
    done(QDialog::Accepted);
}

bool EscolheLista::eventFilter(QObject* o, QEvent* e)
{
    if (o == ListView1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            selecionar();
            // Swallowed, or Enter would go on to the dialog and click its default button too.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
