/*
 * Offers the entries to the frame workshop and hands over to the window chosen. New order,
 * existing order and situations go through passa, which closes the menu first; the missing
 * products open directly and leave it standing.
 */
#include "frames/WMoldMenu.h"

#include "common/Controlos.h"
#include "common/Janelas.h"
#include "frames/WMolduras.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Molduras {

WMoldMenu::WMoldMenu(bool balcao, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WMoldMenu"));
    setWindowTitle(QStringLiteral("Selector de Molduras"));
    // CustomizeWindowHint drops the default title bar buttons, so the title shows without a close
    // button; Cancelar or Escape leaves the menu.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    Label1 = new QLabel(QStringLiteral("Molduras"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    Label1->setFont(f);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Nova Moldura"), this);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Situação de Molduras"), this);
    Command3 = botao(QStringLiteral("Command3"), QStringLiteral("Moldura Existente"), this);
    Command5 = botao(QStringLiteral("Command5"), QStringLiteral("Produtos em Falta"), this);
    Command4 = botao(QStringLiteral("Command4"), QStringLiteral("Cancelar ( &5 )"), this);
    // A hidden button takes no room in the layout, so the fixed size shrinks to the remaining
    // ones.
    Command5->setVisible(!balcao);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    for (QPushButton* b : {Command1, Command2, Command3, Command5, Command4})
        v->addWidget(b);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &QPushButton::clicked, this, [this] { passa([] { WMolduras::mostra(QStringLiteral("1")); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { passa([] { WMolduras::mostra(QStringLiteral("3")); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { passa([] { Janelas::abre(QStringLiteral("WMoldSit")); }); });
    // the missing products open over the menu, which stays
    connect(Command5, &QPushButton::clicked, this, [] { Janelas::abre(QStringLiteral("WProdEnc")); });
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);
}

// The zero timer runs `abrir` on a later turn of the event loop, after accept() has ended the
// modal showing. No context object ties the timer to the menu, so `abrir` must not capture the
// menu, which may be destroyed by then.
void WMoldMenu::passa(std::function<void()> abrir)
{
    accept();
    QTimer::singleShot(0, std::move(abrir));
}

}
