#include "common/Alert.h"
#include "common/WAlert.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
struct Teste {
    bool activo = false;
    QList<int> respostas;
    QList<Alert::Pedido> pedidos;
};
Teste& teste()
{
    static Teste t;
    return t;
}

// Twips of the original layout to pixels (15 twips a pixel at 96 dpi).
QRect tw(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }
}

Alert& alerta()
{
    static Alert a;
    return a;
}

int Pergunta(const QString& titulo, const QString& messa, const QString& opcao1, const QString& opcao2)
{
    Alert& a = alerta();
    a.Titulo = titulo;
    a.Messa = messa;
    a.Opcao1 = opcao1;
    a.Opcao2 = opcao2;
    return a.DoAlert();
}

bool Confirma(const Confirmacao& c) { return Pergunta(c.Titulo, c.Messa, c.Opcao1) == 1; }

void Alert::respostasDeTeste(const QList<int>& respostas)
{
    teste().activo = true;
    teste().respostas = respostas;
}

QList<Alert::Pedido>& Alert::pedidos() { return teste().pedidos; }

void Alert::limpaTeste() { teste() = Teste(); }

WAlert::WAlert(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WAlert"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(5070 / 15, 1575 / 15);
    auto botao = [this](const char* nome, QRect r) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setGeometry(r);
        return b;
    };
    Command1 = botao("Command1", tw(240, 960, 1455, 495));
    Command2 = botao("Command2", tw(1800, 960, 1455, 495));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(120, 120, 4815, 735));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    QFont letra(QStringLiteral("MS Sans Serif"));
    letra.setPointSizeF(8.25);
    letra.setBold(true);
    Label1->setFont(letra);
    Label1->setStyleSheet(QStringLiteral("color: #ff0000;"));
    Command4 = botao("Command4", tw(3360, 960, 1455, 495));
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

int Alert::DoAlert()
{
    if (teste().activo) {
        teste().pedidos.append({Titulo, Opcao1, Opcao2, Messa});
        return teste().respostas.isEmpty() ? 0 : teste().respostas.takeFirst();
    }
    WAlert w(QApplication::activeWindow());
    w.Label1->setText(Messa);
    w.Command1->setVisible(!Opcao1.trimmed().isEmpty());
    w.Command2->setVisible(!Opcao2.trimmed().isEmpty());
    w.Command1->setText(Opcao1);
    w.Command2->setText(Opcao2);
    // "&Cancelar" keeps Alt+C when an option is marked with the same letter
    // ("&Confirma"): two buttons on one key would only pass the focus between
    // them, and the key would press neither.
    const QKeySequence cancela = QKeySequence::mnemonic(w.Command4->text());
    for (QPushButton* b : {w.Command1, w.Command2})
        if (QKeySequence::mnemonic(b->text()) == cancela)
            b->setShortcut(QKeySequence());
    w.setWindowTitle(Titulo);
    QPushButton* first = w.Command1->isVisibleTo(&w) ? w.Command1
                         : w.Command2->isVisibleTo(&w) ? w.Command2 : w.Command4;
    first->setFocus();
    w.exec();
    QCoreApplication::processEvents();
    return w.retorno;
}
