// The clerk's action after a failure that interrupted it was told
// (src/common/AccaoEscriturario): what the action still runs is refused
// without a word, the same key handed on to the control's window included;
// the clerk's next key, or a window he closes by its frame's close box, is
// a new action, whose statements reach the shop.
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/loja/Mudanca.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/Modais.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <memory>

using namespace Escriturario;

namespace {
// The shop moved away under the station: each action's read of it is
// refused, and told once (on either engine).
void lojaMudada()
{
    Db outra(db().dir(), QStringLiteral("mudanca_escriturario"));
    Transaction tx(outra);
    Mudanca::marcaMudada(outra, Mudanca::descricaoPasta(QStringLiteral("/outra/loja")));
    tx.commit();
}

// A read of the shop now (numeroDoErroAvisado).
int leituraDaLoja()
{
    return numeroDoErroAvisado([] { db().scalar("select count(*) from clientes"); });
}

// The failed action's read, told to the clerk in a notice he dismisses with
// a key.
void leituraAvisada()
{
    quando<QMessageBox>([](QMessageBox*) { tecla(Qt::Key_Return); });
    EXPECT_FALSE(tenta([] { db().scalar("select count(*) from clientes"); }));
}

// Return pressed as the window system delivers a key: its ShortcutOverride
// to the control with the focus, then the key itself there, from the
// clerk's keyboard (spontaneous), handed on to the control's parents while
// none takes it.
void returnDoTeclado(QWidget* foco)
{
    // (notify, which keeps the event as the window system made it)
    QKeyEvent antes(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::instance()->notify(foco, &antes);
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QSpontaneKeyEvent::setSpontaneous(&tecla);
    QCoreApplication::instance()->notify(foco, &tecla);
    QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QSpontaneKeyEvent::setSpontaneous(&solta);
    QCoreApplication::instance()->notify(foco, &solta);
}

// A window closed by its frame's close box, as the window system asks it.
void fechaNaCaixa(QWidget* janela)
{
    QCloseEvent fecho;
    QSpontaneKeyEvent::setSpontaneous(&fecho);
    QCoreApplication::instance()->notify(janela->windowHandle(), &fecho);
}
}

// Return in a box whose action fails: the box leaves the key to its window,
// whose default button gets the same Return. That is still the failed
// action: its read is refused without a word. The next Return is a new
// action, refused and told again.
TEST(AccaoEscriturario, TheSameReturnHandedOnToItsWindowIsNoNewAction)
{
    TempDb t;
    lojaMudada();
    QDialog janela;
    auto* campo = new QLineEdit(&janela);
    auto* ok = new QPushButton(QStringLiteral("OK"), &janela);
    ok->setDefault(true);
    auto* disposicao = new QVBoxLayout(&janela);
    disposicao->addWidget(campo);
    disposicao->addWidget(ok);
    QList<int> noBotao;
    QObject::connect(campo, &QLineEdit::returnPressed, [] { leituraAvisada(); });
    QObject::connect(ok, &QPushButton::clicked, [&] { noBotao << leituraDaLoja(); });
    janela.show();
    QApplication::setActiveWindow(&janela);
    campo->setFocus();
    ASSERT_EQ(Esperas::espera([&] { return foco() == campo; }, "a caixa com o foco"), "");

    returnDoTeclado(campo);
    EXPECT_EQ(noBotao, QList<int>{-Mudanca::ErroMudada});
    EXPECT_EQ(Modais::pendentes(), 0);

    // the clerk back in the box
    QApplication::setActiveWindow(&janela);
    campo->setFocus();
    ASSERT_EQ(Esperas::espera([&] { return foco() == campo; }, "a caixa com o foco outra vez"), "");
    returnDoTeclado(campo);
    EXPECT_EQ(noBotao, (QList<int>{-Mudanca::ErroMudada, -Mudanca::ErroMudada}));
    EXPECT_EQ(Modais::pendentes(), 0);
}

// A window the failed action opened, closed by the clerk with its frame's
// close box once the notice is behind him: a new action, as a key is.
TEST(AccaoEscriturario, AWindowClosedByItsCloseBoxIsANewAction)
{
    TempDb t;
    lojaMudada();
    class Janela : public QDialog {
    public:
        QList<int> aoFechar;

    protected:
        void closeEvent(QCloseEvent* e) override
        {
            aoFechar << leituraDaLoja();
            QDialog::closeEvent(e);
        }
    };
    QWidget principal;
    auto* botao = new QPushButton(QStringLiteral("Fazer"), &principal);
    std::unique_ptr<Janela> aberta;
    QList<int> naAccao;
    QObject::connect(botao, &QPushButton::clicked, [&] {
        leituraAvisada();
        // the rest of the failed action, in a window it opens
        aberta = std::make_unique<Janela>();
        aberta->show();
        naAccao << leituraDaLoja();
    });
    principal.show();
    clica(botao);
    ASSERT_TRUE(aberta);
    EXPECT_EQ(naAccao, QList<int>{-Mudanca::ErroMudada});
    fechaNaCaixa(aberta.get());
    EXPECT_EQ(aberta->aoFechar, QList<int>{Mudanca::ErroMudada});
    EXPECT_FALSE(aberta->isVisible());
}
