// What both programs settle about the desktop before and as their application
// object starts: the X11 window system where one answers, since the windows'
// designed positions and the title bar's always-on-top need it (a Wayland
// session would ignore both), and Qt's own Chinese texts for its standard
// buttons and dialogs, whatever the locale, since the programs speak Chinese only.
#pragma once

#include <QByteArray>

namespace platform {

// True when an X server accepts a connection on the given display (":0").
bool xServerAnswers(const QByteArray &display);

// Before the application object exists: in a Wayland session (WAYLAND_DISPLAY
// or XDG_SESSION_TYPE=wayland) with QT_QPA_PLATFORM unset, when the X server
// named by DISPLAY answers, sets QT_QPA_PLATFORM to "xcb" and returns true.
bool preferX11();

// Makes Qt speak Chinese in the running application: Chinese (China) as the
// default locale, Qt's Chinese translation (qtbase_zh_CN.qm from Qt's
// translations folder) and the few words it lacks. False when the translation
// is not installed.
bool installQtTranslations();

} // namespace platform
