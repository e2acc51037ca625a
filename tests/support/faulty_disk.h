// A disk that fails on request, for tests, as SQLite's own I/O-error tests use
// one: an SQLite file system that passes everything to the real one and, when
// told, fails the Nth write (a write, a sync or a truncation of any database or
// journal file) once or from then on, as a failing disk or as a full one. It
// also times the write lock of the bank files: how long the thread that made
// it held a bank's write lock, from taking it to letting it go; and it counts
// the pauses of a connection that waits for another one's lock.
// While it lives it is the default file system of every connection opened.
#pragma once

#include <QtGlobal>

namespace testing_support {

class FaultyDisk {
public:
    enum class Fault {
        IoError, // "disk I/O error": writes, syncs and truncations count
        Full,    // "database or disk is full": only writes count and fail
    };

    FaultyDisk();  // becomes the default file system; healthy until told otherwise
    ~FaultyDisk(); // the previous default again

    FaultyDisk(const FaultyDisk &) = delete;
    FaultyDisk &operator=(const FaultyDisk &) = delete;

    // Counting from now, write number n (1-based) fails; when persistent,
    // every write after it fails too.
    void failWrite(int n, Fault fault = Fault::IoError, bool persistent = false);
    // Every write from now on fails.
    void failAllWrites(Fault fault) { failWrite(1, fault, true); }
    // No more faults.
    void heal();

    bool faultHit() const; // a write failed since the last failWrite()
    int writes() const;    // writes counted since the last failWrite()

    // The write locks that the making thread took on a bank file since the
    // last resetWriteLocks(): how many, and the longest hold in microseconds.
    // Other threads' locks (another program's stand-in) do not count.
    void resetWriteLocks();
    int writeLockHolds() const;
    qint64 longestWriteLockHold() const;

    // How many times a connection of any thread paused in its wait for another
    // connection's lock (its busy timeout's sleeps) since the disk was made:
    // once it is above zero, a writer is known to be waiting.
    int lockWaits() const;
};

} // namespace testing_support
