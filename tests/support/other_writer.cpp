// The other writer: one thread, one connection that waits up to 30 s for the
// bank, one short transaction per write. Its busy handler polls every
// millisecond and adds up the time it waited, apart from the write's own work.
#include "tests/support/other_writer.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testing_support {

// Shared between the owner and the writing thread. The mutex guards every field the owner reads,
// while waited is touched only on the writing thread.
struct OtherWriter::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool stopping = false;
    int writes = 0;
    qint64 longest = 0;
    qint64 longestWait = 0;
    qint64 waited = 0; // of the write under way, written by the busy handler
    QString error;
    std::thread thread;
};

namespace {

// Waits a millisecond for another connection's lock, up to 30 s in all.
int waitForTheBank(void *state, int tries)
{
    // tries starts from 0 for each lock. After 30000 tries of at least a millisecond each,
    // returning 0 makes the write fail as busy.
    if (tries >= 30000)
        return 0;
    const auto from = std::chrono::steady_clock::now();
    // The sleep is timed rather than assumed, so waited adds up the real pauses.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    static_cast<OtherWriter::State *>(state)->waited
        += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - from).count();
    return 1;
}

} // namespace

OtherWriter::OtherWriter(const QString &bankFile, int intervalMs) : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    // The file name is captured as a UTF-8 copy. s stays valid because State lives on the heap
    // until the destructor has joined the thread.
    s.thread = std::thread([&s, file = bankFile.toUtf8(), intervalMs] {
        sqlite3 *db = nullptr;
        bool first = true;
        // Only the first failure is kept.
        auto fail = [&s](const QString &why) {
            std::lock_guard lock(s.mutex);
            if (s.error.isEmpty())
                s.error = why;
        };
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot open the bank"));
        else
            sqlite3_busy_handler(db, waitForTheBank, &s);
        if (db && sqlite3_exec(db, "create table if not exists other_program(n integer)", nullptr, nullptr, nullptr)
                      != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(db)));
        for (;;) {
            // waited is reset for each round, since the busy handler only adds to it.
            s.waited = 0;
            const auto asked = std::chrono::steady_clock::now();
            char *message = nullptr;
            // "begin immediate" asks for the write lock at once, so any wait for another
            // connection happens before the insert.
            if (db && sqlite3_exec(db, "begin immediate; insert into other_program values(1); commit", nullptr,
                                   nullptr, &message)
                          != SQLITE_OK) {
                fail(QString::fromUtf8(message ? message : "write failed"));
                // Rolls back whatever the failure left open, so the next round starts outside a
                // transaction.
                sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
            }
            sqlite3_free(message);
            const qint64 took = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - asked)
                                    .count();
            std::unique_lock lock(s.mutex);
            // The first round only releases the constructor, even if it failed, and is not
            // counted.
            if (first) {
                first = false;
                s.started = true;
                s.changed.notify_all();
            } else {
                ++s.writes;
                s.longest = std::max(s.longest, took);
                s.longestWait = std::max(s.longestWait, s.waited);
            }
            // Waits intervalMs after each write, counted from the write's end. stop() wakes the
            // wait early, and the predicate ends the loop once stopping is set.
            if (s.changed.wait_for(lock, std::chrono::milliseconds(intervalMs), [&s] { return s.stopping; }))
                break;
        }
        sqlite3_close_v2(db);
    });
    // Blocks until the thread's first round is over.
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&s] { return s.started; });
}

OtherWriter::~OtherWriter() { stop(); }

void OtherWriter::stop()
{
    {
        // Setting the flag under the mutex keeps the thread from missing the wake-up between its
        // check and its wait.
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    // A second call, such as the destructor's after stop(), finds the thread already joined and
    // does nothing.
    if (m_state->thread.joinable())
        m_state->thread.join();
}

int OtherWriter::writes() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->writes;
}

qint64 OtherWriter::longestWrite() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->longest;
}

qint64 OtherWriter::longestWait() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->longestWait;
}

QString OtherWriter::error() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->error;
}

} // namespace testing_support
