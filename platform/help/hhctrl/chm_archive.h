// A compiled help file (.chm) as the help control reads it: its entries by path,
// the title, default topic and contents file named in its #SYSTEM record, and the
// contents tree parsed from the .hhc sitemap. chmlib is called only by the reader
// process (reader_process.h); what comes back is checked and bounded here. No
// widgets here.
#pragma once

#include "platform/help/hhctrl/reader_process.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace hhctrl {

struct ContentsEntry {
    QString name;
    QString local; // path inside the file, "/..." (empty for a heading)
    QList<ContentsEntry> children;
};

// What the #SYSTEM record names ("/..." paths; empty where it names nothing).
struct SystemInfo {
    QString contentsFile;
    QString defaultTopic;
    QString title;
};

// What a contents tree may hold: deeper lists are kept at the deepest level,
// entries past the count are left out.
constexpr int kMaxContentsDepth = 32;
constexpr int kMaxContentsEntries = 20000;
constexpr int kMaxNameLength = 1024;

class ChmArchive {
public:
    ChmArchive() = default;
    ChmArchive(const ChmArchive &) = delete;
    ChmArchive &operator=(const ChmArchive &) = delete;

    // false when the file cannot be opened: errorString() says why (one Chinese
    // sentence). The contents are read at once.
    bool open(const QString &file);
    void close();
    // Open and its reader sound: a reader that failed on a later read closes it.
    bool isOpen() const { return m_open; }
    QString fileName() const { return m_fileName; }
    // The file on disk is no longer the one opened (rewritten or replaced
    // since): what was read of it, the listing above all, no longer holds.
    bool changedOnDisk() const;
    QString errorString() const { return m_error; }
    // The last failure was the reader's not starting, not the file: the file
    // itself may be sound.
    bool readerUnavailable() const { return m_readerUnavailable; }

    // path with or without the leading "/", letter case aside as the file's own
    // lookup does; false when the file has no such entry.
    bool contains(const QString &path) const;
    // The entry's bytes; empty when it is missing or cannot be read (errorString()).
    // A reader that has ended is replaced by one that opens the file again; one
    // that fails on the entry again gives the file up, until it is opened anew.
    QByteArray read(const QString &path);
    QStringList files() const;

    QString title() const { return m_system.title; }
    QString defaultTopic() const { return m_system.defaultTopic; } // "/..."
    QList<ContentsEntry> contents() const { return m_contents; }


    // The entries of a sitemap (.hhc) text, nested as its lists are, within the
    // bounds above.
    static QList<ContentsEntry> parseSitemap(const QString &html);
    // The records of a #SYSTEM entry.
    static SystemInfo parseSystem(const QByteArray &system);

private:
    bool refuse(const QString &reason, bool readerUnavailable = false);
    bool readWhole(const QString &path, QByteArray *data);
    ReaderReply readEntry(const QString &path);

    ReaderProcess &m_reader = ReaderProcess::shared();
    bool m_open = false;
    QString m_fileName;
    QDateTime m_modified; // of the file when it was opened
    qint64 m_size = -1;
    QString m_error;
    bool m_readerUnavailable = false;
    QStringList m_entries;
    QSet<QString> m_lookup; // lower case
    SystemInfo m_system;
    QList<ContentsEntry> m_contents;
};

QString decodeText(const QByteArray &bytes);
// A path inside the help file in its own form: "/" first, forward slashes.
QString entryPath(const QString &path);

} // namespace hhctrl
