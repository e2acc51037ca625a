// The lock is flock() on a file made anew by its owner, as Qt's lock files do,
// so that either kind sees the other's. A file whose lock nobody holds was left
// by a program that ended: it is removed while held, and made again.
#include "platform/core/file_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Whether the name still leads to the open file: one removed or put in its
// place meanwhile is another file.
bool stillNamed(const QByteArray &name, int fd)
{
    struct stat named, held;
    return ::lstat(name.constData(), &named) == 0 && ::fstat(fd, &held) == 0 && named.st_dev == held.st_dev
        && named.st_ino == held.st_ino;
}

bool lockHeld(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

} // namespace

FileLock::Outcome FileLock::tryLock()
{
    if (m_fd >= 0)
        return Locked;
    m_error.clear();
    const QByteArray name = QFile::encodeName(m_path);
    const auto failed = [this] {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return Failed;
    };
    // Each round either takes the lock, finds it held, or clears a file left
    // behind; another program doing the same at that moment may cost a round.
    for (int round = 0; round < 4; ++round) {
        struct stat st;
        if (::lstat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            return NotAFile;
        // A new file only (O_EXCL does not follow a link put there meanwhile):
        // nothing that was there is ever written to.
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (!lockHeld(fd)) {
                ::close(fd); // another program took it over between the two calls
                return HeldElsewhere;
            }
            if (!stillNamed(name, fd)) {
                ::close(fd);
                continue;
            }
            // Who holds it, as Qt writes it: process, program, machine.
            const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                   + QCoreApplication::applicationName().toUtf8() + '\n'
                                   + QSysInfo::machineHostName().toUtf8() + '\n';
            if (::write(fd, owner.constData(), size_t(owner.size())) != owner.size()) {
                const int error = errno ? errno : ENOSPC;
                ::unlink(name.constData());
                ::close(fd);
                errno = error;
                return failed();
            }
            m_fd = fd;
            return Locked;
        }
        if (errno != EEXIST)
            return failed();
        // The file is there: opened without waiting and without following a
        // link, only to see whether its lock is held.
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                continue;
            if (errno == ELOOP)
                return NotAFile;
            return failed();
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return NotAFile;
        }
        if (!lockHeld(fd)) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            if (busy)
                return HeldElsewhere;
            return failed();
        }
        if (stillNamed(name, fd))
            ::unlink(name.constData());
        ::close(fd);
    }
    return HeldElsewhere;
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    const QByteArray name = QFile::encodeName(m_path);
    // Removed while still held, so that nobody takes over a file on its way out.
    if (stillNamed(name, m_fd))
        ::unlink(name.constData());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
