// Shared main of the test programs of windows: an offscreen QApplication, with
// the program's notice and question boxes, in a private home.
#include "common/Caixas.h"
#include "support/AmbienteTeste.h"
#include "support/Fixtures.h"
#include "support/VigiaCaixas.h"

#include <QApplication>
#include <QFile>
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
}

int main(int argc, char** argv)
{
    AmbienteTeste ambiente;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // a screen of the size LUMORA_TESTE_ECRA names ("1024x768"), for the
    // tests of what fits a screen; else the offscreen platform's own
    const QList<QByteArray> ecra = qgetenv("LUMORA_TESTE_ECRA").split('x');
    if (ecra.size() == 2) {
        const QString configuracao = ambiente.caminho(QStringLiteral("ecra.json"));
        QFile f(configuracao);
        if (f.open(QIODevice::WriteOnly))
            f.write("{\"screens\": [{\"name\": \"Ecra\", \"x\": 0, \"y\": 0, \"width\": " + ecra[0]
                    + ", \"height\": " + ecra[1] + ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configuracao.toLocal8Bit());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    instalaCaixas();
    vigiaJanelasModais();
    ::testing::InitGoogleTest(&argc, argv);
    BaseTeste::notaTestesSemMotor();
    ::testing::UnitTest::GetInstance()->listeners().Append(new PedidoDeSaida);
    const int r = RUN_ALL_TESTS();
    BaseTeste::terminaLargadas();
    return r;
}
