// The programs keep their paths in Windows form ("c:\wExam\84233633",
// gAppPath + "\Picture\"); this maps such a path to the native one at the moment
// it reaches the file system. Drive C is ${WINEPREFIX:-$HOME/.wine}/drive_c.
#pragma once

#include <QString>

namespace platform {

// Backslashes become slashes; a leading "c:" (either case) becomes driveC().
QString nativePath(const QString &windowsPath);

// The programs' own Windows form of a path, in which every message names a file:
// a path on drive C as "c:\...", any other absolute path on "z:" (the drive
// through which Windows programs under wine see "/"), backslashes throughout.
// Takes a native path, a Windows-form one, or one the programs built from both
// (gAppPath + "\help\sj\Help.chm").
QString windowsPath(const QString &path);

// ${WINEPREFIX:-$HOME/.wine}/drive_c, without a closing separator.
QString driveC();

// Where a native path really leads: every symbolic link on the way resolved as
// far as the path exists, the part not yet made appended as written. Empty when
// a link on the way leads nowhere.
QString resolvedPath(const QString &nativePath);

// Whether path is folder or lies below it; both clean, "/"-separated.
bool isInside(const QString &folder, const QString &path);

// Whether a native path, links resolved, stays on drive C: a folder there that
// is a link to elsewhere must not carry the programs' files out of it.
bool staysOnDriveC(const QString &nativePath);

// The folder of the running program without its closing separator; a program
// in "/" gives the empty text.
QString programFolder();

// The native path of a Windows path. Below drive C each part that is not on the
// disk as written is matched to an entry of its folder without regard to case,
// as wine does ("c:\program files\..." finds "Program Files"); parts that match
// nothing, and parts below a link leading off drive C, stay as written.
QString windowsPathOnDisk(const QString &windowsPath);

} // namespace platform
