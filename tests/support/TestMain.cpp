// Shared main of the test programs: an offscreen QApplication and private
// folders for settings and drive letters, removed at the end.
#include "common/Caixas.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("LUMORA_SETTINGS_DIR", QDir(home.path()).filePath(QStringLiteral("settings")).toLocal8Bit());
    for (char d = 'A'; d <= 'Z'; ++d) {
        const QString drive = QDir(home.path()).filePath(QStringLiteral("drives/%1").arg(QChar(d).toLower()));
        QDir().mkpath(drive);
        qputenv(QByteArray("LUMORA_DRIVE_") + d, drive.toLocal8Bit());
    }
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    instalaCaixas();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PedidoDeSaida);
    return RUN_ALL_TESTS();
}
