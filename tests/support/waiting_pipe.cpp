/*
 * Makes a FIFO at the path and starts a guard thread. Once patienceMs has passed, the thread opens
 * the FIFO's write end every 10 ms until destruction, which releases any reader blocked in open().
 * The destructor joins the thread before removing the FIFO, so the thread never opens a removed
 * path.
 */
#include "tests/support/waiting_pipe.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

WaitingPipe::WaitingPipe(const QString &path, int patienceMs) : m_path(path)
{
    const QByteArray native = QFile::encodeName(path);
    // mkfifo fails when the path already exists. Then no thread starts, and the destructor leaves
    // that path alone.
    m_made = ::mkfifo(native.constData(), 0600) == 0;
    if (!m_made)
        return;
    m_guard = std::thread([this, native, patienceMs] {
        const auto start = std::chrono::steady_clock::now();
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(patienceMs))
                continue;
            // Opening to write without waiting succeeds only while a reader
            // has the pipe open.
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_waitedOn = true;
                ::close(fd);
            }
        }
    });
}

WaitingPipe::~WaitingPipe()
{
    m_stop = true;
    if (m_guard.joinable())
        m_guard.join();
    if (m_made)
        QFile::remove(m_path);
}

} // namespace testing_support
