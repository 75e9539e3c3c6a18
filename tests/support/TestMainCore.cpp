// Shared main of the test programs of logic without windows: a
// QCoreApplication in a private home.
#include "support/AmbienteTeste.h"
#include "support/Fixtures.h"
#include "support/VigiaCaixas.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    AmbienteTeste ambiente;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumora"));
    instalaVigiaCaixas();
    ::testing::InitGoogleTest(&argc, argv);
    BaseTeste::notaTestesSemMotor();
    const int r = RUN_ALL_TESTS();
    BaseTeste::terminaLargadas();
    return r;
}
