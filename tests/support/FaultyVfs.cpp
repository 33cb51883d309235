/*
 * Puts a file system in front of SQLite's default one and hands its calls on, except for writes it
 * is told to refuse. SQLite reaches the functions here through two tables that the constructor
 * fills, and they find their settings and counters in gState, which exists from the constructor to
 * the destructor. Opening a file places the real handle behind ours, and later file calls go to it
 * through realOf. failWrite and fillDiskAfter set a fault that fileWrite checks on each write;
 * both restart the counters.
 */
#include "support/FaultyVfs.h"

#include <sqlite3.h>

#include <cassert>
#include <string_view>

namespace mbtest {
namespace {

constexpr const char* kName = "mirabook-faulty";

// SQLite and the open files keep pointers to vfs and methods, so the object must stay at one
// address until it is unregistered and the files are closed.
struct State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
    long writes = 0;
    long failures = 0;
    long transactions = 0;
    // Number of the write to refuse, counted from 1; 0 refuses none.
    long failAt = 0;
    std::int64_t bytesLeft = -1;  // -1: no limit
};
State* gState = nullptr;

// Our file handle, with the real one's storage right behind it.
struct File {
    // Must stay the first member: SQLite knows the handle by this address, and realOf casts it
    // back to File.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

int fileClose(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int fileRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xRead(realOf(f), out, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    State& s = *gState;
    ++s.writes;
    // The count includes this write, so with failAt 3 the first two pass, the third is refused and
    // the fourth passes again.
    if (s.failAt != 0 && s.writes == s.failAt) {
        ++s.failures;
        return SQLITE_IOERR_WRITE;
    }
    if (s.bytesLeft >= 0) {
        // With 5000 bytes left, a write of 4096 passes and leaves 904; the next 4096 is refused
        // whole, and the zero set here makes later non-empty writes fail too, even small ones that
        // would have fitted in 904.
        if (amount > s.bytesLeft) {
            s.bytesLeft = 0;
            ++s.failures;
            return SQLITE_FULL;
        }
        s.bytesLeft -= amount;
    }
    return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int fileSync(sqlite3_file* f, int flags) {
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int fileLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int fileUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int fileCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int fileDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // SQLite allots szOsFile bytes for a handle, which the constructor sizes for a File plus the
    // real handle, so the real one starts right after ours.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Cleared before the open, so that a real open that fails without setting methods still reads
    // as null below.
    file->real->pMethods = nullptr;
    const int rc = gState->real->xOpen(gState->real, name, file->real, flags, outFlags);
    // SQLite closes a handle whose methods are set, even after a failed open.
    file->base.pMethods = file->real->pMethods ? &gState->methods : nullptr;
    return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    const std::string_view file(name ? name : "");
    constexpr std::string_view kJournal = "-journal";
    // "book.db-journal" counts as one ended transaction. The count goes up before the delete is
    // tried, whatever its result.
    if (file.size() > kJournal.size() && file.substr(file.size() - kJournal.size()) == kJournal)
        ++gState->transactions;
    return gState->real->xDelete(gState->real, name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return gState->real->xAccess(gState->real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return gState->real->xFullPathname(gState->real, name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) {
    return gState->real->xDlOpen(gState->real, name);
}
void vfsDlError(sqlite3_vfs*, int size, char* out) {
    gState->real->xDlError(gState->real, size, out);
}
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return gState->real->xDlSym(gState->real, handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) {
    gState->real->xDlClose(gState->real, handle);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
    return gState->real->xRandomness(gState->real, size, out);
}
int vfsSleep(sqlite3_vfs*, int microseconds) {
    return gState->real->xSleep(gState->real, microseconds);
}
int vfsCurrentTime(sqlite3_vfs*, double* out) {
    return gState->real->xCurrentTime(gState->real, out);
}
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
    return gState->real->xGetLastError(gState->real, size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return gState->real->xCurrentTimeInt64(gState->real, out);
}

}  // namespace

FaultyVfs::FaultyVfs() {
    // The callbacks know their state through gState alone, so a second object would take over the
    // first one's.
    assert(!gState);
    sqlite3_initialize();
    gState = new State;
    State& s = *gState;
    // Looked up before our own is registered as the default; afterwards this would find ourselves
    // and each call would recurse.
    s.real = sqlite3_vfs_find(nullptr);
    // Version 1 files: no shared memory and no memory mapping, so every
    // write of the rollback-journal store goes through fileWrite.
    s.methods.iVersion = 1;
    s.methods.xClose = fileClose;
    s.methods.xRead = fileRead;
    s.methods.xWrite = fileWrite;
    s.methods.xTruncate = fileTruncate;
    s.methods.xSync = fileSync;
    s.methods.xFileSize = fileSize;
    s.methods.xLock = fileLock;
    s.methods.xUnlock = fileUnlock;
    s.methods.xCheckReservedLock = fileCheckReservedLock;
    s.methods.xFileControl = fileControl;
    s.methods.xSectorSize = fileSectorSize;
    s.methods.xDeviceCharacteristics = fileDeviceCharacteristics;
    // SQLite uses xCurrentTimeInt64 only from version 2 on.
    s.vfs.iVersion = 2;
    s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
    s.vfs.mxPathname = s.real->mxPathname;
    s.vfs.zName = kName;
    s.vfs.xOpen = vfsOpen;
    s.vfs.xDelete = vfsDelete;
    s.vfs.xAccess = vfsAccess;
    s.vfs.xFullPathname = vfsFullPathname;
    s.vfs.xDlOpen = vfsDlOpen;
    s.vfs.xDlError = vfsDlError;
    s.vfs.xDlSym = vfsDlSym;
    s.vfs.xDlClose = vfsDlClose;
    s.vfs.xRandomness = vfsRandomness;
    s.vfs.xSleep = vfsSleep;
    s.vfs.xCurrentTime = vfsCurrentTime;
    s.vfs.xGetLastError = vfsGetLastError;
    s.vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    sqlite3_vfs_register(&s.vfs, 1);
}

FaultyVfs::~FaultyVfs() {
    // Unregistering comes before the delete, since SQLite's list still points into the state until
    // then.
    sqlite3_vfs_unregister(&gState->vfs);
    delete gState;
    gState = nullptr;
}

void FaultyVfs::failWrite(long n) {
    // Heals first, so that n counts from zero writes and an earlier disk limit is gone; healing
    // afterwards would wipe the new fault.
    heal();
    gState->failAt = n;
}

void FaultyVfs::fillDiskAfter(std::int64_t bytes) {
    heal();
    // 0 refuses the very next non-empty write.
    gState->bytesLeft = bytes;
}

void FaultyVfs::heal() {
    gState->failAt = 0;
    gState->bytesLeft = -1;
    gState->writes = 0;
    gState->failures = 0;
    gState->transactions = 0;
}

long FaultyVfs::writes() const {
    return gState->writes;
}

long FaultyVfs::failures() const {
    return gState->failures;
}

long FaultyVfs::transactions() const {
    return gState->transactions;
}

}  // namespace mbtest
