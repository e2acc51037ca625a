// The entry of the help control library, called by the programs' loader with an
// ANSI-style file argument (here a native path, UTF-8): "file.chm",
// "file.chm::/page.htm" or either with ">window" after it. Two commands:
// HH_INITIALIZE fills the caller's cookie, HH_DISPLAY_TOPIC shows the page.
#include "help_window.h"

#include <QApplication>
#include <QFile>
#include <QPointer>

#include <cstdint>

namespace {

constexpr unsigned kDisplayTopic = 0x0000;
constexpr unsigned kInitialize = 0x001C;

quint32 initializations = 0;
QPointer<hhctrl::HelpWindow> window;

} // namespace

extern "C" __attribute__((visibility("default"))) uintptr_t HtmlHelpA(void *hwndCaller, const char *pszFile,
                                                                        unsigned uCommand, uintptr_t dwData)
{
    Q_UNUSED(hwndCaller);
    if (uCommand == kInitialize) {
        // The cookie counts the initialisations of this run: one per loader.
        if (dwData)
            *reinterpret_cast<quint32 *>(dwData) = ++initializations;
        return 1;
    }
    if (uCommand != kDisplayTopic || !pszFile || !qApp)
        return 0;

    QString file = QFile::decodeName(pszFile);
    const qsizetype windowName = file.indexOf(QLatin1Char('>'));
    if (windowName >= 0)
        file.truncate(windowName);
    QString topic;
    const qsizetype inner = file.indexOf(QLatin1String("::"));
    if (inner >= 0) {
        topic = file.mid(inner + 2);
        file.truncate(inner);
    }
    if (!window)
        window = new hhctrl::HelpWindow;
    if (!window->showTopic(file, topic))
        return 0;
    window->show();
    window->raise();
    window->activateWindow();
    return reinterpret_cast<uintptr_t>(window.data());
}
