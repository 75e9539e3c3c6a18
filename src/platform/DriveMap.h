#pragma once
// Drive letters of the shop's paths ("c:\impfile.DAT", "f:\acerto.NOR") map to
// folders: LUMORA_DRIVE_<X> when set, else drives/<x> under the user's data
// directory. Backslashes become slashes.
#include <QString>

namespace DriveMap {
// Folder behind a drive letter ("c", "C:" or "c:\" all name drive c).
QString driveRoot(const QString& drive);
// A path that may begin with a drive letter, as a local path. A path without a
// drive is returned with its backslashes turned into slashes.
QString localPath(const QString& path);
}
