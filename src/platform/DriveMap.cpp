/*
 * Turns a path that starts with a drive letter into a local one. localPath swaps the backslashes,
 * asks driveRoot for the letter's folder and joins the rest to it, and existeFicheiro tests the
 * result. Nothing is kept between calls, so a changed environment variable counts from the next
 * call.
 */
#include "platform/DriveMap.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DriveMap {

QString driveRoot(const QString& drive)
{
    const QString d = drive.trimmed();
    if (d.isEmpty())
        return {};
    const QChar letter = d.at(0).toLower();
    // Only a letter names a drive: anything else ("/", ".") would name the
    // folder that holds the drives, or one beside it.
    if (letter < QLatin1Char('a') || letter > QLatin1Char('z'))
        return {};
    const QByteArray env = qgetenv("LUMORA_DRIVE_" + QString(letter.toUpper()).toLatin1());
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/lumora/drives/") + letter);
}

QString localPath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.size() >= 2 && p.at(1) == QLatin1Char(':') && !driveRoot(p.left(1)).isEmpty()) {
        // With drive f on /dados, "f:\acerto.NOR" leaves "acerto.NOR" once its slash is gone and
        // gives /dados/acerto.NOR; "f:acerto.NOR" gives the same.
        QString rest = p.mid(2);
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        const QString root = driveRoot(p.left(1));
        return rest.isEmpty() ? root : QDir::cleanPath(root + QLatin1Char('/') + rest);
    }
    return p;
}

bool existeFicheiro(const QString& path) { return QFileInfo(localPath(path)).isFile(); }

}
