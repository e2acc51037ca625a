// Whole files read within a cap and written in place without following a
// link, whatever may lie at their names.
#include "platform/core/whole_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
    if (name.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return -1; // missing, a link leading nowhere, no right to look
    int fd = -1;
    if (S_ISREG(st.st_mode)) {
        // Without waiting: a pipe put in the file's place meanwhile opens at once.
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return -1;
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
    while (data.size() <= maxBytes) {
        const qsizetype had = data.size();
        data.resize(had + qsizetype(std::min(chunk, maxBytes + 1 - had)));
        const ssize_t got = ::read(fd, data.data() + had, size_t(data.size() - had));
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
        data.resize(had + qsizetype(got));
        if (got == 0)
            break;
    }
    ::close(fd);
    if (data.size() > maxBytes) {
        result.outcome = CappedRead::TooLarge;
        result.data.clear();
        return result;
    }
    data.squeeze();
    result.outcome = CappedRead::Read;
    return result;
}

QString replaceFile(const QString &nativePath, const QByteArray &bytes)
{
    const QFileInfo target(nativePath);
    // mkstemp makes a file that was not there (O_EXCL): it never opens a link.
    QByteArray temporary =
        QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()) + ".XXXXXX";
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
    const QByteArray name = QFile::encodeName(target.absoluteFilePath());
    const int error = writeError ? writeError
                    : closeError ? closeError
                    : ::rename(temporary.constData(), name.constData()) == 0 ? 0
                                                                            : errno;
    if (!error)
        return QString();
    ::unlink(temporary.constData());
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace platform
