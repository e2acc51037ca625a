// A named pipe nobody writes to: whatever opens it to read waits in open() for
// ever. The guard lets such a reader go after its patience has run out (it
// opens the pipe to write and closes it at once, so the reader reads an empty
// file), so that a test of code that opens the pipe fails on its time instead
// of hanging, and says whether anything waited there.
#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace testing_support {

class WaitingPipe {
public:
    // Makes the pipe at path (its folder must exist).
    explicit WaitingPipe(const QString &path, int patienceMs = 2000);
    ~WaitingPipe();
    WaitingPipe(const WaitingPipe &) = delete;
    WaitingPipe &operator=(const WaitingPipe &) = delete;

    QString path() const { return m_path; }
    bool made() const { return m_made; }
    // Something opened the pipe to read and was let go.
    bool waitedOn() const { return m_waitedOn; }

private:
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waitedOn{false};
    std::thread m_guard;
};

} // namespace testing_support
