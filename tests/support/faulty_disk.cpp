/*
 * Registers an SQLite VFS as the default. It passes every file and system call on to the VFS that
 * was the default at construction, except reads, which can be made to fail. While failReads(true)
 * is in effect, each read on a file opened through this VFS returns SQLITE_IOERR_READ without
 * touching the disk and adds one to a counter. The switch and the counter are file-scope globals
 * shared by all such files, so one call affects every connection opened through the default VFS
 * after registration. The destructor turns failing off and unregisters the VFS.
 */
#include "faulty_disk.h"

#include <atomic>
#include <sqlite3.h>

namespace qf::test {

namespace {

std::atomic<bool> g_failReads{false};
std::atomic<int> g_failedReads{0};
sqlite3_vfs* g_real = nullptr;

// A file opened through the faulty disk: the real file's state follows it.
struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<FaultyFile*>(file)->real; }

int faultyClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int faultyRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    // Every read attempted while failing counts. Two page reads, for example, leave failedReads at
    // 2.
    if (g_failReads) {
        ++g_failedReads;
        return SQLITE_IOERR_READ;
    }
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
int faultyWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}
int faultyTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int faultySync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int faultyFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int faultyLock(sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); }
int faultyUnlock(sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); }
int faultyCheckReservedLock(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int faultyFileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int faultySectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int faultyDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Version 1: no shared memory and no memory mapping, which the program's
// files (journal mode DELETE) do not use.
const sqlite3_io_methods kFaultyMethods = {
    1,
    faultyClose,
    faultyRead,
    faultyWrite,
    faultyTruncate,
    faultySync,
    faultyFileSize,
    faultyLock,
    faultyUnlock,
    faultyCheckReservedLock,
    faultyFileControl,
    faultySectorSize,
    faultyDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int faultyOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    // SQLite allocates szOsFile bytes for each file, which the constructor set to this struct plus
    // the real VFS's size, so faulty + 1 is room for the real file.
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    const int rc = g_real->xOpen(g_real, name, faulty->real, flags, outFlags);
    // If the real open left no methods, the wrapper has none either, and SQLite then does not call
    // xClose on it.
    faulty->base.pMethods = faulty->real->pMethods ? &kFaultyMethods : nullptr;
    return rc;
}

int faultyDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int faultyAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int faultyFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}
int faultyRandomness(sqlite3_vfs*, int size, char* out) { return g_real->xRandomness(g_real, size, out); }
int faultySleep(sqlite3_vfs*, int microseconds) { return g_real->xSleep(g_real, microseconds); }
int faultyCurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int faultyGetLastError(sqlite3_vfs*, int size, char* out) { return g_real->xGetLastError(g_real, size, out); }

sqlite3_vfs g_faulty = {};

} // namespace

FaultyDisk::FaultyDisk()
{
    // Whatever VFS is the default at this moment becomes the one every call is passed on to.
    g_real = sqlite3_vfs_find(nullptr);
    // Version 1 means SQLite reads none of the later fields, which stay zeroed.
    g_faulty.iVersion = 1;
    g_faulty.szOsFile = int(sizeof(FaultyFile)) + g_real->szOsFile;
    g_faulty.mxPathname = g_real->mxPathname;
    g_faulty.zName = "qf-faulty-disk";
    g_faulty.xOpen = faultyOpen;
    g_faulty.xDelete = faultyDelete;
    g_faulty.xAccess = faultyAccess;
    g_faulty.xFullPathname = faultyFullPathname;
    // These lambdas capture nothing, so they convert to plain function pointers and reach the real
    // VFS through the global g_real.
    g_faulty.xDlOpen = [](sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); };
    g_faulty.xDlError = [](sqlite3_vfs*, int size, char* out) { g_real->xDlError(g_real, size, out); };
    g_faulty.xDlSym = [](sqlite3_vfs*, void* handle, const char* symbol) { return g_real->xDlSym(g_real, handle, symbol); };
    g_faulty.xDlClose = [](sqlite3_vfs*, void* handle) { g_real->xDlClose(g_real, handle); };
    g_faulty.xRandomness = faultyRandomness;
    g_faulty.xSleep = faultySleep;
    g_faulty.xCurrentTime = faultyCurrentTime;
    g_faulty.xGetLastError = faultyGetLastError;
    // Each FaultyDisk starts with reads working and a count of zero.
    g_failReads = false;
    g_failedReads = 0;
    // The second argument 1 makes this the default, so connections that name no VFS open files
    // through it.
    sqlite3_vfs_register(&g_faulty, 1);
}

FaultyDisk::~FaultyDisk()
{
    // Reads are working again before the VFS is unregistered and the previous default takes back
    // its place.
    g_failReads = false;
    sqlite3_vfs_unregister(&g_faulty);
}

void FaultyDisk::failReads(bool fail) { g_failReads = fail; }

int FaultyDisk::failedReads() const { return g_failedReads; }

} // namespace qf::test
