// ZIP extraction on libzip: every entry's name is checked first, so a hostile
// archive is refused as a whole before a single file is written.
#include "platform/zip/zip_extract.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <zip.h>

#include <memory>
#include <utility>
#include <vector>
#include <sys/stat.h>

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

std::vector<Entry> readEntries(zip_t *z, const QString &nativeFolder)
{
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(z, 0);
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
        entries.push_back({zip_uint64_t(i), path, path.endsWith(QLatin1Char('/'))});
    }
    return entries;
}

bool inside(const QString &root, const QString &path)
{
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

// The real place of the deepest part of path that is already on the disk, links
// resolved; empty when that part is a link leading nowhere.
QString deepestExisting(QString path)
{
    for (;;) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            return info.canonicalFilePath();
        const QString up = info.path();
        if (up == path)
            return {};
        path = up;
    }
}

void writeEntry(zip_t *z, const Entry &entry, const QString &target, const QString &nativeFolder)
{
    zip_file_t *file = zip_fopen_index(z, entry.index, 0);
    if (!file)
        refuseArchive(nativeFolder, QStringLiteral("其中的文件“%1”无法读取。").arg(entry.name),
                      QString::fromLocal8Bit(zip_strerror(z)));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        zip_fclose(file);
        raiseFileError(QStringLiteral("无法写入文件%1。"), target, out.errorString());
    }
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            const QString why = QString::fromLocal8Bit(zip_file_strerror(file));
            zip_fclose(file);
            out.close();
            refuseArchive(nativeFolder, QStringLiteral("其中的文件“%1”已损坏。").arg(entry.name), why);
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            zip_fclose(file);
            raiseFileError(QStringLiteral("无法写入文件%1。"), target, out.errorString());
        }
    }
    zip_fclose(file);
}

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

int extractZip(const QByteArray &archive, const QString &nativeFolder, bool recreateDirs, ZipOverwrite overwrite)
{
    ZipPtr z = openArchive(archive, nativeFolder);
    const std::vector<Entry> entries = readEntries(z.get(), nativeFolder);

    if (!QDir().mkpath(nativeFolder))
        raiseFileError(QStringLiteral("无法创建文件夹%1。"), nativeFolder);
    const QString root = QFileInfo(nativeFolder).canonicalFilePath();

    // Every target is placed and checked before the first folder or file is
    // made: a folder already in the target that links elsewhere must carry
    // nothing out, not even an empty folder.
    std::vector<std::pair<const Entry *, QString>> targets;
    for (const Entry &entry : entries) {
        QString relative = entry.name;
        if (!recreateDirs) {
            if (entry.directory)
                continue;
            relative = relative.section(QLatin1Char('/'), -1);
        }
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + relative);
        const QString reached = deepestExisting(entry.directory ? target : QFileInfo(target).path());
        if (!inside(root, target) || !inside(root, reached))
            refuseEscape(nativeFolder, entry.name);
        targets.emplace_back(&entry, target);
    }

    int written = 0;
    for (const auto &[entryPointer, target] : targets) {
        const Entry &entry = *entryPointer;
        if (entry.directory) {
            if (!QDir().mkpath(target))
                raiseFileError(QStringLiteral("无法创建文件夹%1。"), target);
            continue;
        }
        const QString parent = QFileInfo(target).path();
        if (!QDir().mkpath(parent))
            raiseFileError(QStringLiteral("无法创建文件夹%1。"), parent);
        // A folder inside the target that is a link to elsewhere must not carry files out.
        if (!inside(root, QFileInfo(parent).canonicalFilePath()))
            refuseEscape(nativeFolder, entry.name);
        const QFileInfo existing(target);
        if (existing.isSymLink() || existing.exists()) {
            if (overwrite == ZipOverwrite::Never)
                continue;
            if (existing.isDir() && !existing.isSymLink())
                raiseFileError(QStringLiteral("无法写入文件%1：同名的文件夹已经存在。"), target);
            QFile::remove(target); // also an existing link: the new file replaces it, not its target
        }
        writeEntry(z.get(), entry, target, nativeFolder);
        ++written;
    }
    return written;
}

void ZipExtractor::setZipStream(const QByteArray &archive) { m_archive = archive; }

QStringList ZipExtractor::entryNames() const { return zipEntryNames(m_archive); }

int ZipExtractor::UnZip()
{
    if (!DoAll)
        return 0;
    return extractZip(m_archive, nativePath(DestDir), RecreateDirs, OverwriteMode);
}

} // namespace platform
