/*
 * Builds the option buttons from one table and turns a click into a stored option code plus a
 * dialog result. The caller runs the dialog and then reads OpMenu(). The event filter on the
 * buttons enlarges the focused one and catches Backspace before the button sees it.
 */
#include "counter/WBalcMenu.h"

#include "common/Controlos.h"
#include "common/Janelas.h"
#include "counter/Venda.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

WBalcMenu::WBalcMenu(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WBalcMenu"));
    setWindowTitle(QStringLiteral("Opções de Facturação"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);

    struct Botao {
        QPushButton** b;
        const char* nome;
        const char* texto;
        int linha, coluna;
        OpcaoMenu opcao;
    };
    // The row order is also the tab order, which runs down each column before the next. The first
    // member is the address of the class's button pointer, so the loop below can fill it in.
    const Botao botoes[] = {
        {&Produtos, "Produtos", "Lançar Produtos", 0, 0, OpcaoMenu::Produtos},
        {&Envelopes, "Envelopes", "Lançar Envelop.", 1, 0, OpcaoMenu::Envelopes},
        {&Molduras, "Molduras", "Lançar Molduras", 0, 1, OpcaoMenu::Molduras},
        {&Processar, "Processar", "Processar", 1, 1, OpcaoMenu::Processar},
        {&Command1, "Command1", "Recibos", 0, 2, OpcaoMenu::Recibos},
        {&Fechar, "Fechar", "Cancelar ( &5 )", 1, 2, OpcaoMenu::Cancelar},
    };
    auto* g = new QGridLayout(this);
    QFont f = font();
    f.setPointSize(12);
    const QFontMetrics grande(f);
    int largura = 0;
    // Measured at 12 points, the size of a focused button, plus one line height as margin. The
    // buttons are then fixed at the widest result, so gaining focus never shifts the grid.
    for (const Botao& b : botoes)
        largura = std::max(largura, grande.horizontalAdvance(QString::fromUtf8(b.texto)) + grande.height());
    QPushButton* anterior = nullptr;
    for (const Botao& b : botoes) {
        QPushButton* p = botao(QString::fromLatin1(b.nome), QString::fromUtf8(b.texto), this);
        *b.b = p;
        p->setFixedSize(largura, grande.height() * 3);
        QFont pequena = p->font();
        pequena.setPointSize(8);
        p->setFont(pequena);
        p->installEventFilter(this);
        g->addWidget(p, b.linha, b.coluna);
        const int codigo = int(b.opcao);
        // The code is captured by value because the table is gone once the constructor returns.
        // Code 0 closes as Rejected, the others as Accepted.
        connect(p, &QPushButton::clicked, this, [this, codigo] {
            m_opMenu = codigo;
            done(codigo == 0 ? QDialog::Rejected : QDialog::Accepted);
        });
        if (anterior)
            setTabOrder(anterior, p);
        anterior = p;
    }
    g->setSizeConstraint(QLayout::SetFixedSize);
    Produtos->setFocus();
}

bool WBalcMenu::eventFilter(QObject* o, QEvent* e)
{
    if (auto* b = qobject_cast<QPushButton*>(o)) {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            QFont f = b->font();
            f.setPointSize(e->type() == QEvent::FocusIn ? 12 : 8);
            b->setFont(f);
        } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backspace) {
            Janelas::abre(QStringLiteral("mnuHorarios"));
            // Consumes the key; passed on, it could travel up to keyPressEvent and open the window
            // a second time.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Catches a Backspace that reaches the dialog itself. Other keys go to QDialog, where Esc ends in
// reject().
void WBalcMenu::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Backspace) {
        Janelas::abre(QStringLiteral("mnuHorarios"));
        return;
    }
    QDialog::keyPressEvent(e);
}

void WBalcMenu::reject()
{
    m_opMenu = 0;
    QDialog::reject();
}
