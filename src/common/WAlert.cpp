#include "common/WAlert.h"

#include "common/Larguras.h"

#include <QApplication>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// The original layout's twips in pixels of `w`'s font, which is wider on a
// desktop than the narrow dialog font the layout was drawn for.
QRect tw(const QWidget* w, int l, int t, int larg, int alt)
{
    const QFontMetrics fm = w->fontMetrics();
    return QRect(twips(l, fm), twips(t, fm), twips(larg, fm), twips(alt, fm));
}
}

WAlert::WAlert(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WAlert"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twips(5070, fontMetrics()), twips(1575, fontMetrics()));
    auto botao = [this](const char* nome, QRect r) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setGeometry(r);
        return b;
    };
    Command1 = botao("Command1", tw(this, 240, 960, 1455, 495));
    Command2 = botao("Command2", tw(this, 1800, 960, 1455, 495));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(this, 120, 120, 4815, 735));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    QFont letra(QStringLiteral("MS Sans Serif"));
    letra.setPointSizeF(8.25);
    letra.setBold(true);
    Label1->setFont(letra);
    Label1->setStyleSheet(QStringLiteral("color: #ff0000;"));
    Command4 = botao("Command4", tw(this, 3360, 960, 1455, 495));
    Command4->setText(QStringLiteral("&Cancelar"));
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command4);
    auto responde = [this](int r) {
        QCoreApplication::processEvents();
        retorno = r;
        hide();
        done(r);
    };
    connect(Command1, &QPushButton::clicked, this, [responde] { responde(1); });
    connect(Command2, &QPushButton::clicked, this, [responde] { responde(2); });
    connect(Command4, &QPushButton::clicked, this, [responde] { responde(0); });
}

void WAlert::ajusta()
{
    // each button as wide as its text needs, where it was drawn unless the one
    // before it grew into its place
    const int espaco = twips(105, fontMetrics());
    int x = 0;
    for (QPushButton* b : {Command1, Command2, Command4}) {
        if (!b->isVisibleTo(this) && b != Command4)
            continue;
        b->resize(std::max(b->width(), b->sizeHint().width()), b->height());
        b->move(std::max(b->x(), x), b->y());
        x = b->geometry().right() + 1 + espaco;
    }
    // the window as wide as its buttons and its caption on the frame
    const int largura = std::max({width(), x - espaco + Command1->x(), larguraTitulo(this)});
    setFixedSize(largura, height());
    Label1->resize(largura - 2 * Label1->x(), Label1->height());
}

void WAlert::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        return; // Esc does nothing here
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            b->click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void WAlert::reject()
{
    // Closed by the window system: a cancel.
    retorno = 0;
    QDialog::done(0);
}

int mostraWAlert(const Alert& a)
{
    WAlert w(QApplication::activeWindow());
    w.Label1->setText(a.Messa);
    w.Command1->setVisible(!a.Opcao1.trimmed().isEmpty());
    w.Command2->setVisible(!a.Opcao2.trimmed().isEmpty());
    w.Command1->setText(a.Opcao1);
    w.Command2->setText(a.Opcao2);
    // "&Cancelar" keeps Alt+C when an option is marked with the same letter
    // ("&Confirma"): two buttons on one key would only pass the focus between
    // them, and the key would press neither.
    const QKeySequence cancela = QKeySequence::mnemonic(w.Command4->text());
    for (QPushButton* b : {w.Command1, w.Command2})
        if (QKeySequence::mnemonic(b->text()) == cancela)
            b->setShortcut(QKeySequence());
    w.setWindowTitle(a.Titulo);
    w.ajusta();
    QPushButton* first = w.Command1->isVisibleTo(&w) ? w.Command1
                         : w.Command2->isVisibleTo(&w) ? w.Command2 : w.Command4;
    first->setFocus();
    w.exec();
    QCoreApplication::processEvents();
    return w.retorno;
}
