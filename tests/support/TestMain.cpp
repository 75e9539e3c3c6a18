// Shared main of the test programs of windows: an offscreen QApplication, with
// the program's notice and question boxes, in a private home.
#include "common/Caixas.h"
#include "support/AmbienteTeste.h"
#include "support/Fixtures.h"
#include "support/Modais.h"
#include "support/VigiaCaixas.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A test that ends the program (its login window or main window closed) asks
// the application to quit. With no event loop running, that request stays and
// every modal window of a later test in the same process would end as soon as
// it opened. A short turn of the application's loop before each test clears it.
class PedidoDeSaida : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

// Each test starts with nothing expected of the modal windows; a window it
// expected and that never came up fails it at its end (this listener ends
// before the printer's, which then tells the failure).
class ModaisDoTeste : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Modais::inicioDoTeste(); }
    void OnTestEnd(const ::testing::TestInfo&) override { Modais::fimDoTeste(); }
};
}

int main(int argc, char** argv)
{
    // offscreen, with the screen a test program asks for when it does (lumora_test ECRA)
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen:")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AmbienteTeste ambiente;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    instalaCaixas();
    vigiaJanelasModais();
    Modais::instala();
    ::testing::InitGoogleTest(&argc, argv);
    BaseTeste::notaTestesSemMotor();
    ::testing::UnitTest::GetInstance()->listeners().Append(new PedidoDeSaida);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModaisDoTeste);
    const int r = RUN_ALL_TESTS();
    BaseTeste::terminaLargadas();
    return r;
}
