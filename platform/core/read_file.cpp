/*
 * Opens only regular files for reading and reads them whole up to a cap. The result tells apart
 * four cases: a missing or non-regular file, a read error with the system's words, a file over the
 * cap, and the bytes read. openRegularFile returns a blocking descriptor that the caller owns, and
 * readFileCapped closes it on every path.
 */
#include "platform/core/read_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int openRegularFile(const QString &nativePath, bool *notAFile)
{
    if (notAFile)
        *notAFile = false;
    const QByteArray name = QFile::encodeName(nativePath);
    // An empty encoded name is treated as missing, with ENOENT, so callers see the same errno as
    // for a file that is not there.
    if (name.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return -1; // missing, a link leading nowhere, no right to look
    int fd = -1;
    // The file is checked by name first, so a folder, pipe or device is never opened and opening a
    // FIFO cannot block.
    if (S_ISREG(st.st_mode)) {
        // Without waiting: a pipe put in the file's place meanwhile opens at once.
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return -1;
        // The opened descriptor is checked again, because the name may have been replaced between
        // stat and open.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        if (notAFile)
            *notAFile = true;
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

CappedRead readFileCapped(const QString &nativePath, qint64 maxBytes)
{
    CappedRead result;
    bool notAFile = false;
    const int fd = openRegularFile(nativePath, &notAFile);
    if (fd < 0) {
        // Also what is missing: there is no regular file to read.
        if (notAFile || errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
            result.outcome = CappedRead::NotAFile;
        else
            result.detail = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    constexpr qint64 chunk = 256 * 1024;
    QByteArray &data = result.data;
    // Up to maxBytes + 1 bytes are read: the one extra byte shows the file is over the cap without
    // reading all of it. With maxBytes 10, an 11-byte read ends the loop as TooLarge.
    while (data.size() <= maxBytes) {
        const qsizetype had = data.size();
        data.resize(had + qsizetype(std::min(chunk, maxBytes + 1 - had)));
        const ssize_t got = ::read(fd, data.data() + had, size_t(data.size() - had));
        // An interrupted read is retried after trimming the buffer back to what was already read.
        if (got < 0 && errno == EINTR) {
            data.resize(had);
            continue;
        }
        if (got < 0) {
            result.detail = QString::fromLocal8Bit(std::strerror(errno));
            result.data.clear();
            ::close(fd);
            return result;
        }
        // A short read trims the buffer to the bytes actually read, and a read of zero bytes is
        // the end of the file.
        data.resize(had + qsizetype(got));
        if (got == 0)
            break;
    }
    ::close(fd);
    if (data.size() > maxBytes) {
        result.outcome = CappedRead::TooLarge;
        // Nothing partial is handed back for a file over the cap.
        result.data.clear();
        return result;
    }
    // This drops the unused capacity left by the last chunk.
    data.squeeze();
    result.outcome = CappedRead::Read;
    return result;
}

} // namespace platform
