// The open-file dialog of the programs: Qt's own dialog, never the desktop's, so
// that it speaks Chinese like the rest of the program whatever the desktop's
// language; its sizes and dates follow the application's locale (Chinese, China)
// rather than the system's.
#pragma once

#include <QString>

class QWidget;

namespace platform {

// Asks for one existing file matching `filter` ("MP3 文件(*.mp3)"), starting in
// the current folder; empty when cancelled.
QString getOpenFileName(QWidget *parent, const QString &filter);

} // namespace platform
