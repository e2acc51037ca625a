// ZIP extraction on libzip: every entry's name, kind and declared size is checked
// first, so a hostile archive is refused as a whole before a single file is
// written; what a damaged one had written when it fails is taken back.
#include "platform/zip/zip_extract.h"

#include "platform/core/error.h"
#include "platform/core/folder_handle.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QStringDecoder>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// The archives come from the question bank, not from a file: a failure names the
// folder they were to be unpacked into (nativeFolder), when there is one.
[[noreturn]] void refuseArchive(const QString &nativeFolder, const QString &why, const QString &detail = QString())
{
    if (nativeFolder.isEmpty())
        raise(QStringLiteral("无法读取题库中的压缩数据：") + why, detail);
    raiseFileError(QStringLiteral("无法把题库中的压缩数据解压到文件夹%1：") + why, nativeFolder, detail);
}

ZipPtr openArchive(const QByteArray &archive, const QString &nativeFolder)
{
    // An empty field holds no archive at all, not an archive without entries.
    if (archive.isEmpty())
        refuseArchive(nativeFolder, QStringLiteral("题库中没有这份压缩数据。"));
    zip_error_t error;
    zip_error_init(&error);
    // The source borrows the bytes; the archive is discarded before they go.
    zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!source) {
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        refuseArchive(nativeFolder, QStringLiteral("内存不足。"), why);
    }
    zip_t *z = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!z) {
        zip_source_free(source);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        refuseArchive(nativeFolder, QStringLiteral("数据已损坏，不是可以读取的压缩文件。"), why);
    }
    zip_error_fini(&error);
    return ZipPtr(z);
}

QString decodeName(const char *raw)
{
    const QByteArray bytes(raw);
    {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        if (!utf8.hasError())
            return text;
    }
    {
        QStringDecoder gbk("GBK");
        if (gbk.isValid()) {
            const QString text = gbk(bytes);
            if (!gbk.hasError())
                return text;
        }
    }
    // CP437: the original code page of the format.
    static const char16_t high[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
        0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
        0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
        0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
        0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
        0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
        0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
        0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
        0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
        0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    QString text;
    for (unsigned char c : bytes)
        text += c < 0x80 ? QChar(c) : QChar(high[c - 0x80]);
    return text;
}

struct Entry {
    zip_uint64_t index;
    QString name;     // "/"-separated, relative
    bool directory;
    zip_uint64_t size; // as declared
};

// An entry that would land outside the folder: the archive is refused whole.
[[noreturn]] void refuseEscape(const QString &nativeFolder, const QString &entryName)
{
    refuseArchive(nativeFolder, QStringLiteral("其中有条目会越出这个文件夹，压缩数据没有解压。"), entryName);
}

// The entry's relative path, or an error when it would leave the target folder.
QString checkedName(const QString &rawName, const QString &nativeFolder)
{
    QString name = rawName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const auto refuse = [&] { refuseEscape(nativeFolder, rawName); };
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        refuse();
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch())
        refuse();
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            refuse();
        if (part.contains(QChar(0)))
            refuse();
    }
    return name;
}

QString sizeText(quint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1字节").arg(bytes);
    static const char *const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'g', 3) + QLatin1String(units[unit]);
}

// Names, kinds and sizes of every entry, refused as a whole when any of them is
// not one a paper's files can be.
std::vector<Entry> readEntries(zip_t *z, qint64 archiveSize, const QString &nativeFolder, const ZipLimits &limits)
{
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count > limits.maxEntries)
        refuseArchive(nativeFolder,
                      QStringLiteral("其中有%1个条目，一份试卷的文件最多%2个，压缩数据没有解压。")
                          .arg(count)
                          .arg(limits.maxEntries));
    std::vector<Entry> entries;
    quint64 total = 0;  // declared sizes, unpacked
    quint64 stored = 0; // the least room the entries' own records take in the archive
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw)
            refuseArchive(nativeFolder, QStringLiteral("数据已损坏。"), QString::fromLocal8Bit(zip_strerror(z)));
        // Names flagged UTF-8 are valid UTF-8; others are decoded by code page.
        const QString name = decodeName(raw);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK)
            refuseArchive(nativeFolder, QStringLiteral("其中有条目是符号链接，压缩数据没有解压。"), name);
        const QString path = checkedName(name, nativeFolder);
        // The papers' files were made on Windows, where no path below the
        // candidate folder reaches 260 characters; a longer name only costs
        // work on every folder it would make.
        if (path.size() > 260)
            refuseArchive(nativeFolder, QStringLiteral("其中有文件名超过260个字符，压缩数据没有解压。"),
                          path.left(80) + QStringLiteral("…"));
        // Nor does it nest folders deeper than the folders it is emptied with
        // are walked.
        const qsizetype depth = path.split(QLatin1Char('/'), Qt::SkipEmptyParts).size()
                              - (path.endsWith(QLatin1Char('/')) ? 0 : 1);
        if (depth > limits.maxDepth)
            refuseArchive(nativeFolder,
                          QStringLiteral("其中有条目套在%1层文件夹里，一份试卷的文件最多%2层，压缩数据没有解压。")
                              .arg(depth)
                              .arg(limits.maxDepth),
                          path.left(80) + QStringLiteral("…"));

        zip_stat_t stat;
        zip_stat_init(&stat);
        const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &stat) != 0 || (stat.valid & needed) != needed)
            refuseArchive(nativeFolder, QStringLiteral("数据已损坏。"), QString::fromLocal8Bit(zip_strerror(z)));
        if (stat.encryption_method != ZIP_EM_NONE)
            refuseArchive(nativeFolder,
                          QStringLiteral("其中的文件“%1”已加密，无法解压，压缩数据没有解压。").arg(path));
        if (!zip_compression_method_supported(stat.comp_method, 0))
            refuseArchive(nativeFolder,
                          QStringLiteral("其中的文件“%1”的压缩方式不受支持，压缩数据没有解压。").arg(path),
                          QStringLiteral("compression method %1").arg(stat.comp_method));
        // Each entry's data follows its own 30-byte header; entries whose data
        // together needs more room than the archive has share it, and would
        // unpack the same bytes over and over.
        stored += 30 + qMin<quint64>(stat.comp_size, quint64(1) << 62);
        if (stored > quint64(archiveSize))
            refuseArchive(nativeFolder,
                          QStringLiteral("其中的条目共用同一段压缩数据，数据已损坏或被改动过，压缩数据没有解压。"),
                          path);
        total += qMin<quint64>(stat.size, quint64(1) << 62);
        if (total > quint64(limits.maxTotalBytes))
            refuseArchive(nativeFolder,
                          QStringLiteral("解压后的文件超过%1，一份试卷的文件不会这样大，压缩数据没有解压。")
                              .arg(sizeText(quint64(limits.maxTotalBytes))));
        const bool directory = path.endsWith(QLatin1Char('/'));
        entries.push_back({zip_uint64_t(i), path, directory, directory ? 0 : stat.size});
    }
    return entries;
}

ZipEntryHook &entryHook()
{
    static ZipEntryHook hook;
    return hook;
}

QByteArray diskName(const QString &name) { return QFile::encodeName(name); }

[[noreturn]] void raiseErrno(const QString &sentence, const QString &file, int error)
{
    raiseFileError(sentence, file, QString::fromLocal8Bit(std::strerror(error)));
}

// What one extraction makes, made through opened folders: every folder and
// file below the target folder is reached from the target's own descriptor one
// part at a time, never through a link, so that a folder swapped for a link
// meanwhile carries nothing out. What it made is noted by its place below the
// target, so that a failure takes it back the same way: files written, folders
// created, and the files it replaced (moved aside until the end).
class Unpack {
public:
    Unpack(zip_t *z, const QString &nativeFolder) : m_zip(z), m_folder(nativeFolder) {}
    ~Unpack()
    {
        if (!m_done)
            rollBack();
    }

    // Opens the target folder (a path whose links are resolved, the parts not
    // yet there as written) from "/" down, making the parts that are missing.
    void openRoot(const QString &root)
    {
        m_root = root;
        const QStringList parts = root.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        FolderHandle folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        qsizetype i = 0;
        int error = 0;
        for (; i < parts.size(); ++i) {
            FolderHandle next = reachFolderAt(folder.fd(), parts[i]);
            if (!next.isOpen()) {
                error = errno;
                break;
            }
            folder = std::move(next);
        }
        if (i < parts.size() && error != ENOENT)
            raiseErrno(QStringLiteral("无法打开文件夹%1。"), QLatin1Char('/') + parts.mid(0, i + 1).join(QLatin1Char('/')),
                       error);
        if (i < parts.size())
            m_above = FolderHandle(::dup(folder.fd()));
        for (; i < parts.size(); ++i) {
            const bool made = ::mkdirat(folder.fd(), diskName(parts[i]).constData(), 0777) == 0;
            if (!made && errno != EEXIST)
                raiseErrno(QStringLiteral("无法创建文件夹%1。"), root, errno);
            m_belowAbove.emplace_back(parts[i], made);
            FolderHandle next = reachFolderAt(folder.fd(), parts[i]);
            if (!next.isOpen())
                raiseErrno(QStringLiteral("无法创建文件夹%1。"), root, errno);
            folder = std::move(next);
        }
        m_rootHandle = std::move(folder);
    }

    // The folder at relative below the target, made where it is missing.
    // entryName names the entry in a refusal.
    FolderHandle folderFor(const QString &relative, const QString &entryName)
    {
        FolderHandle folder(::dup(m_rootHandle.fd()));
        QString walked;
        for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            walked = walked.isEmpty() ? part : walked + QLatin1Char('/') + part;
            FolderHandle next = reachFolderAt(folder.fd(), part);
            if (!next.isOpen() && errno == ENOENT) {
                if (::mkdirat(folder.fd(), diskName(part).constData(), 0777) == 0)
                    m_folders.push_back(walked);
                else if (errno != EEXIST)
                    raiseErrno(QStringLiteral("无法创建文件夹%1。"), nativeOf(walked), errno);
                next = reachFolderAt(folder.fd(), part);
            }
            if (!next.isOpen()) {
                const int error = errno;
                struct stat st;
                if (::fstatat(folder.fd(), diskName(part).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    // A link put there meanwhile must not carry files out.
                    if (S_ISLNK(st.st_mode))
                        refuseEscape(m_folder, entryName);
                    if (!S_ISDIR(st.st_mode))
                        raiseFileError(QStringLiteral("无法创建文件夹%1：同名的文件已经存在。"), nativeOf(walked));
                }
                raiseErrno(QStringLiteral("无法创建文件夹%1。"), nativeOf(walked), error);
            }
            folder = std::move(next);
        }
        return folder;
    }

    // Writes one entry into the folder at relative, at most the size it declares.
    void writeFile(const Entry &entry, const QString &relative, const QString &name, ZipOverwrite overwrite,
                   bool &written)
    {
        written = false;
        const FolderHandle folder = folderFor(relative, entry.name);
        const int at = folder.fd();
        const QString place = relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
        const QString target = nativeOf(place);
        const QByteArray file = diskName(name);
        struct stat st;
        if (::fstatat(at, file.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (overwrite == ZipOverwrite::Never)
                return;
            if (S_ISDIR(st.st_mode))
                raiseFileError(QStringLiteral("无法写入文件%1：同名的文件夹已经存在。"), target);
            // An entry named twice replaces this unpack's own file; anything
            // else that was there (a link too: the new file replaces it, never
            // its target) is kept aside until the unpack has succeeded.
            if (m_written.contains(place)) {
                ::unlinkat(at, file.constData(), 0);
                m_written.remove(place);
            } else {
                const QString aside = asideName(at, name);
                if (::renameat(at, file.constData(), at, diskName(aside).constData()) != 0)
                    raiseErrno(QStringLiteral("无法替换文件%1。"), target, errno);
                m_replaced.emplace_back(relative, aside, name);
            }
        }
        zip_file_t *source = zip_fopen_index(m_zip, entry.index, 0);
        if (!source)
            refuseArchive(m_folder, QStringLiteral("其中的文件“%1”无法读取。").arg(entry.name),
                          QString::fromLocal8Bit(zip_strerror(m_zip)));
        std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> closer(source, zip_fclose);
        if (entryHook())
            entryHook()(entry.name);
        // A new file, never one reached through a link put there meanwhile.
        const int fd = ::openat(at, file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            raiseErrno(QStringLiteral("无法写入文件%1。"), target, errno);
        m_written.insert(place);
        written = true;
        const auto failWrite = [&](int error) {
            ::close(fd);
            if (error == ENOSPC || error == EDQUOT || error == EFBIG)
                raiseFileError(QStringLiteral("无法写入文件%1：磁盘空间不足，压缩数据没有解压完，已解压的文件已经删除。"),
                               target, QString::fromLocal8Bit(std::strerror(error)));
            raiseErrno(QStringLiteral("无法写入文件%1。"), target, error);
        };
        // One byte more than declared is asked for: if it comes, the entry
        // runs past what it declares and is refused there.
        const quint64 allowed = entry.size + 1;
        quint64 got = 0;
        static thread_local char buffer[65536];
        for (;;) {
            const zip_uint64_t want = qMin<quint64>(sizeof buffer, allowed - got);
            const zip_int64_t n = want ? zip_fread(source, buffer, want) : 0;
            if (n < 0) {
                const QString why = QString::fromLocal8Bit(zip_file_strerror(source));
                ::close(fd);
                refuseArchive(m_folder, QStringLiteral("其中的文件“%1”已损坏，已解压的文件已经删除。").arg(entry.name),
                              why);
            }
            if (n == 0)
                break;
            got += quint64(n);
            if (got > entry.size) {
                ::close(fd);
                refuseArchive(m_folder,
                              QStringLiteral("其中的文件“%1”解压后比它记录的大小（%2字节）更大，数据已损坏，"
                                             "已解压的文件已经删除。")
                                  .arg(entry.name)
                                  .arg(entry.size));
            }
            for (const char *p = buffer; p < buffer + n;) {
                const ssize_t put = ::write(fd, p, size_t(buffer + n - p));
                if (put < 0) {
                    if (errno == EINTR)
                        continue;
                    failWrite(errno);
                }
                p += put;
            }
        }
        if (got < entry.size) {
            ::close(fd);
            refuseArchive(m_folder,
                          QStringLiteral("其中的文件“%1”比它记录的大小（%2字节）短，数据已损坏，已解压的文件已经删除。")
                              .arg(entry.name)
                              .arg(entry.size));
        }
        if (::close(fd) != 0)
            failWrite(errno);
        // The folder written in must still be the one at its place: one moved
        // away meanwhile (out of the target, perhaps, a link in its stead)
        // keeps nothing of this unpack.
        if (!stillAt(relative, at)) {
            ::unlinkat(at, file.constData(), 0);
            m_written.remove(place);
            refuseEscape(m_folder, entry.name);
        }
    }

    // Success: the replaced files go for good.
    void commit()
    {
        for (const auto &[relative, aside, name] : m_replaced) {
            const FolderHandle folder = reach(relative);
            if (folder.isOpen())
                ::unlinkat(folder.fd(), diskName(aside).constData(), 0);
        }
        m_done = true;
    }

private:
    QString nativeOf(const QString &relative) const
    {
        return relative.isEmpty() ? m_root : m_root + QLatin1Char('/') + relative;
    }

    // The folder at relative below the target as it is now, or none.
    FolderHandle reach(const QString &relative) const
    {
        FolderHandle folder(::dup(m_rootHandle.fd()));
        for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (!folder.isOpen())
                break;
            folder = reachFolderAt(folder.fd(), part);
        }
        return folder;
    }

    bool stillAt(const QString &relative, int held) const
    {
        const FolderHandle now = reach(relative);
        struct stat a, b;
        return now.isOpen() && ::fstat(now.fd(), &a) == 0 && ::fstat(held, &b) == 0 && a.st_dev == b.st_dev
            && a.st_ino == b.st_ino;
    }

    static QString asideName(int at, const QString &name)
    {
        for (int n = 0;; ++n) {
            const QString aside = name + QStringLiteral(".~%1").arg(n);
            struct stat st;
            if (::fstatat(at, diskName(aside).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return aside;
        }
    }

    // Takes back what was made, reached as it was made: what was moved away
    // meanwhile, or lies behind a link put in its place, is not reached and
    // not touched.
    void rollBack()
    {
        if (m_rootHandle.isOpen()) {
            for (const QString &place : std::as_const(m_written)) {
                const qsizetype slash = place.lastIndexOf(QLatin1Char('/'));
                const FolderHandle folder = reach(slash < 0 ? QString() : place.left(slash));
                if (folder.isOpen())
                    ::unlinkat(folder.fd(), diskName(place.mid(slash + 1)).constData(), 0);
            }
            for (auto it = m_replaced.rbegin(); it != m_replaced.rend(); ++it) {
                const auto &[relative, aside, name] = *it;
                const FolderHandle folder = reach(relative);
                if (folder.isOpen())
                    ::renameat(folder.fd(), diskName(aside).constData(), folder.fd(), diskName(name).constData());
            }
            for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it) {
                const qsizetype slash = it->lastIndexOf(QLatin1Char('/'));
                const FolderHandle folder = reach(slash < 0 ? QString() : it->left(slash));
                if (folder.isOpen())
                    ::unlinkat(folder.fd(), diskName(it->mid(slash + 1)).constData(), AT_REMOVEDIR);
            }
        }
        // The target's own folders that were made, deepest first.
        for (size_t depth = m_belowAbove.size(); depth > 0 && m_above.isOpen(); --depth) {
            if (!m_belowAbove[depth - 1].second)
                continue;
            FolderHandle folder(::dup(m_above.fd()));
            for (size_t i = 0; i + 1 < depth && folder.isOpen(); ++i)
                folder = reachFolderAt(folder.fd(), m_belowAbove[i].first);
            if (folder.isOpen())
                ::unlinkat(folder.fd(), diskName(m_belowAbove[depth - 1].first).constData(), AT_REMOVEDIR);
        }
    }

    zip_t *m_zip;
    QString m_folder;           // as the caller named it
    QString m_root;             // links resolved
    FolderHandle m_rootHandle;
    FolderHandle m_above; // the last folder of the target's path that was there
    std::vector<std::pair<QString, bool>> m_belowAbove; // the folders after it, outermost first; made or not
    QSet<QString> m_written;    // below the target
    std::vector<QString> m_folders; // below the target, in the order made
    std::vector<std::tuple<QString, QString, QString>> m_replaced; // folder, aside, name
    bool m_done = false;
};

} // namespace

QStringList zipEntryNames(const QByteArray &archive)
{
    ZipPtr z = openArchive(archive, QString());
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        names << (raw ? decodeName(raw).replace(QLatin1Char('\\'), QLatin1Char('/')) : QString());
    }
    return names;
}

int extractZip(const QByteArray &archive, const QString &nativeFolder, bool recreateDirs, ZipOverwrite overwrite,
               const ZipLimits &limits)
{
    ZipPtr z = openArchive(archive, nativeFolder);
    const std::vector<Entry> entries = readEntries(z.get(), archive.size(), nativeFolder, limits);

    // Every target is placed and checked before the first folder or file is
    // made: a folder already in the target that links elsewhere must carry
    // nothing out, not even an empty folder. Each is then reached through the
    // folders as they really lie (a link that stays inside is not followed
    // again, but the folder it leads to is walked to).
    const QString root = resolvedPath(nativeFolder);
    if (root.isEmpty())
        refuseEscape(nativeFolder, QString());
    struct Target {
        const Entry *entry;
        QString folder; // below the target, links resolved
        QString name;   // of the file, empty for a folder
    };
    std::vector<Target> targets;
    quint64 total = 0;
    for (const Entry &entry : entries) {
        QString relative = entry.name;
        if (!recreateDirs) {
            if (entry.directory)
                continue;
            relative = relative.section(QLatin1Char('/'), -1);
        }
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + relative);
        const QString reached = resolvedPath(entry.directory ? target : QFileInfo(target).path());
        if (!isInside(root, target) || !isInside(root, reached))
            refuseEscape(nativeFolder, entry.name);
        targets.push_back({&entry, reached.mid(root.size() + 1), entry.directory ? QString() : QFileInfo(target).fileName()});
        total += entry.size;
    }

    // The disk must hold the whole unpack and still have room for the bank.
    QString existing = root;
    while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QStorageInfo disk(existing);
    if (disk.isValid() && quint64(qMax<qint64>(0, disk.bytesAvailable())) < total + quint64(limits.keepFree))
        raiseFileError(QStringLiteral("无法把题库中的压缩数据解压到文件夹%1：磁盘空间不足，"
                                      "解压需要%2，磁盘上只剩%3，压缩数据没有解压。")
                           .arg(QStringLiteral("%1"), sizeText(total), sizeText(quint64(disk.bytesAvailable()))),
                       nativeFolder);

    Unpack unpack(z.get(), nativeFolder);
    unpack.openRoot(root);
    int written = 0;
    for (const Target &target : targets) {
        if (target.name.isEmpty()) {
            unpack.folderFor(target.folder, target.entry->name);
            continue;
        }
        bool made = false;
        unpack.writeFile(*target.entry, target.folder, target.name, overwrite, made);
        written += made ? 1 : 0;
    }
    unpack.commit();
    return written;
}

void setZipEntryHook(ZipEntryHook hook) { entryHook() = std::move(hook); }

void ZipExtractor::setZipStream(const QByteArray &archive) { m_archive = archive; }

QStringList ZipExtractor::entryNames() const { return zipEntryNames(m_archive); }

int ZipExtractor::UnZip()
{
    if (!DoAll)
        return 0;
    const QString folder = nativePath(DestDir);
    if (windowsPath(DestDir).startsWith(QLatin1String("c:"), Qt::CaseInsensitive) && !staysOnDriveC(folder))
        raiseFileError(QStringLiteral("无法把题库中的压缩数据解压到文件夹%1：这个文件夹或它所在的文件夹"
                                      "是指向C盘以外的链接，文件没有写入。"),
                       DestDir);
    return extractZip(m_archive, folder, RecreateDirs, OverwriteMode, Limits);
}

} // namespace platform
