// Shows pages of a compiled help file (.chm). The help control is a shared library
// loaded once, at first use, and kept for the life of the program; this is the
// programs' only way into it.
#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace platform {

enum { HH_DISPLAY_TOPIC = 0, HH_INITIALIZE = 0x1C };

// Loads the help control on first call (the system folder's
// ${driveC}/windows/system32/hhctrl.ocx, else the program folder's hhctrl.ocx),
// initialises it once with HH_INITIALIZE and passes the call on. Raises
// platform::Error when the library cannot be loaded or the help file is missing.
// Returns what the control returns (the help window's handle for
// HH_DISPLAY_TOPIC, 0 on failure).
quintptr HtmlHelp(QWidget *caller, const QString &windowsFile, unsigned command, quintptr data);

// For tests: whether the control has been loaded, and from where.
bool htmlHelpLoaded();
QString htmlHelpLibraryPath();

} // namespace platform
