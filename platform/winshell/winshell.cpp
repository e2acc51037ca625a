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

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// At most limit + 1 bytes of a file, read a piece at a time: more than limit
// tells the file is too large, whatever size it claims (a link to a device
// claims none), and nothing is set aside for bytes that never come.
QByteArray readAtMost(QFile &file, qint64 limit)
{
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const QByteArray piece = file.read(std::min<qint64>(64 * 1024, limit + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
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

// What one batch run may cost at most: a damaged or hostile batch file ends
// within these, whatever it asks for.
constexpr qint64 kMaxBatchBytes = 1 << 20; // a larger file runs nothing
constexpr int kMaxLineLength = 8191;       // cmd's own limit for one command line
constexpr int kMaxCommands = 1000;         // commands carried out per run
constexpr int kMaxEntries = 100000;        // folder entries looked at per run, all commands together
constexpr int kMaxDepth = 128;             // folder levels below the folder a command names

// The folder entries a run may still look at.
struct Budget {
    int entries = kMaxEntries;
    bool take() { return --entries >= 0; }
    bool spent() const { return entries <= 0; }
};

// An open folder, closed when it goes.
class FolderHandle {
public:
    explicit FolderHandle(int fd = -1) : m_fd(fd) {}
    FolderHandle(FolderHandle &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FolderHandle &operator=(FolderHandle &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    ~FolderHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

QByteArray diskName(const QString &name) { return QFile::encodeName(name); }

// Opens the folder name of the folder at, never through a link.
FolderHandle openFolderAt(int at, const QString &name)
{
    return FolderHandle(::openat(at, diskName(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Drive C as the runner sees it: every path a command names is taken apart below
// the drive's own folder with each link on the way followed, and what it acts on
// is then opened from the drive's folder one part at a time without following a
// link, so that neither a link nor a change under way can lead a command out.
class BatchDrive {
public:
    BatchDrive()
        : m_root(QDir::cleanPath(driveC())), m_canonical(QFileInfo(m_root).canonicalFilePath())
    {
        if (!m_canonical.isEmpty())
            m_handle = FolderHandle(::open(diskName(m_canonical).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }

    bool isOpen() const { return m_handle.isOpen(); }
    const QString &root() const { return m_root; }

    // A path below the drive taken apart: the folders of its longest existing
    // start, links followed (parts below the drive's real folder; empty for the
    // drive itself), and the parts after it that are not there. Nothing when the
    // path or a link on the way leads out of the drive, a link leads nowhere, or
    // a part cannot be looked at.
    struct Place {
        QStringList folder;
        QStringList missing;
    };
    std::optional<Place> resolve(const QString &path) const
    {
        if (path != m_root && !path.startsWith(m_root + QLatin1Char('/')))
            return std::nullopt;
        const QStringList parts = path.mid(m_root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString current = m_canonical;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QString next = current + QLatin1Char('/') + parts[i];
            struct stat st;
            if (::lstat(diskName(next).constData(), &st) != 0) {
                if (errno != ENOENT)
                    return std::nullopt;
                return Place{below(current), parts.mid(i)};
            }
            if (S_ISLNK(st.st_mode)) {
                next = QFileInfo(next).canonicalFilePath();
                if (next.isEmpty() || !within(next))
                    return std::nullopt;
            }
            current = next;
        }
        return Place{below(current), {}};
    }

    // Opens a folder that resolve() gave, from the drive's folder down.
    FolderHandle open(const QStringList &folder) const
    {
        FolderHandle handle(::dup(m_handle.fd()));
        for (const QString &part : folder) {
            if (!handle.isOpen())
                break;
            handle = openFolderAt(handle.fd(), part);
        }
        return handle;
    }

private:
    bool within(const QString &canonical) const
    {
        return canonical == m_canonical || canonical.startsWith(m_canonical + QLatin1Char('/'));
    }
    QStringList below(const QString &canonical) const
    {
        return canonical.mid(m_canonical.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }

    QString m_root;
    QString m_canonical;
    FolderHandle m_handle;
};

// The entries of an open folder (without "." and ".."), each taken from the
// budget; reading stops when it is spent.
QStringList folderEntries(int fd, Budget &budget)
{
    QStringList names;
    DIR *dir = ::fdopendir(::dup(fd));
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (!budget.take())
            break;
        names << QFile::decodeName(name);
    }
    ::closedir(dir);
    return names;
}

bool isFolderAt(int at, const QString &name, bool followLink)
{
    struct stat st;
    return ::fstatat(at, diskName(name).constData(), &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(st.st_mode);
}

bool isLinkAt(int at, const QString &name)
{
    struct stat st;
    return ::fstatat(at, diskName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Removes the folder name of the folder at with everything in it; links inside
// go themselves, what they point to stays.
void removeTree(int at, const QString &name, Budget &budget, int depth)
{
    if (depth > kMaxDepth || budget.spent())
        return;
    {
        const FolderHandle folder = openFolderAt(at, name);
        if (!folder.isOpen())
            return;
        // The names are read first: a folder changed while it is read may skip entries.
        for (const QString &entry : folderEntries(folder.fd(), budget)) {
            if (isFolderAt(folder.fd(), entry, false))
                removeTree(folder.fd(), entry, budget, depth + 1);
            else
                ::unlinkat(folder.fd(), diskName(entry).constData(), 0);
        }
    }
    ::unlinkat(at, diskName(name).constData(), AT_REMOVEDIR);
}

// Windows' wildcards in a file name, without regard to case: "*" any run of
// characters, "?" one character; "*.*" matches every name.
bool matchesPattern(const QString &name, const QString &pattern)
{
    if (pattern == QLatin1String("*.*"))
        return true;
    const QString n = name.toCaseFolded(), p = pattern.toCaseFolded();
    qsizetype i = 0, j = 0, star = -1, mark = 0;
    while (i < n.size()) {
        if (j < p.size() && (p[j] == QLatin1Char('?') || p[j] == n[i])) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == QLatin1Char('*')) {
            star = j++;
            mark = i;
        } else if (star >= 0) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == QLatin1Char('*'))
        ++j;
    return j == p.size();
}

// Deletes the files of an open folder whose names match pattern, and with
// recursive those of its sub-folders; folders, and links to folders, stay, and a
// link to a file goes itself.
void deleteFiles(int fd, const QString &pattern, bool recursive, Budget &budget, int depth)
{
    QStringList subFolders;
    for (const QString &entry : folderEntries(fd, budget)) {
        if (isFolderAt(fd, entry, false)) {
            subFolders << entry;
        } else if (matchesPattern(entry, pattern) && !(isLinkAt(fd, entry) && isFolderAt(fd, entry, true))) {
            ::unlinkat(fd, diskName(entry).constData(), 0);
        }
    }
    if (!recursive || depth >= kMaxDepth)
        return;
    for (const QString &sub : std::as_const(subFolders)) {
        if (budget.spent())
            return;
        const FolderHandle folder = openFolderAt(fd, sub);
        if (folder.isOpen())
            deleteFiles(folder.fd(), pattern, true, budget, depth + 1);
    }
}

// Makes the folders a path names that are missing, below the folder it exists to.
void makeFolders(const BatchDrive &drive, const BatchDrive::Place &place)
{
    FolderHandle folder = drive.open(place.folder);
    for (const QString &part : place.missing) {
        if (!folder.isOpen())
            return;
        ::mkdirat(folder.fd(), diskName(part).constData(), 0777);
        folder = openFolderAt(folder.fd(), part);
    }
}

// The native, cleaned path of a batch argument; relative ones count from the
// batch file's own folder. Empty for what names nothing here: another drive
// letter, or a name with control characters (a NUL would cut the name short on
// its way to the system).
QString batchPath(const QString &argument, const QString &baseFolder)
{
    for (const QChar c : argument) {
        if (c.unicode() < 0x20)
            return QString();
    }
    // Only drive C exists here; another drive letter must not land in the
    // batch file's folder as a relative path.
    if (argument.size() >= 2 && argument[1] == QLatin1Char(':') && argument[0].toLower() != QLatin1Char('c'))
        return QString();
    QString native = windowsPathOnDisk(argument);
    if (QDir::isRelativePath(native))
        native = baseFolder + QLatin1Char('/') + native;
    return QDir::cleanPath(native);
}

// "rd": the folder, with /s everything in it; a link goes itself. Drive C itself
// is never removed.
bool removeFolder(const BatchDrive &drive, const QString &path, bool recursive, Budget &budget)
{
    if (path == drive.root())
        return false;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    const auto parent = drive.resolve(path.left(slash));
    if (!parent)
        return false;
    if (!parent->missing.isEmpty())
        return true; // nothing there to remove
    const FolderHandle folder = drive.open(parent->folder);
    if (!folder.isOpen())
        return false;
    if (isLinkAt(folder.fd(), name))
        ::unlinkat(folder.fd(), diskName(name).constData(), 0);
    else if (recursive)
        removeTree(folder.fd(), name, budget, 0);
    else
        ::unlinkat(folder.fd(), diskName(name).constData(), AT_REMOVEDIR);
    return true;
}

// "del": the files of a folder named, or those a name or pattern matches in its
// folder. The folder it works in must lie inside drive C, never be the drive
// itself (so "del /s c:\*" is refused).
bool deleteFilesAt(const BatchDrive &drive, const QString &path, bool recursive, Budget &budget)
{
    const auto deleteIn = [&](const BatchDrive::Place &place, const QString &files) {
        if (place.folder.isEmpty())
            return false;
        if (!place.missing.isEmpty())
            return true; // nothing there
        const FolderHandle folder = drive.open(place.folder);
        if (folder.isOpen())
            deleteFiles(folder.fd(), files, recursive, budget, 0);
        return folder.isOpen();
    };
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'))) {
        // A folder named works in that folder; anything else is a name in its folder.
        const auto place = drive.resolve(path);
        if (place && (!place->missing.isEmpty() || drive.open(place->folder).isOpen()))
            return deleteIn(*place, QStringLiteral("*"));
    }
    const auto parent = drive.resolve(path.left(slash));
    return parent && deleteIn(*parent, name);
}

// "md": the folder and its missing parents. It must lie below drive C.
bool makeFolder(const BatchDrive &drive, const QString &path)
{
    const auto place = drive.resolve(path);
    if (!place || (place->folder.isEmpty() && place->missing.isEmpty()))
        return false;
    makeFolders(drive, *place);
    return true;
}

// Carries out one line of a batch file; commands counts those carried out.
void runBatchLine(const QString &line, const QString &baseFolder, const BatchDrive &drive, Budget &budget,
                  int &commands)
{
    if (line.size() > kMaxLineLength) {
        qWarning("batch: line of %lld characters skipped", qint64(line.size()));
        return;
    }
    QString text = line.trimmed();
    if (text.startsWith(QLatin1Char('@')))
        text = text.mid(1).trimmed();
    // Output redirections do not matter here: the run has no console.
    static const QRegularExpression toNul(QStringLiteral("\\s*[12]?>\\s*nul\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    text.remove(toNul);
    QStringList words = splitArguments(text);
    if (words.isEmpty())
        return;
    const QString command = words.takeFirst().toLower();
    if (command == QLatin1String("rem") || command.startsWith(QLatin1String("::")) || command == QLatin1String("echo"))
        return;
    ++commands;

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
        qWarning("batch: command not supported, skipped: %s", qPrintable(text.left(200)));
        return;
    }
    const bool recursive = switches.contains(QLatin1String("/s"));
    for (const QString &argument : std::as_const(paths)) {
        if (budget.spent())
            return;
        const QString path = batchPath(argument, baseFolder);
        const bool done = path.isEmpty() ? false
                          : isMd        ? makeFolder(drive, path)
                          : isRd        ? removeFolder(drive, path, recursive, budget)
                                        : deleteFilesAt(drive, path, recursive, budget);
        if (!done)
            qWarning("batch: %s refused outside drive C: %s", qPrintable(command), qPrintable(argument.left(200)));
    }
}

// Runs the lines of a batch file, within the bounds above.
void runBatch(const QString &text, const QString &baseFolder)
{
    const BatchDrive drive;
    if (!drive.isOpen())
        return;
    Budget budget;
    int commands = 0;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineEnd);
    for (const QString &line : lines) {
        if (commands >= kMaxCommands || budget.spent()) {
            qWarning("batch: run ended after %d commands and %d folder entries", commands, kMaxEntries - budget.entries);
            return;
        }
        runBatchLine(line, baseFolder, drive, budget, commands);
    }
}

int startBatch(const QString &nativeFile)
{
    QFile file(nativeFile);
    if (!file.open(QIODevice::ReadOnly))
        return kFileNotFound;
    QByteArray bytes = readAtMost(file, kMaxBatchBytes);
    if (bytes.size() > kMaxBatchBytes) {
        qWarning("batch: %s is larger than %lld bytes, nothing run", qPrintable(nativeFile), kMaxBatchBytes);
        bytes.clear();
    }
    const QString text = decodeSystemCodePage(bytes);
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
        runBatch(text, baseFolder);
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

QString replaceFile(const QString &windowsFile, const QByteArray &bytes)
{
    const QFileInfo target(nativePath(windowsFile));
    // mkstemp makes a file that was not there (O_EXCL): it never opens a link.
    QByteArray temporary = diskName(target.absolutePath() + QStringLiteral("/.") + target.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::fchmod(fd, 0644);
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const int writeError = written == bytes.size() ? 0 : errno ? errno : ENOSPC;
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    // rename() puts the new file in the place of the name, a link there included.
    const int error = writeError ? writeError
                    : closeError ? closeError
                    : ::rename(temporary.constData(), diskName(target.absoluteFilePath()).constData()) == 0 ? 0
                                                                                                           : errno;
    if (!error)
        return QString();
    ::unlink(temporary.constData());
    return QString::fromLocal8Bit(std::strerror(error));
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

// The most of system.reg that is read; wine's own files stay far below it.
constexpr qint64 kMaxRegistryBytes = 64 << 20;

// The lines of system.reg, with hex data that runs over several lines (each but
// the last ending in "\") joined into one. A file larger than the bound reads
// as empty.
QStringList registryLines(QFile &file)
{
    QStringList lines;
    const QByteArray bytes = readAtMost(file, kMaxRegistryBytes);
    if (bytes.size() > kMaxRegistryBytes)
        return lines;
    QString pending;
    bool continued = false;
    for (QString line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Appended in place and looked at once: a value of many lines costs no
        // more than its length.
        const bool hexData = continued || line.contains(QLatin1String("=hex"));
        if (continued)
            line = std::move(pending.append(line.trimmed()));
        continued = false;
        if (hexData && line.endsWith(QLatin1Char('\\'))) {
            line.chop(1);
            pending = std::move(line);
            continued = true;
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
