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

// The folder of the running program without its closing separator; a program
// in "/" gives the empty text.
QString programFolder();

} // namespace platform
