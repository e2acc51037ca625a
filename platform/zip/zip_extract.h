// Unpacks ZIP archives held in memory into a folder: the operation papers keep
// their starting files and answer files as archives in the question bank. Entries
// that would land outside the target folder are refused before anything is written.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {

enum class ZipOverwrite { Never, Always };

// The names of an archive's entries, decoded (UTF-8 when flagged or valid,
// otherwise the system code page GBK, and CP437 when that fails), with "/" as the
// separator. Raises platform::Error when the data is no readable archive.
QStringList zipEntryNames(const QByteArray &archive);

// Extracts every entry into nativeFolder (a native path, created when missing).
// recreateDirs keeps the archive's sub-folders, otherwise files land flat in the
// folder; ZipOverwrite::Always replaces existing files, Never keeps them.
// Raises platform::Error, writing nothing, when an entry is absolute, has a drive
// letter, climbs out with "..", or is a symbolic link; and on damaged data.
// Returns the number of files written.
int extractZip(const QByteArray &archive, const QString &nativeFolder, bool recreateDirs = true,
               ZipOverwrite overwrite = ZipOverwrite::Always);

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

    // Returns the number of files written.
    int UnZip();

private:
    QByteArray m_archive;
};

} // namespace platform
