// Shows pages of a compiled help file (.chm). The help control is a shared library
// loaded once, at first use, and kept for the life of the program; this is the
// programs' only way into it.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace platform {

enum { HH_DISPLAY_TOPIC = 0, HH_GET_LAST_ERROR = 0x14, HH_INITIALIZE = 0x1C };

constexpr int HH_CONTROL_FAILED = int(0x8000FFFF); // E_UNEXPECTED

// What HH_GET_LAST_ERROR fills: why the last HH_DISPLAY_TOPIC showed nothing
// (description in UTF-8, null when the control has nothing to say). hr is
// HH_CONTROL_FAILED when the control itself could not read the file, so that
// the file is not blamed for it.
struct HH_LAST_ERROR {
    int cbStruct;
    int hr;
    const char *description;
};

// Loads the help control on first call (the system folder's
// ${driveC}/windows/system32/hhctrl.ocx, else the program folder's hhctrl.ocx),
// initialises it once with HH_INITIALIZE and passes the call on. Raises
// platform::Error when no library loads ("HHCtrl.OCX not installed!..."), when it
// lacks the entry "HtmlHelpA" (that library is then let go and the next call tries
// again), or when the control cannot show the help file (with the control's
// reason, HH_GET_LAST_ERROR, on the line after the sentence). Returns what the
// control returns (the help window's handle for HH_DISPLAY_TOPIC).
quintptr HtmlHelp(QWidget *caller, const QString &windowsFile, unsigned command, quintptr data);

// Whether the control has been loaded, from where, and the cookie its one-time
// initialisation filled.
bool htmlHelpLoaded();
QString htmlHelpLibraryPath();
quint32 htmlHelpCookie();

// For tests: the library files tried in order instead of the two above; an empty
// list restores those. Has no effect once a control is loaded.
void setHtmlHelpLibraryPaths(const QStringList &paths);

} // namespace platform
