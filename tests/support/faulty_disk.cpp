// The failing disk: an SQLite file-system shim over the default one. Each file
// it opens carries the real file right behind its own header; every method
// passes through, and the counted ones may fail instead.
#include "tests/support/faulty_disk.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace testing_support {

namespace {

// Holds the shim's settings and counts as one global, shared by the file methods and the public
// calls. Each FaultyDisk constructor resets it.
struct State {
    // The default file system found when the disk was made; calls are passed on to it.
    sqlite3_vfs *real = nullptr;
    sqlite3_vfs vfs{};
    bool armed = false;
    FaultyDisk::Fault fault = FaultyDisk::Fault::IoError;
    bool persistent = false;
    // The 1-based number of the counted call that fails. count is raised before it is compared
    // with this.
    int failAt = 0;
    int count = 0;
    bool hit = false;
    std::thread::id watched; // the thread whose write locks are timed
    // The write-lock holds that have ended since resetWriteLocks().
    int holds = 0;
    qint64 longestHold = 0; // microseconds
};

// Written by whichever thread waits for a lock.
std::atomic<int> waits{0};

State state;

// One open file. base must stay the first member, because SQLite hands the shim a pointer to it
// and own() casts that pointer back to the File.
struct File {
    sqlite3_file base;
    sqlite3_file *real; // right behind this header, in the same allocation
    bool bank = false;  // a main database file, whose write lock is timed
    // The highest lock this file holds, as told to xLock and xUnlock, used to see when the write
    // lock begins and ends.
    int level = SQLITE_LOCK_NONE;
    bool timed = false; // its write lock was taken by the watched thread
    std::chrono::steady_clock::time_point since;
};

File *own(sqlite3_file *file) { return reinterpret_cast<File *>(file); }

sqlite3_file *real(sqlite3_file *file) { return reinterpret_cast<File *>(file)->real; }

// Whether this write (of the counted kind) fails.
bool fails(bool isWrite)
{
    // Nothing is counted while the disk is disarmed, and a Full fault neither counts nor fails
    // syncs and truncations. With failAt 3, the third counted call fails; when persistent, the
    // fourth and later calls fail too, while count keeps rising. failAt 0 never fails unless
    // persistent, and then every call fails.
    if (!state.armed || (state.fault == FaultyDisk::Fault::Full && !isWrite))
        return false;
    ++state.count;
    if (state.count == state.failAt || (state.persistent && state.count > state.failAt)) {
        state.hit = true;
        return true;
    }
    return false;
}

int failure(int ioCode)
{
    // A full disk answers SQLITE_FULL whatever the call; otherwise the call gets its own extended
    // I/O error code.
    return state.fault == FaultyDisk::Fault::Full ? SQLITE_FULL : ioCode;
}

int xClose(sqlite3_file *f)
{
    // The real file is closed only if it was opened with methods. Clearing the shim's methods
    // marks it closed.
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    // Reads are neither counted nor failed.
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int xWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    if (fails(true))
        return failure(SQLITE_IOERR_WRITE);
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    if (fails(false))
        return failure(SQLITE_IOERR_TRUNCATE);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file *f, int flags)
{
    if (fails(false))
        return failure(SQLITE_IOERR_FSYNC);
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); }
// The write lock is the reserved lock and those above it: from taking it to
// falling below it again.
int xLock(sqlite3_file *f, int lock)
{
    const int rc = real(f)->pMethods->xLock(real(f), lock);
    File *file = own(f);
    // The clock starts only when the file rises to the reserved lock or above from below it. A
    // later rise to pending or exclusive finds level already at reserved and keeps the start time.
    // timed stays false for other threads, so their holds are not counted at unlock.
    if (rc == SQLITE_OK && file->bank && lock >= SQLITE_LOCK_RESERVED && file->level < SQLITE_LOCK_RESERVED) {
        file->timed = std::this_thread::get_id() == state.watched;
        file->since = std::chrono::steady_clock::now();
    }
    // level changes only when the real lock succeeds, and only upward here.
    if (rc == SQLITE_OK && lock > file->level)
        file->level = lock;
    return rc;
}
int xUnlock(sqlite3_file *f, int lock)
{
    File *file = own(f);
    // A hold ends when the lock falls below reserved. For example, reserved at t0, exclusive at t1
    // and back to shared at t2 count as one hold of t2 - t0.
    if (file->bank && lock < SQLITE_LOCK_RESERVED && file->level >= SQLITE_LOCK_RESERVED && file->timed) {
        const auto held = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now()
                                                                                - file->since);
        ++state.holds;
        state.longestHold = std::max<qint64>(state.longestHold, held.count());
        file->timed = false;
    }
    // level is lowered before the real unlock, whatever that call returns.
    if (lock < file->level)
        file->level = lock;
    return real(f)->pMethods->xUnlock(real(f), lock);
}
int xCheckReservedLock(sqlite3_file *f, int *out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file *f, int page, int size, int extend, void volatile **out)
{
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file *f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *page)
{
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

// Version 3, so the shared-memory and memory-mapping methods are passed through too. The order
// must follow the fields of sqlite3_io_methods.
const sqlite3_io_methods methods = {
    3,           xClose,     xRead,       xWrite,    xTruncate, xSync,     xFileSize,
    xLock,       xUnlock,    xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
    xShmMap,     xShmLock,   xShmBarrier, xShmUnmap, xFetch,    xUnfetch,
};

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    // SQLite gives each file szOsFile bytes: sizeof(File) plus the real system's size, as set in
    // the constructor. The File is built at the start of that space, and the real file's storage
    // follows it.
    File *opened = new (file) File();
    opened->real = reinterpret_cast<sqlite3_file *>(opened + 1);
    opened->bank = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    // The real part is zeroed before the real xOpen fills it.
    std::memset(opened->real, 0, size_t(state.real->szOsFile));
    const int rc = state.real->xOpen(state.real, name, opened->real, flags, outFlags);
    // A file the real system did not open has no methods: SQLite closes nothing.
    file->pMethods = opened->real->pMethods ? &methods : nullptr;
    return rc;
}
// Calls on names rather than on open files go straight to the real system and are neither counted
// nor failed.
int xDelete(sqlite3_vfs *, const char *name, int syncDir) { return state.real->xDelete(state.real, name, syncDir); }
int xAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return state.real->xAccess(state.real, name, flags, out);
}
int xFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return state.real->xFullPathname(state.real, name, size, out);
}
void *xDlOpen(sqlite3_vfs *, const char *name) { return state.real->xDlOpen(state.real, name); }
void xDlError(sqlite3_vfs *, int size, char *out) { state.real->xDlError(state.real, size, out); }
void (*xDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return state.real->xDlSym(state.real, handle, symbol);
}
void xDlClose(sqlite3_vfs *, void *handle) { state.real->xDlClose(state.real, handle); }
int xRandomness(sqlite3_vfs *, int size, char *out) { return state.real->xRandomness(state.real, size, out); }
// A connection's busy timeout pauses here between its tries for the lock.
int xSleep(sqlite3_vfs *, int microseconds)
{
    // waits is atomic because a connection on any thread may sleep here.
    ++waits;
    return state.real->xSleep(state.real, microseconds);
}
int xCurrentTime(sqlite3_vfs *, double *out) { return state.real->xCurrentTime(state.real, out); }
int xGetLastError(sqlite3_vfs *, int size, char *out) { return state.real->xGetLastError(state.real, size, out); }
int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return state.real->xCurrentTimeInt64(state.real, out);
}

} // namespace

FaultyDisk::FaultyDisk()
{
    // Initialising first ensures the default file system exists to be found. Reassigning state
    // clears the counts and settings of any earlier disk, and the making thread becomes the
    // watched one.
    sqlite3_initialize();
    state = State();
    waits = 0;
    state.real = sqlite3_vfs_find(nullptr);
    state.watched = std::this_thread::get_id();
    sqlite3_vfs &vfs = state.vfs;
    // Version 2 reaches xCurrentTimeInt64; the version 3 system-call members stay null.
    vfs.iVersion = 2;
    // Room for the File header followed by the real file, as xOpen lays them out.
    vfs.szOsFile = int(sizeof(File)) + state.real->szOsFile;
    vfs.mxPathname = state.real->mxPathname;
    vfs.zName = "oravik-faulty-disk";
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    vfs.xAccess = xAccess;
    vfs.xFullPathname = xFullPathname;
    vfs.xDlOpen = xDlOpen;
    vfs.xDlError = xDlError;
    vfs.xDlSym = xDlSym;
    vfs.xDlClose = xDlClose;
    vfs.xRandomness = xRandomness;
    vfs.xSleep = xSleep;
    vfs.xCurrentTime = xCurrentTime;
    vfs.xGetLastError = xGetLastError;
    vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The 1 makes this the default for connections opened from now on.
    sqlite3_vfs_register(&vfs, 1);
}

FaultyDisk::~FaultyDisk()
{
    // The real system is made the default again before this one is unregistered.
    sqlite3_vfs_register(state.real, 1);
    sqlite3_vfs_unregister(&state.vfs);
    state.armed = false;
}

void FaultyDisk::failWrite(int n, Fault fault, bool persistent)
{
    // Arming resets count and hit, so writes() and faultHit() describe only this request.
    state.armed = true;
    state.fault = fault;
    state.persistent = persistent;
    state.failAt = n;
    state.count = 0;
    state.hit = false;
}

// count and hit keep their last values.
void FaultyDisk::heal() { state.armed = false; }

bool FaultyDisk::faultHit() const { return state.hit; }

int FaultyDisk::writes() const { return state.count; }

// lockWaits() is left alone; it counts from construction.
void FaultyDisk::resetWriteLocks()
{
    state.holds = 0;
    state.longestHold = 0;
}

int FaultyDisk::writeLockHolds() const { return state.holds; }

qint64 FaultyDisk::longestWriteLockHold() const { return state.longestHold; }

int FaultyDisk::lockWaits() const { return waits; }

} // namespace testing_support
