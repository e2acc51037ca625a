// The batch interpreter: the hidden batch files the programs write ("rd /s /q",
// "md", "del") run on a background thread, one after the other, acting only
// inside drive C and within fixed bounds. (The file itself is written with
// replaceFile, platform/core/whole_file.h, never through a link.)
#include "platform/winshell/shell_parts.h"
#include "platform/winshell/winshell.h"

#include "platform/core/code_pages.h"
#include "platform/core/folder_handle.h"
#include "platform/core/paths.h"
#include "platform/core/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace shell_parts {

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

} // namespace shell_parts

using namespace shell_parts;

namespace {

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

// What one batch run may cost at most: a damaged or hostile batch file ends
// within these, whatever it asks for.
constexpr qint64 kMaxBatchBytes = 1 << 20; // a larger file runs nothing
constexpr int kMaxLineLength = 8191;       // cmd's own limit for one command line
constexpr int kMaxCommands = 1000;         // commands carried out per run
constexpr int kMaxEntries = 100000;        // folder entries looked at per run, all commands together

// The folder entries a run may still look at.
struct Budget {
    int entries = kMaxEntries;
    bool take() { return --entries >= 0; }
    bool spent() const { return entries <= 0; }
};

QByteArray diskName(const QString &name) { return QFile::encodeName(name); }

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
// go themselves, what they point to stays. However deep the tree, it is walked
// one folder at a time with only that folder open, and what bounds the walk is
// the entries it looks at. Going back up, ".." is taken only while it is still
// the folder the walk came from: a folder moved away meanwhile ends the walk
// there instead of leading it elsewhere.
void removeTree(int at, const QString &name, Budget &budget)
{
    struct Level {
        QString name; // in the folder above
        dev_t device;
        ino_t inode;
        QStringList subFolders; // still to be removed
    };
    std::vector<Level> levels;
    FolderHandle current;
    // Opens a folder of the current one (of at for the first), removes its
    // files and notes its sub-folders.
    const auto enter = [&](int parent, const QString &folderName) {
        FolderHandle folder = openFolderAt(parent, folderName);
        struct stat st;
        if (!folder.isOpen() || ::fstat(folder.fd(), &st) != 0)
            return false;
        Level level{folderName, st.st_dev, st.st_ino, {}};
        // The names are read first: a folder changed while it is read may skip entries.
        for (const QString &entry : folderEntries(folder.fd(), budget)) {
            if (isFolderAt(folder.fd(), entry, false))
                level.subFolders << entry;
            else
                ::unlinkat(folder.fd(), diskName(entry).constData(), 0);
        }
        levels.push_back(std::move(level));
        current = std::move(folder);
        return true;
    };
    if (budget.spent() || !enter(at, name))
        return;
    while (!levels.empty()) {
        Level &level = levels.back();
        if (!level.subFolders.isEmpty() && !budget.spent()) {
            const QString sub = level.subFolders.takeLast();
            if (!enter(current.fd(), sub))
                ::unlinkat(current.fd(), diskName(sub).constData(), AT_REMOVEDIR);
            continue;
        }
        // Done with this folder: up to the one above, which removes it.
        const QString done = level.name;
        levels.pop_back();
        if (levels.empty()) {
            ::unlinkat(at, diskName(done).constData(), AT_REMOVEDIR);
            return;
        }
        FolderHandle above = openFolderAt(current.fd(), QStringLiteral(".."));
        struct stat st;
        if (!above.isOpen() || ::fstat(above.fd(), &st) != 0 || st.st_dev != levels.back().device
            || st.st_ino != levels.back().inode)
            return;
        ::unlinkat(above.fd(), diskName(done).constData(), AT_REMOVEDIR);
        current = std::move(above);
    }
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
    if (!recursive || depth >= kMaxFolderDepth)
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
        removeTree(folder.fd(), name, budget);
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

} // namespace

namespace shell_parts {

int startBatch(const QString &nativeFile)
{
    // A regular file only: a pipe in its place would keep the program waiting
    // in open(), a link to a device would never end.
    const CappedRead read = readFileCapped(nativeFile, kMaxBatchBytes);
    if (read.outcome == CappedRead::TooLarge)
        qWarning("batch: %s is larger than %lld bytes, nothing run", qPrintable(nativeFile), kMaxBatchBytes);
    else if (!read.ok())
        return kFileNotFound;
    const QString text = decodeSystemCodePage(read.data);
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

} // namespace shell_parts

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

} // namespace platform
