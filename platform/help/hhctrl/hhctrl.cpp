// The entry of the help control library, called by the programs' loader with an
// ANSI-style file argument (here a native path, UTF-8): "file.chm",
// "file.chm::/page.htm" or either with ">window" after it. Two commands:
// HH_INITIALIZE fills the caller's cookie, HH_DISPLAY_TOPIC shows the page, and
// HH_GET_LAST_ERROR tells why the last HH_DISPLAY_TOPIC showed nothing.
#include "platform/help/hhctrl/help_window.h"

#include <QApplication>
#include <QFile>
#include <QPointer>

#include <cstdint>

namespace {

constexpr unsigned kDisplayTopic = 0x0000;
constexpr unsigned kInitialize = 0x001C;
constexpr unsigned kGetLastError = 0x0014;

// The failure's code in HH_GET_LAST_ERROR: the file could not be shown, or the
// control itself could not read it (its reader would not start), whatever the
// file holds.
constexpr int kFileFailed = int(0x80004005);    // E_FAIL
constexpr int kControlFailed = int(0x8000FFFF); // E_UNEXPECTED

// Filled by HH_GET_LAST_ERROR; the description (UTF-8) lasts until the next call.
struct LastError {
    int cbStruct;
    int hr;
    const char *description;
};

QByteArray lastError;
int lastErrorCode = 0;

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
    if (uCommand == kGetLastError) {
        auto *error = reinterpret_cast<LastError *>(dwData);
        if (!error || error->cbStruct < int(sizeof(LastError)))
            return 0;
        error->hr = lastError.isEmpty() ? 0 : lastErrorCode;
        error->description = lastError.isEmpty() ? nullptr : lastError.constData();
        return 1;
    }
    if (uCommand != kDisplayTopic || !pszFile || !qApp)
        return 0;
    lastError.clear();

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
    if (!window->showTopic(file, topic)) {
        lastError = window->errorString().toUtf8();
        lastErrorCode = window->readerUnavailable() ? kControlFailed : kFileFailed;
        return 0;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return reinterpret_cast<uintptr_t>(window.data());
}
