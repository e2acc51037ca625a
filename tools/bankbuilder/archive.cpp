// ZIP writing with libzip. Entries are added in a fixed order with a fixed
// time stamp and compression, so the same folder gives the same bytes.
#include "tools/bankbuilder/archive.h"

#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <map>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace bankbuilder {

namespace {

// 2009-03-01 08:00:00 in the builder's time zone, which main() fixes to UTC.
time_t fixedTime()
{
    // mktime reads these fields as local time, so the result depends on the process time zone.
    // tm_year counts from 1900 and tm_mon from zero, and tm_isdst=0 stops mktime from shifting the
    // hour for daylight saving.
    std::tm t{};
    t.tm_year = 2009 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 1;
    t.tm_hour = 8;
    t.tm_isdst = 0;
    return std::mktime(&t);
}

// Reads the libzip message before zip_discard frees the archive, then drops the unfinished archive
// without writing it. A null archive gives an empty detail.
[[noreturn]] void failZip(zip_t *za, const QString &what)
{
    const QString detail = za ? QString::fromUtf8(zip_strerror(za)) : QString();
    if (za)
        zip_discard(za);
    throw std::runtime_error((what + QStringLiteral(": ") + detail).toStdString());
}

} // namespace

QByteArray zipFolders(const QStringList &folders)
{
    struct Entry {
        QByteArray path; // relative, "/"-separated, UTF-8; folders end in "/"
        QString file;
    };
    // Keying by the UTF-8 path bytes makes the entry order independent of QDirIterator's order and
    // of locale. A folder's key keeps its trailing slash, so "src/" sorts just before
    // "src/main.cpp" and never collides with a file named "src".
    std::map<QByteArray, Entry> byPath; // ordered by the bytes of the path
    bool anyFile = false;
    for (const QString &folder : folders) {
        QDir root(folder);
        if (!root.exists())
            throw std::runtime_error(("archive folder missing: " + folder).toStdString());
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QByteArray rel = root.relativeFilePath(path).toUtf8();
            if (it.fileInfo().isDir())
                rel += '/';
            else
                anyFile = true;
            byPath[rel] = Entry{rel, path};
        }
    }
    // Folders do not count here, so a tree of nothing but empty sub-folders still fails.
    if (!anyFile)
        throw std::runtime_error(("archive folders hold no file: " + folders.join(QStringLiteral(", "))).toStdString());
    std::vector<Entry> entries;
    for (const auto &[path, entry] : byPath)
        entries.push_back(entry);

    QTemporaryDir temp;
    if (!temp.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QByteArray zipPath = QFile::encodeName(temp.filePath(QStringLiteral("a.zip")));
    int error = 0;
    zip_t *za = zip_open(zipPath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        throw std::runtime_error("cannot create a ZIP archive");

    const time_t stamp = fixedTime();
    std::vector<QByteArray> contents; // libzip reads the buffers only at zip_close
    // Room for every entry is reserved up front, so push_back never reallocates while
    // zip_source_buffer holds pointers into earlier elements.
    contents.reserve(entries.size());
    for (const Entry &entry : entries) {
        zip_int64_t index;
        if (entry.path.endsWith('/')) {
            // The folder name goes to libzip without its trailing slash; the map key keeps the
            // slash only for ordering.
            index = zip_dir_add(za, entry.path.left(entry.path.size() - 1).constData(), ZIP_FL_ENC_UTF_8);
            if (index < 0)
                failZip(za, "cannot add folder " + QString::fromUtf8(entry.path));
        } else {
            QFile file(entry.file);
            if (!file.open(QIODevice::ReadOnly))
                failZip(za, "cannot read " + entry.file);
            contents.push_back(file.readAll());
            zip_source_t *source = zip_source_buffer(za, contents.back().constData(), contents.back().size(), 0);
            if (!source)
                failZip(za, "cannot add " + entry.file);
            index = zip_file_add(za, entry.path.constData(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                // When zip_file_add fails, the source still belongs to the caller, so it is freed
                // here before giving up.
                zip_source_free(source);
                failZip(za, "cannot add " + entry.file);
            }
            // Setting deflate at level 9 for each file keeps the bytes independent of libzip's
            // default method and level.
            zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        }
        // Fixed DOS attributes, one value for folders and one for files, keep the host's
        // permissions out of the archive.
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_DOS,
                                         entry.path.endsWith('/') ? 0x10u : 0x20u);
        if (zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), stamp, 0) < 0)
            failZip(za, "cannot set the time of " + QString::fromUtf8(entry.path));
    }
    if (zip_close(za) < 0)
        failZip(za, "cannot write the ZIP archive");

    // The file lives inside the QTemporaryDir, which deletes it when temp leaves scope, so it is
    // read back before returning.
    QFile result(QFile::decodeName(zipPath));
    if (!result.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read back the ZIP archive");
    return result.readAll();
}

} // namespace bankbuilder
