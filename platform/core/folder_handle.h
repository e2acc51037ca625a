// Opened folders: what the programs make or remove below a folder of theirs is
// reached from that folder one part at a time, without following a link, and
// acted on through the opened folder (openat, mkdirat, unlinkat). A folder
// swapped for a link meanwhile then fails to open instead of leading elsewhere.
#pragma once

#include <QFile>
#include <QString>

#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

// Folder levels the batch runner's "del /s" walks below the folder it names.
// An archive nests its entries at most half as deep, which leaves room for the
// folders it is unpacked below.
constexpr int kMaxFolderDepth = 128;

// An open folder, closed when it goes.
class FolderHandle {
public:
    explicit FolderHandle(int fd = -1) : m_fd(fd) {}
    FolderHandle(FolderHandle &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FolderHandle &operator=(FolderHandle &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    ~FolderHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Opens the folder name of the folder at, never through a link.
inline FolderHandle openFolderAt(int at, const QString &name)
{
    return FolderHandle(
        ::openat(at, QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The same for a folder only passed through or acted in, never listed: it
// needs the right to pass through it, not to read it.
inline FolderHandle reachFolderAt(int at, const QString &name)
{
    return FolderHandle(
        ::openat(at, QFile::encodeName(name).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace platform
