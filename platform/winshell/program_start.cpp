// Program start: documents and folders handed to the desktop's opener, batch
// files to the batch interpreter, Windows programs started through wine.
#include "platform/winshell/shell_parts.h"
#include "platform/winshell/winshell.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

using namespace shell_parts;

namespace {

UrlOpener &urlOpener()
{
    static UrlOpener opener;
    return opener;
}

ProgramLauncher &programLauncher()
{
    static ProgramLauncher launcher;
    return launcher;
}

QString &wineProgram()
{
    static QString path;
    return path;
}

// Splits a Windows command line into the program file and its arguments. An
// unquoted program path with blanks is found as the shortest prefix that names an
// existing file, as Windows does.
QString programOf(const QString &commandLine, QStringList *arguments)
{
    const QString line = commandLine.trimmed();
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        const QString program = close < 0 ? line.mid(1) : line.mid(1, close - 1);
        *arguments = close < 0 ? QStringList() : splitArguments(line.mid(close + 1));
        return program;
    }
    qsizetype blank = line.indexOf(QLatin1Char(' '));
    while (blank > 0) {
        if (QFileInfo(windowsPathOnDisk(line.left(blank))).isFile()) {
            *arguments = splitArguments(line.mid(blank + 1));
            return line.left(blank);
        }
        blank = line.indexOf(QLatin1Char(' '), blank + 1);
    }
    *arguments = QStringList();
    return line;
}

// How long the desktop's opener may take to say that it cannot open a file
// before it counts as opening it (it may run the folder window in the
// foreground until that window closes).
constexpr int kOpenerVerdictMs = 2000;

// Hands a file or folder to the freedesktop opener and tells whether it took it.
// Without xdg-open, the toolkit's own choice of launcher is tried.
bool openOnDesktop(const QUrl &url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(opener, {url.toLocalFile()});
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (process->waitForFinished(kOpenerVerdictMs)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    // Still running: it shows the folder itself. It is left to end on its own.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

} // namespace

int ShellExecute(QObject *owner, const QString &verb, const QString &windowsFile, const QString &params,
                 const QString &dir, int showCmd)
{
    Q_UNUSED(owner);
    Q_UNUSED(dir);
    const QString lowerVerb = verb.toLower();
    if (!lowerVerb.isEmpty() && lowerVerb != QLatin1String("open") && lowerVerb != QLatin1String("explore"))
        return kNoAssociation;

    const QFileInfo info(windowsPathOnDisk(windowsFile));
    if (!info.exists())
        return kFileNotFound;

    const QString suffix = info.suffix().toLower();
    if (info.isFile() && (suffix == QLatin1String("bat") || suffix == QLatin1String("cmd")))
        return startBatch(info.absoluteFilePath());
    if (info.isFile() && suffix == QLatin1String("exe")) {
        QString commandLine = QLatin1Char('"') + windowsFile + QLatin1Char('"');
        if (!params.isEmpty())
            commandLine += QLatin1Char(' ') + params;
        WinExec(commandLine, showCmd);
        return kStarted;
    }
    const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath()));
    const bool opened = urlOpener() ? urlOpener()(url) : openOnDesktop(url);
    return opened ? kStarted : kNoAssociation;
}

void WinExec(const QString &windowsCommandLine, int showCmd)
{
    Q_UNUSED(showCmd);
    QStringList arguments;
    const QString program = programOf(windowsCommandLine, &arguments);
    const QFileInfo info(windowsPathOnDisk(program));
    if (program.isEmpty() || !info.isFile())
        raiseFileError(QStringLiteral("找不到程序%1。"), program);

    QString wine = wineProgram();
    if (wine.isEmpty())
        wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty() || !QFileInfo(wine).isExecutable())
        raiseFileError(QStringLiteral("无法启动程序%1：本机没有安装 wine，不能运行 Windows 程序。"), program);

    const QStringList wineArguments = QStringList{info.absoluteFilePath()} + arguments;
    const bool started = programLauncher() ? programLauncher()(wine, wineArguments)
                                           : QProcess::startDetached(wine, wineArguments, info.absolutePath());
    if (!started)
        raiseFileError(QStringLiteral("无法启动程序%1。"), program);
}

void setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }
void setProgramLauncher(ProgramLauncher launcher) { programLauncher() = std::move(launcher); }
void setWineProgram(const QString &path) { wineProgram() = path; }

} // namespace platform
