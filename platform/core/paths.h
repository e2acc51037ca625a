// The programs keep their paths in Windows form ("c:\wExam\84233633",
// gAppPath + "\Picture\"); this maps such a path to the native one at the moment
// it reaches the file system. Drive C is ${WINEPREFIX:-$HOME/.wine}/drive_c.
#pragma once

#include <QString>

namespace platform {

// Backslashes become slashes; a leading "c:" (either case) becomes driveC().
QString nativePath(const QString &windowsPath);

// ${WINEPREFIX:-$HOME/.wine}/drive_c, without a closing separator.
QString driveC();

// The folder of the running program without its closing separator; a program
// in "/" gives the empty text.
QString programFolder();

} // namespace platform
