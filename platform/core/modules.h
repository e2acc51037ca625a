// Parts of the programs kept in modules of their own beside them (the sound
// player, the web-archive reader): each is loaded at its first use, so that
// the libraries it needs are not loaded when the program starts.
#pragma once

#include <QFunctionPointer>
#include <QString>

namespace platform {

// The function a module exports (extern "C"), looked up in the program's folder
// and then in the build's program folder; null when either cannot be found.
// A module, once loaded, stays loaded.
QFunctionPointer moduleFunction(const QString &module, const char *function);

} // namespace platform
