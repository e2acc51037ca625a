// Parts of the programs kept in modules of their own beside them (the sound
// player, the web-archive reader): each is loaded at its first use, so that
// the libraries it needs are not loaded when the program starts.
#pragma once

#include <QFunctionPointer>
#include <QString>

#include <functional>

namespace platform {

// The function a module exports (extern "C"), looked up in the program's folder
// and then in the build's program folder; null when either cannot be found.
// A module, once loaded, stays loaded. Any thread may ask; a module being
// loaded by another thread is waited for.
QFunctionPointer moduleFunction(const QString &module, const char *function);

// Loads a module on a thread of its own and runs its function there (extern
// "C", no arguments, no result, safe on any thread); returns at once. Then
// done, if any, runs on the application object's thread through its message
// loop. A use of the module meanwhile waits only for its loading, not for the
// function. The application object, when it goes, waits for the thread.
void preloadModule(const QString &module, const char *function, std::function<void()> done = {});

} // namespace platform
