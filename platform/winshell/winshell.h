// The shell calls the programs make: opening documents and folders, running the
// hidden batch files they write, starting Windows programs through wine, and
// reading a string value from the machine part of the registry.
// Three parts: the batch interpreter (batch_runner.cpp), program start
// (program_start.cpp) and the registry reader (registry_reader.cpp).
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

enum { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5 };

// verb "open" (or empty). A ".bat"/".cmd" file runs in the background through
// our own interpreter of "rd /s /q", "md" and "del"; the id returned can be
// waited for. Folders and other documents open with the desktop's opener
// (xdg-open); an ".exe" goes to WinExec. Returns a value above 32 on success
// (callers test the result against 32, as for any shell open), 2 for a missing
// file and 31 when nothing can open it (no opener, or the opener reports
// failure); only WinExec raises.
// Batch commands touch nothing outside drive C, also through links: such a
// command is skipped. A run ends within fixed bounds of lines, commands and
// folder entries, whatever the file holds.
int ShellExecute(QObject *owner, const QString &verb, const QString &windowsFile, const QString &params,
                 const QString &dir, int showCmd);

// Waits for the batch run started under `id`; true once it has ended (also for an
// unknown or already finished id), false on timeout.
bool waitForShellCommand(int id, int timeoutMs);

// Starts a Windows program given by a Windows command line ("c:\...\MSDEV.EXE" "file")
// through wine. Raises platform::Error when wine is missing or the program file
// does not exist.
void WinExec(const QString &windowsCommandLine, int showCmd);

// A string value from HKEY_LOCAL_MACHINE (rootKey "HKEY_LOCAL_MACHINE" or "HKLM"),
// read from ${WINEPREFIX:-$HOME/.wine}/system.reg. Key and value names compare
// without regard to case; an empty valueName reads the key's default value.
// Returns the empty text and *found = false when the value is not there.
QString readRegistryString(const QString &rootKey, const QString &keyPath, const QString &valueName,
                           bool *found = nullptr);

// Test hooks. Each replaces the real action until reset with an empty function.
using UrlOpener = std::function<bool(const QUrl &)>;
void setUrlOpener(UrlOpener opener);
// Receives the program path ("wine" or the like) and its arguments; returns
// whether it started.
using ProgramLauncher = std::function<bool(const QString &program, const QStringList &arguments)>;
void setProgramLauncher(ProgramLauncher launcher);
// The wine executable to use; empty means look it up on PATH.
void setWineProgram(const QString &path);

} // namespace platform
