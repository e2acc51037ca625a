// A lock one program at a time holds on a file beside what it guards. The
// system drops it with the program that holds it, also when that program ends
// abruptly; a file left so is taken over. The file is never read: what lies at
// its name that is no regular file (a link, a pipe, a device, a folder) is
// refused at once, neither followed nor waited on.
#pragma once

#include <QString>

#include <utility>

namespace platform {

class FileLock {
public:
    enum Outcome { Locked, HeldElsewhere, NotAFile, Failed };

    explicit FileLock(QString nativePath) : m_path(std::move(nativePath)) {}
    ~FileLock() { unlock(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock without waiting. Failed leaves the system's words in
    // errorString().
    Outcome tryLock();
    // Lets the lock go and removes its file.
    void unlock();

    QString errorString() const { return m_error; }

private:
    QString m_path;
    int m_fd = -1;
    QString m_error;
};

} // namespace platform
