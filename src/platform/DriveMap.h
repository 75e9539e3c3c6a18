#pragma once
// Drive letters of the shop's paths ("c:\impfile.DAT", "f:\acerto.NOR") map to
// folders: LUMORA_DRIVE_<X> when set, else drives/<x> under the user's data
// directory. Backslashes become slashes.
#include <QString>

namespace DriveMap {
// Folder behind a drive letter ("c", "C:" or "c:\" all name drive c); empty
// when the first character is not a letter from a to z.
QString driveRoot(const QString& drive);
// A path that may begin with a drive letter, as a local path. A path without a
// drive is returned with its backslashes turned into slashes.
QString localPath(const QString& path);
// Whether `path` names an ordinary file (a folder of that name is none). A
// search that cannot be made (the folder behind the drive missing or
// unreadable) finds nothing.
bool existeFicheiro(const QString& path);

// The stock-adjustment flag file: while it exists, every station but those of
// kind "SE" waits.
inline constexpr const char* BandeiraAcerto = "f:\\acerto.NOR";
}
