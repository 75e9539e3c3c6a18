/*
 * Points settings, data and one drive variable per letter at paths under a single home directory,
 * creating only the drive folders.
 */
#include "support/AmbienteTeste.h"

#include <QDir>

AmbienteTeste::AmbienteTeste()
{
    const QDir home(m_home.path());
    qputenv("LUMORA_SETTINGS_DIR", home.filePath(QStringLiteral("settings")).toLocal8Bit());
    for (char d = 'A'; d <= 'Z'; ++d) {
        // Folder names are lower case: LUMORA_DRIVE_C maps to drives/c.
        const QString drive = home.filePath(QStringLiteral("drives/%1").arg(QChar(d).toLower()));
        QDir().mkpath(drive);
        qputenv(QByteArray("LUMORA_DRIVE_") + d, drive.toLocal8Bit());
    }
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
}
