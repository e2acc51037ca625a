// Whole files where a student's hands may have put anything at their names.
// Reading: at most a given number of bytes is read, whatever size the file
// claims. A link to a device or a file of the proc file system reads as empty
// by its size yet never ends; a pipe keeps the program waiting in open() for a
// writer that never comes. Writing: a link at the name is replaced, never
// written through.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

struct CappedRead {
    enum Outcome { Read, NotAFile, TooLarge, Failed };
    Outcome outcome = Failed;
    QByteArray data;   // the whole file when outcome is Read
    QString detail;    // the system's own words when it failed
    bool ok() const { return outcome == Read; }
};

// Reads the regular file at nativePath (links followed) when it holds at most
// maxBytes; devices, pipes and folders are refused without being opened, and
// at most maxBytes + 1 bytes are read of anything.
CappedRead readFileCapped(const QString &nativePath, qint64 maxBytes);

// Opens the regular file at nativePath (links followed) for reading and returns
// its descriptor (close-on-exec), or -1 with errno set. What is no regular file
// (a pipe, a device, a folder, also through a link) is refused without being
// opened, and *notAFile set; one put in the file's place meanwhile is opened
// without waiting, seen, and closed again.
int openRegularFile(const QString &nativePath, bool *notAFile = nullptr);

// Writes bytes as the whole content of the file at nativePath without ever
// writing through a link: they go into a new file beside it, which then takes its
// place, so a link there is replaced and what it points to stays as it was.
// Returns the system's words when that fails (the file is then unchanged), the
// empty text on success.
QString replaceFile(const QString &nativePath, const QByteArray &bytes);

} // namespace platform
