// The window tests' waits themselves: a modal window is answered once it is
// up however late it comes; one that never comes, or one nobody expects,
// fails the test at once with what it waited for, and leaves nothing open.
#include "support/Escriturario.h"
#include "support/Esperas.h"
#include "support/Modais.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <gtest/gtest-spi.h>

using namespace std::chrono_literals;

namespace {

// The failures reported while it lives, kept from the test's result.
struct FalhasRetidas {
    ::testing::TestPartResultArray falhas;
    ::testing::ScopedFakeTestPartResultReporter reporter{
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &falhas};
    QStringList textos() const
    {
        QStringList t;
        for (int i = 0; i < falhas.size(); ++i)
            t << QString::fromStdString(falhas.GetTestPartResult(i).message());
        return t;
    }
};

}

// Five seconds of work with the events running (a query on a busy server,
// the statement watch turning the loop) before the prompt: the answer waits
// for it, and the keys go into the prompt once it is active with the focus.
TEST(Esperas, AModalThatComesAfterFiveSecondsOfWorkIsAnsweredOnceItIsUp)
{
    bool activa = false;
    bool focada = false;
    quando<QInputDialog>([&](QInputDialog* d) {
        activa = QApplication::activeWindow() == d && QApplication::activeModalWidget() == d;
        focada = Escriturario::foco() && d->isAncestorOf(Escriturario::foco());
        Escriturario::escreve(QStringLiteral("22"));
        Escriturario::tecla(Qt::Key_Return);
    });
    QElapsedTimer trabalho;
    trabalho.start();
    while (trabalho.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QInputDialog d;
    d.setLabelText(QStringLiteral("Código"));
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(d.textValue(), "22");
    EXPECT_TRUE(activa);
    EXPECT_TRUE(focada);
    EXPECT_EQ(Modais::pendentes(), 0);
}

// The prompt never comes, a preview shown over the program instead: the test
// fails once the bound has passed (here a short one), naming what it waited
// for and what was open, and the preview is closed.
TEST(Esperas, AModalThatNeverComesFailsWithinTheBoundNamingItAndLeavesNoModalOpen)
{
    QDialog previa;
    previa.setObjectName(QStringLiteral("Previa"));
    previa.setModal(true);
    previa.show();
    QElapsedTimer t;
    t.start();
    FalhasRetidas r;
    quando<QInputDialog>([](QInputDialog*) {}, 300ms);
    const std::string falta = Esperas::espera([] { return Modais::pendentes() == 0; }, "the bound", 20000);
    const qint64 ms = t.elapsed();
    EXPECT_EQ(falta, "");
    ASSERT_EQ(r.textos().size(), 1) << r.textos().join('\n').toStdString();
    EXPECT_TRUE(r.textos().first().contains("waited 0.3 s for QInputDialog to come up, in vain"))
        << r.textos().first().toStdString();
    EXPECT_TRUE(r.textos().first().contains("QDialog Previa (modal) (active)")) << r.textos().first().toStdString();
    EXPECT_GE(ms, 300);
    EXPECT_LT(ms, 20000);
    EXPECT_FALSE(previa.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A question box nobody answers, the test's steps waiting for it: the test
// fails at once naming it, and the box is closed (the steps go on).
TEST(Esperas, AModalNobodyExpectsFailsTheTestAndIsClosed)
{
    FalhasRetidas r;
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Balcão"), QStringLiteral("Imprime ?"),
                      QMessageBox::Yes | QMessageBox::No);
    caixa.setObjectName(QStringLiteral("Inesperada"));
    QElapsedTimer t;
    t.start();
    caixa.exec();
    EXPECT_LT(t.elapsed(), 20000);
    ASSERT_EQ(r.textos().size(), 1) << r.textos().join('\n').toStdString();
    EXPECT_TRUE(r.textos().first().contains(
        "a modal window that no step of the test expects waits for the clerk: QMessageBox Inesperada \"Balcão\""))
        << r.textos().first().toStdString();
    EXPECT_FALSE(caixa.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Expected and never up by the end of the test: the test fails, naming it
// where it was expected.
TEST(Esperas, AModalExpectedAndNeverUpFailsTheTestAtItsEnd)
{
    FalhasRetidas r;
    quando<QInputDialog>([](QInputDialog*) {});
    Modais::fimDoTeste();
    ASSERT_EQ(r.textos().size(), 1);
    EXPECT_EQ(r.textos().first(), "no QInputDialog came up during the test");
    EXPECT_EQ(QString::fromStdString(r.falhas.GetTestPartResult(0).file_name()).section('/', -1), "EsperasTest.cpp");
}

// A wait for a state that never comes fails with what it waited for; later
// waits of the same test are short.
TEST(Esperas, AWaitThatEndsUnmetSaysWhatItWaitedForAndLaterWaitsAreShort)
{
    EXPECT_EQ(Esperas::prazo(), Esperas::Prazo);
    EXPECT_EQ(Esperas::espera([] { return true; }, "nothing"), "");
    const std::string falta = Esperas::espera([] { return false; }, "the stock to be posted", 50);
    EXPECT_EQ(falta.rfind("waited 0.05 s for the stock to be posted, in vain; windows open: ", 0), 0u) << falta;
    EXPECT_EQ(Esperas::prazo(), Esperas::PrazoDepoisDeFalha);
}

// While a modal window is up, a key meant for it never goes to a control of
// another window.
TEST(Esperas, AKeyNeverGoesOutsideTheModalWindowUp)
{
    QWidget janela;
    auto* campo = new QLineEdit(&janela);
    janela.show();
    QApplication::setActiveWindow(&janela);
    campo->setFocus();
    QDialog previa;
    previa.setModal(true);
    previa.show();
    QApplication::setActiveWindow(&janela);
    campo->setFocus();
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(Escriturario::tecladoLivre()), "a key for QDialog, up, would go to QLineEdit");
    previa.hide();
    EXPECT_TRUE(Escriturario::tecladoLivre());
}
