// The help control loader: binds the shared library "hhctrl.ocx" at the first
// help request, initialises it once, keeps it for the rest of the run and
// forwards every request to its entry "HtmlHelpA".
#include "platform/help/htmlhelp.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QWidget>

#include <cstdint>

namespace platform {

namespace {

using HtmlHelpEntry = uintptr_t (*)(void *caller, const char *file, unsigned command, uintptr_t data);

// Kept for the life of the program: the library is never unloaded.
struct HelpControl {
    QLibrary *library = nullptr;
    HtmlHelpEntry entry = nullptr;
    quint32 cookie = 0;
    QStringList paths; // test override of the files tried
};

HelpControl &control()
{
    static HelpControl state;
    return state;
}

// The system folder's copy first: a help control installed on the machine is
// the one kept up to date there. On this system that is usually absent (or a
// wine stub that does not load here), so the copy delivered in the program's
// folder follows.
QStringList libraryPaths()
{
    if (!control().paths.isEmpty())
        return control().paths;
    const QString system = driveC() + QStringLiteral("/windows/system32/");
    return {system + QStringLiteral("hhctrl.ocx"), system + QStringLiteral("HHCTRL.OCX"),
            programFolder() + QStringLiteral("/hhctrl.ocx")};
}

// The help control could not be bound: the file that was asked for is named,
// the control's own message follows.
void loadControl(const QString &windowsFile)
{
    HelpControl &state = control();
    for (const QString &path : libraryPaths()) {
        if (!QFileInfo(path).isFile())
            continue;
        auto *library = new QLibrary(path);
        if (!library->load()) {
            delete library;
            continue;
        }
        auto entry = reinterpret_cast<HtmlHelpEntry>(library->resolve("HtmlHelpA"));
        if (!entry) {
            // A library without the entry is of no use: let it go, so that a
            // later request neither calls it nor stops at it.
            library->unload();
            delete library;
            raiseFileError(QStringLiteral("无法打开帮助文件%1：帮助控件 hhctrl.ocx 中没有 HtmlHelpA 入口。"), windowsFile,
                           QStringLiteral("Function HTMLHELP cannot loaded!"));
        }
        state.library = library;
        state.entry = entry;
        state.entry(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<uintptr_t>(&state.cookie));
        return;
    }
    raiseFileError(QStringLiteral("无法打开帮助文件%1：没有安装帮助控件 hhctrl.ocx。"), windowsFile,
                   QStringLiteral("HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!"));
}

} // namespace

quintptr HtmlHelp(QWidget *caller, const QString &windowsFile, unsigned command, quintptr data)
{
    if (!control().entry)
        loadControl(windowsFile);

    // The control takes a native path; a topic or window after "::" or ">" stays.
    const QString file = nativePath(windowsFile);
    const QByteArray encoded = QFile::encodeName(file);
    const quintptr result = control().entry(caller, windowsFile.isNull() ? nullptr : encoded.constData(), command, data);
    if (command == HH_DISPLAY_TOPIC && result == 0) {
        QString bare = file;
        const qsizetype topic = bare.indexOf(QLatin1String("::"));
        if (topic >= 0)
            bare.truncate(topic);
        // A name that is there but no file (a folder, a pipe, a link to a
        // device) is not "missing": the student would look for a file in vain.
        const QFileInfo info(bare);
        if (!info.exists())
            raiseFileError(QStringLiteral("找不到帮助文件%1。"), windowsFile);
        if (!info.isFile())
            raiseFileError(QStringLiteral("无法打开帮助文件%1：这不是一个普通文件。"), windowsFile);
        // The control says why where it can; a control without the command leaves
        // the description empty.
        HH_LAST_ERROR why{int(sizeof(HH_LAST_ERROR)), 0, nullptr};
        control().entry(caller, nullptr, HH_GET_LAST_ERROR, reinterpret_cast<uintptr_t>(&why));
        const QString reason = why.description ? QString::fromUtf8(why.description) : QString();
        if (why.hr == HH_CONTROL_FAILED)
            raiseFileError(QStringLiteral("无法打开帮助文件%1：帮助控件无法读取帮助文件。"), windowsFile, reason);
        raiseFileError(QStringLiteral("无法打开帮助文件%1：文件已损坏，或者不是帮助文件。"), windowsFile,
                       reason);
    }
    return result;
}

bool htmlHelpLoaded() { return control().entry != nullptr; }

QString htmlHelpLibraryPath() { return control().library ? control().library->fileName() : QString(); }

quint32 htmlHelpCookie() { return control().cookie; }

void setHtmlHelpLibraryPaths(const QStringList &paths) { control().paths = paths; }

} // namespace platform
