// Shared main of the test programs of logic without windows: a
// QCoreApplication in a private home.
#include "support/AmbienteTeste.h"
#include "support/Fixtures.h"
#include "support/VigiaCaixas.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
// Each test's waits start with the full bound.
class EsperasDoTeste : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Esperas::novoTeste(); }
};
}

int main(int argc, char** argv)
{
    AmbienteTeste ambiente;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumora"));
    instalaVigiaCaixas();
    ::testing::InitGoogleTest(&argc, argv);
    BaseTeste::notaTestesSemMotor();
    ::testing::UnitTest::GetInstance()->listeners().Append(new EsperasDoTeste);
    const int r = RUN_ALL_TESTS();
    BaseTeste::terminaLargadas();
    return r;
}
