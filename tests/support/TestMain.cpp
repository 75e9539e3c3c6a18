// Shared main of the test programs: an offscreen QApplication and private
// folders for settings and drive letters, removed at the end.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
