// Unpacks ZIP archives held in memory into a folder: the operation papers keep
// their starting files and answer files as archives in the question bank. Entries
// that would land outside the target folder, and archives that would unpack to
// more than a paper's files ever are, are refused before anything is written; an
// unpack that fails on the way takes back what it wrote.
#pragma once

#include "platform/core/folder_handle.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

enum class ZipOverwrite { Never, Always };

// What one archive may unpack to. A paper's starting or answer files are a few
// small projects: far below these.
struct ZipLimits {
    qint64 maxTotalBytes = qint64(128) << 20; // all entries together, as the archive declares them
    qint64 maxEntries = 4096;
    qint64 keepFree = qint64(4) << 20; // left free on the disk after the unpack: the bank still writes there
    // Folders an entry may lie in, one inside the other: whatever is unpacked
    // must be walked again when the folder is emptied, and the answer files
    // go one folder below the candidate folder.
    int maxDepth = kMaxFolderDepth / 2;
};

// The names of an archive's entries, decoded (UTF-8 when flagged or valid,
// otherwise the system code page GBK, and CP437 when that fails), with "/" as the
// separator. Raises platform::Error when the data is no readable archive.
QStringList zipEntryNames(const QByteArray &archive);

// Extracts every entry into nativeFolder (a native path, created when missing).
// recreateDirs keeps the archive's sub-folders, otherwise files land flat in the
// folder; ZipOverwrite::Always replaces existing files, Never keeps them.
// Raises platform::Error, writing nothing, when an entry is absolute, has a drive
// letter, climbs out with "..", is a symbolic link, is encrypted or compressed in
// a way not supported, or lies deeper than limits allow; when the archive
// declares more than limits allow or more than the disk holds, or its entries
// share their data. Folders and files are made through the opened target
// folder, never through a link, also one put in a folder's place meanwhile. On damaged data, on an
// entry that unpacks to more than it declares and on a failed write it raises
// too, after removing every file and folder it made and putting back the files
// it replaced. Returns the number of files written.
int extractZip(const QByteArray &archive, const QString &nativeFolder, bool recreateDirs = true,
               ZipOverwrite overwrite = ZipOverwrite::Always, const ZipLimits &limits = ZipLimits());

// Test hook: runs before each file is made, once its folder is open, with the
// entry's name; a test acts there as another program might at that moment.
using ZipEntryHook = std::function<void(const QString &entryName)>;
void setZipEntryHook(ZipEntryHook hook);

// The extractor component of a form: an archive from memory and the settings
// each extraction sets before it runs.
class ZipExtractor : public QObject {
    Q_OBJECT
public:
    explicit ZipExtractor(QObject *parent = nullptr) : QObject(parent) {}

    // Takes the archive. It is read when it is unpacked, so that a broken one is
    // reported with the folder it was meant for.
    void setZipStream(const QByteArray &archive);
    QStringList entryNames() const; // raises on a broken archive

    bool DoAll = false;        // extract every entry; nothing is extracted otherwise
    bool RecreateDirs = false; // keep the archive's sub-folders
    ZipOverwrite OverwriteMode = ZipOverwrite::Never;
    QString DestDir;           // Windows-form folder
    ZipLimits Limits;

    // Returns the number of files written. A folder on drive C that is, or lies
    // in, a link leading off drive C is refused before anything is made.
    int UnZip();

private:
    QByteArray m_archive;
};

} // namespace platform
