/*
 * Asks for the working date and opens the sale window on it. The date goes from the date box
 * through ConfirmaDataBalcao, and only an accepted one closes this dialog and reaches
 * WBalcao::abre. Cancelling or pressing Esc rejects the dialog and opens nothing.
 */
#include "counter/WBalcData.h"

#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"
#include "counter/AberturaBalcao.h"
#include "counter/WBalcao.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

WBalcData::WBalcData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WBalcData"));
    setWindowTitle(QStringLiteral("Lançamentos ao Balcão"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    Label2 = new QLabel(QStringLiteral("Lançamentos ao Balcão"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    // palette() gives a copy, so the red takes effect only once it is set back on the label; the
    // font below works the same way.
    QPalette p = Label2->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    Label2->setPalette(p);
    QFont f = Label2->font();
    f.setBold(true);
    // Scales the size already in use, so a 10-point font becomes 15.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    Label2->setFont(f);
    Label1 = new QLabel(QStringLiteral("Confirme a Data Para Lançamentos"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    DataDia = new EDatas(this);
    DataDia->setObjectName(QStringLiteral("DataDia"));
    DataDia->setDataSys(true);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("&Continua"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);

    auto* v = new QVBoxLayout(this);
    // The layout holds the dialog at its preferred size, so it can't be stretched by hand.
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(Label2);
    v->addWidget(Label1);
    v->addWidget(DataDia, 0, Qt::AlignHCenter);
    auto* b = new QHBoxLayout;
    b->addWidget(Command1);
    b->addWidget(Cancelar);
    v->addLayout(b);

    setTabOrder(DataDia, Command1);
    setTabOrder(Command1, Cancelar);
    setTag(DataDia, QStringLiteral("1"));
    setTag(Command1, QStringLiteral("1"));
    // Esc belongs to Cancelar, the window's cancel button
    NavegaCampos(this, [this](QWidget*, int tecla) {
        if (tecla == Qt::Key_Escape) {
            reject();
            return true;
        }
        return false;
    });
    connect(Command1, &QPushButton::clicked, this, &WBalcData::continua);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    DataDia->setFocus();
}

// A refused date keeps the dialog open with the cursor back in the date box, ready for another
// try.
void WBalcData::continua()
{
    const QString data = DataDia->Conteudo();
    if (!ConfirmaDataBalcao(data)) {
        DataDia->setFocus();
        return;
    }
    // accept comes before the timer is set, and the zero delay runs the lambda only when control
    // is back in the event loop. The lambda copies the date text instead of using `this`, because
    // the dialog may already be destroyed by then.
    accept();
    // the sale window opens once this one is gone, on the confirmed date
    QTimer::singleShot(0, [data] { WBalcao::abre(data); });
}
