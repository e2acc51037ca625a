// The shell calls of the programs on this system: hidden batch files run by a
// small interpreter on a background thread, documents and folders handed to the
// desktop, Windows programs started through wine, and registry values read from
// the wine prefix's system.reg.
#include "platform/winshell/winshell.h"

#include "platform/core/code_pages.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtDebug>

#include <cctype>
#include <memory>
#include <optional>

namespace platform {

namespace {

// Results the original call gives.
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;
constexpr int kStarted = 42;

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

// ---- batch runs ---------------------------------------------------------------

struct BatchRun {
    QMutex mutex;
    QWaitCondition ended;
    bool done = false;
};

struct BatchRegistry {
    QMutex mutex;
    QHash<int, std::shared_ptr<BatchRun>> runs;
    int nextId = 100;
    // One thread, so that batch files started one after the other also run in
    // that order (a deletion is never overtaken by a later command).
    QThreadPool pool;
    BatchRegistry() { pool.setMaxThreadCount(1); }
};

BatchRegistry &batches()
{
    static BatchRegistry registry;
    return registry;
}

QString decodeSystemCodePage(const QByteArray &bytes)
{
    return codePageToUnicode(936, bytes);
}

// Splits a command's arguments at blanks; double quotes group, and are dropped.
QStringList splitArguments(const QString &text)
{
    QStringList out;
    QString current;
    bool quoted = false, any = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (any || !current.isEmpty())
                out << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        out << current;
    return out;
}

// The native, cleaned path of a batch argument; relative ones count from the
// batch file's own folder.
QString batchPath(const QString &argument, const QString &baseFolder)
{
    // Only drive C exists here; another drive letter names nothing (and must not
    // land in the batch file's folder as a relative path).
    if (argument.size() >= 2 && argument[1] == QLatin1Char(':') && argument[0].toLower() != QLatin1Char('c'))
        return QString();
    QString native = windowsPathOnDisk(argument);
    if (QDir::isRelativePath(native))
        native = baseFolder + QLatin1Char('/') + native;
    return QDir::cleanPath(native);
}

// Whether path lies strictly inside drive C, also after following the links of
// the folders above it, and of path itself when the command works inside it.
bool insideDriveC(const QString &path, bool followPath)
{
    if (path.isEmpty())
        return false;
    const QString root = QDir::cleanPath(driveC());
    if (!path.startsWith(root + QLatin1Char('/')))
        return false;
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return false;
    // The nearest existing folder above the target decides where it really is.
    QString parent = followPath ? path : QFileInfo(path).absolutePath();
    while (!QFileInfo::exists(parent) && parent.size() > root.size())
        parent = QFileInfo(parent).absolutePath();
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    if (canonicalParent.startsWith(canonicalRoot + QLatin1Char('/')))
        return true;
    // Drive C itself may only be the folder above a named target, never the
    // folder a command works in.
    return canonicalParent == canonicalRoot && parent != path;
}

void removeFolder(const QString &path, bool recursive)
{
    const QFileInfo info(path);
    if (info.isSymLink()) { // a link goes, what it points to stays
        QFile::remove(path);
        return;
    }
    if (!info.isDir())
        return;
    if (recursive)
        QDir(path).removeRecursively();
    else
        QDir().rmdir(path);
}

void deleteFiles(const QString &path, bool recursive)
{
    QString folder = path, pattern = QStringLiteral("*");
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink()) {
        folder = info.absolutePath();
        pattern = info.fileName();
    }
    const auto flags = recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags;
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden | QDir::System, flags);
    while (it.hasNext())
        QFile::remove(it.next());
}

void runBatchLine(const QString &line, const QString &baseFolder)
{
    QString text = line.trimmed();
    if (text.startsWith(QLatin1Char('@')))
        text = text.mid(1).trimmed();
    // Output redirections do not matter here: the run has no console.
    text.remove(QRegularExpression(QStringLiteral("\\s*[12]?>\\s*nul\\b"),
                                   QRegularExpression::CaseInsensitiveOption));
    QStringList words = splitArguments(text);
    if (words.isEmpty())
        return;
    const QString command = words.takeFirst().toLower();
    if (command == QLatin1String("rem") || command.startsWith(QLatin1String("::")) || command == QLatin1String("echo"))
        return;

    QStringList switches, paths;
    for (const QString &w : std::as_const(words)) {
        if (w.startsWith(QLatin1Char('/')) && w.size() == 2)
            switches << w.toLower();
        else
            paths << w;
    }

    const bool isRd = command == QLatin1String("rd") || command == QLatin1String("rmdir");
    const bool isMd = command == QLatin1String("md") || command == QLatin1String("mkdir");
    const bool isDel = command == QLatin1String("del") || command == QLatin1String("erase");
    if (!isRd && !isMd && !isDel) {
        qWarning("batch: command not supported, skipped: %s", qPrintable(text));
        return;
    }
    for (const QString &argument : std::as_const(paths)) {
        const QString path = batchPath(argument, baseFolder);
        // A pattern or a whole folder of del works in a folder: that folder, not
        // just the names in it, must lie inside (so "del /s c:\*" is refused).
        const bool wholeFolder = isDel && (argument.contains(QLatin1Char('*')) || argument.contains(QLatin1Char('?'))
                                           || QFileInfo(path).isDir());
        const QString checked = wholeFolder && !QFileInfo(path).isDir() ? QFileInfo(path).absolutePath() : path;
        if (!insideDriveC(checked, isDel || isMd)) {
            qWarning("batch: %s refused outside drive C: %s", qPrintable(command), qPrintable(argument));
            continue;
        }
        if (isMd)
            QDir().mkpath(path);
        else if (isRd)
            removeFolder(path, switches.contains(QLatin1String("/s")));
        else
            deleteFiles(path, switches.contains(QLatin1String("/s")));
    }
}

int startBatch(const QString &nativeFile)
{
    QFile file(nativeFile);
    if (!file.open(QIODevice::ReadOnly))
        return kFileNotFound;
    const QString text = decodeSystemCodePage(file.readAll());
    const QString baseFolder = QFileInfo(nativeFile).absolutePath();

    auto run = std::make_shared<BatchRun>();
    BatchRegistry &registry = batches();
    int id;
    {
        QMutexLocker lock(&registry.mutex);
        id = registry.nextId++;
        registry.runs.insert(id, run);
    }
    registry.pool.start([run, text, baseFolder] {
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        for (const QString &line : lines)
            runBatchLine(line, baseFolder);
        QMutexLocker lock(&run->mutex);
        run->done = true;
        run->ended.wakeAll();
    });
    return id;
}

// ---- programs -----------------------------------------------------------------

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

QString windowsPathOnDisk(const QString &windowsPath)
{
    const QString native = nativePath(windowsPath);
    if (QFileInfo::exists(native))
        return native;
    const QString root = QDir::cleanPath(driveC());
    const QString clean = QDir::cleanPath(native);
    if (!clean.startsWith(root + QLatin1Char('/')))
        return native;
    QString path = root;
    for (const QString &part : clean.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString next = path + QLatin1Char('/') + part;
        if (!QFileInfo::exists(next)) {
            const QString folded = part.toCaseFolded();
            const QStringList names =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &name : names) {
                if (name.toCaseFolded() == folded) {
                    next = path + QLatin1Char('/') + name;
                    break;
                }
            }
        }
        path = next;
    }
    return path;
}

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

bool waitForShellCommand(int id, int timeoutMs)
{
    std::shared_ptr<BatchRun> run;
    {
        BatchRegistry &registry = batches();
        QMutexLocker lock(&registry.mutex);
        run = registry.runs.value(id);
    }
    if (!run)
        return true;
    QMutexLocker lock(&run->mutex);
    if (!run->done)
        run->ended.wait(&run->mutex, QDeadlineTimer(timeoutMs));
    if (!run->done)
        return false;
    lock.unlock();
    QMutexLocker registryLock(&batches().mutex);
    batches().runs.remove(id);
    return true;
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

// ---- registry -----------------------------------------------------------------

namespace {

// "\x" stands for the character of the up to four hex digits that follow.
QChar readHexEscape(const QString &line, qsizetype &pos)
{
    int digits = 0;
    ushort code = 0;
    while (digits < 4 && pos < line.size() && isxdigit(line[pos].toLatin1())) {
        code = ushort(code * 16 + QStringView(line).mid(pos, 1).toUShort(nullptr, 16));
        ++pos;
        ++digits;
    }
    return digits ? QChar(code) : QLatin1Char('x');
}

// Reads one quoted string of the registry file starting after its opening quote;
// pos ends after the closing quote.
QString readQuoted(const QString &line, qsizetype &pos)
{
    QString out;
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c == QLatin1Char('"'))
            return out;
        if (c != QLatin1Char('\\') || pos >= line.size()) {
            out += c;
            continue;
        }
        const QChar e = line[pos++];
        switch (e.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'a': out += QChar(7); break;
        case 'b': out += QChar(8); break;
        case 'v': out += QChar(11); break;
        case 'f': out += QChar(12); break;
        case '0': out += QChar(0); break;
        case 'x': out += readHexEscape(line, pos); break;
        default: out += e; // \\ and \" and anything else stand for themselves
        }
    }
    return out;
}

QString decodeHexString(const QString &hex)
{
    QByteArray bytes;
    for (const QString &part : hex.split(QLatin1Char(','), Qt::SkipEmptyParts))
        bytes.append(char(part.trimmed().toUInt(nullptr, 16)));
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QString normalKey(QString key)
{
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key.toCaseFolded();
}

} // namespace

namespace {

// The lines of system.reg, with hex data that runs over several lines (each but
// the last ending in "\") joined into one.
QStringList registryLines(QFile &file)
{
    QStringList lines;
    const QStringList raw = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QString pending;
    for (QString line : raw) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!pending.isEmpty())
            line = pending + line.trimmed();
        pending.clear();
        if (line.endsWith(QLatin1Char('\\')) && line.contains(QLatin1String("=hex"))) {
            pending = line.chopped(1);
            continue;
        }
        lines << line;
    }
    return lines;
}

// The string value valueName (case-folded; empty for the default value) of the
// key wantedKey (as normalKey gives it), or nothing.
std::optional<QString> registryValue(const QStringList &lines, const QString &wantedKey, const QString &wantedValue)
{
    bool inKey = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            qsizetype pos = 1;
            QString name;
            while (pos < line.size() && line[pos] != QLatin1Char(']')) {
                if (line[pos] == QLatin1Char('\\') && pos + 1 < line.size() && line[pos + 1] == QLatin1Char('\\')) {
                    name += QLatin1Char('\\');
                    pos += 2;
                } else if (line[pos] == QLatin1Char('\\') && pos + 1 < line.size() && line[pos + 1] == QLatin1Char('x')) {
                    pos += 2;
                    name += readHexEscape(line, pos);
                } else {
                    name += line[pos++];
                }
            }
            inKey = normalKey(name) == wantedKey;
            continue;
        }
        if (!inKey)
            continue;
        QString name;
        qsizetype pos;
        if (line.startsWith(QLatin1String("@="))) {
            pos = 2;
        } else if (line.startsWith(QLatin1Char('"'))) {
            pos = 1;
            name = readQuoted(line, pos);
            if (pos >= line.size() || line[pos] != QLatin1Char('='))
                continue;
            ++pos;
        } else {
            continue;
        }
        if (name.toCaseFolded() != wantedValue)
            continue;

        const QString data = line.mid(pos);
        if (data.startsWith(QLatin1Char('"'))) {
            qsizetype p = 1;
            return readQuoted(data, p);
        }
        if (data.startsWith(QLatin1String("str(2):\"")) || data.startsWith(QLatin1String("str(1):\""))) {
            qsizetype p = 8;
            return readQuoted(data, p);
        }
        if (data.startsWith(QLatin1String("hex(2):")) || data.startsWith(QLatin1String("hex(1):")))
            return decodeHexString(data.mid(7));
        return std::nullopt; // a number or binary data is not a string
    }
    return std::nullopt;
}

} // namespace

QString readRegistryString(const QString &rootKey, const QString &keyPath, const QString &valueName, bool *found)
{
    if (found)
        *found = false;
    const QString root = rootKey.toUpper();
    if (root != QLatin1String("HKEY_LOCAL_MACHINE") && root != QLatin1String("HKLM"))
        return QString();

    QFile file(QFileInfo(driveC()).absolutePath() + QStringLiteral("/system.reg"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = registryLines(file);
    const QString key = normalKey(keyPath);
    const QString value = valueName.isEmpty() ? QString() : valueName.toCaseFolded();

    // Our programs are 32-bit Windows programs: on a 64-bit prefix (wine's
    // default on amd64) their reads below SOFTWARE land in Wow6432Node, where
    // 32-bit installers such as Visual C++ 6.0's write. A value that only a
    // 64-bit tool wrote, at the literal key, is taken when that view has none.
    const QString software = QStringLiteral("software\\");
    const QString redirected = QStringLiteral("software\\wow6432node\\");
    const bool win64 = lines.contains(QStringLiteral("#arch=win64"));
    std::optional<QString> result;
    if (win64 && key.startsWith(software) && !key.startsWith(redirected))
        result = registryValue(lines, redirected + key.mid(software.size()), value);
    if (!result)
        result = registryValue(lines, key, value);
    if (!result)
        return QString();
    if (found)
        *found = true;
    return *result;
}

void setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }
void setProgramLauncher(ProgramLauncher launcher) { programLauncher() = std::move(launcher); }
void setWineProgram(const QString &path) { wineProgram() = path; }

} // namespace platform
