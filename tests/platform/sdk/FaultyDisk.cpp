/*
 * Puts a thin layer between SQLite and the system's own file layer, so that chosen file operations
 * can be made to fail. The first scope copies the default layer and replaces only its open
 * function; later scopes register the same copy again. Files opened through it carry a method
 * table that forwards to the real file, after the faulty operations have looked at one shared
 * fault setting. That setting covers every such file at once, so scopes must not overlap: the end
 * of one would remove the layer for the other.
 */
#include "FaultyDisk.h"

#include <sqlite3.h>

#include <cassert>

namespace {
DiskFault gFault = DiskFault::None;
// Null until the first scope looks it up, then kept for good, since a later lookup could find the
// faulty layer itself as the default.
sqlite3_vfs* gReal = nullptr;
// Outlives the scope: a connection opened through it may be closed later.
sqlite3_vfs gFaulty;

// The file the system layer opened lives right behind ours.
struct FaultyFile {
  // Has to be the first member: SQLite only knows a pointer to this base, and the functions below
  // cast it back to the whole struct.
  sqlite3_file Base;
  sqlite3_file* Real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultyFile*>(file)->Real; }

// Passes through under every fault, so connections can still release their files while the disk is
// failing.
int Close(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  if (gFault == DiskFault::IoError) return SQLITE_IOERR_READ;
  return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}

// Both faults return before the real write, so a failed write leaves the file untouched rather
// than partly written.
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  if (gFault == DiskFault::Full) return SQLITE_FULL;
  if (gFault == DiskFault::IoError) return SQLITE_IOERR_WRITE;
  return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) { return Real(file)->pMethods->xTruncate(Real(file), size); }
int Sync(sqlite3_file* file, int flags) {
  if (gFault == DiskFault::IoError) return SQLITE_IOERR_FSYNC;
  return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) { return Real(file)->pMethods->xCheckReservedLock(Real(file), out); }
int FileControl(sqlite3_file* file, int op, void* arg) { return Real(file)->pMethods->xFileControl(Real(file), op, arg); }
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }

// The fault is checked without regard to extend, so even a request for a region that already
// exists fails.
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  if (gFault == DiskFault::Full) return SQLITE_IOERR_SHMSIZE;
  if (gFault == DiskFault::IoError) return SQLITE_IOERR_SHMMAP;
  return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) { return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags); }
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) { return Real(file)->pMethods->xUnfetch(Real(file), offset, page); }

// Version 3 tells SQLite that the shared memory and fetch entries are present; with version 1 it
// would not use them, and the faults in ShmMap would never be reached.
const sqlite3_io_methods kMethods = {.iVersion = 3,
                                     .xClose = Close,
                                     .xRead = Read,
                                     .xWrite = Write,
                                     .xTruncate = Truncate,
                                     .xSync = Sync,
                                     .xFileSize = FileSize,
                                     .xLock = Lock,
                                     .xUnlock = Unlock,
                                     .xCheckReservedLock = CheckReservedLock,
                                     .xFileControl = FileControl,
                                     .xSectorSize = SectorSize,
                                     .xDeviceCharacteristics = DeviceCharacteristics,
                                     .xShmMap = ShmMap,
                                     .xShmLock = ShmLock,
                                     .xShmBarrier = ShmBarrier,
                                     .xShmUnmap = ShmUnmap,
                                     .xFetch = Fetch,
                                     .xUnfetch = Unfetch};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* faulty = reinterpret_cast<FaultyFile*>(file);
  // The real file's state starts right after this struct, in the same block that SQLite allocates
  // from szOsFile, so it needs no allocation or freeing of its own.
  faulty->Real = reinterpret_cast<sqlite3_file*>(faulty + 1);
  int code = gReal->xOpen(gReal, name, faulty->Real, flags, outFlags);
  // SQLite calls xClose whenever the method table is set, even if the open failed. Mirroring the
  // real file's table means it is closed exactly when the system layer expects it.
  faulty->Base.pMethods = faulty->Real->pMethods ? &kMethods : nullptr;
  return code;
}
}  // namespace

ScopedFaultyDisk::ScopedFaultyDisk() {
  sqlite3_initialize();
  if (!gReal) {
    gReal = sqlite3_vfs_find(nullptr);
    assert(gReal && gReal->iVersion >= 3);
    gFaulty = *gReal;
    // The link belongs to SQLite's list of registered layers; the copied value would point into
    // the list of the original.
    gFaulty.pNext = nullptr;
    gFaulty.zName = "faulty-disk";
    // Room for both parts: our struct and, behind it, whatever the system layer needs for its own
    // file.
    gFaulty.szOsFile = static_cast<int>(sizeof(FaultyFile)) + gReal->szOsFile;
    gFaulty.xOpen = Open;
  }
  gFault = DiskFault::None;
  sqlite3_vfs_register(&gFaulty, 1);
}

ScopedFaultyDisk::~ScopedFaultyDisk() {
  // Cleared first, because connections that outlive the scope still run through these functions
  // and must work normally until closed.
  gFault = DiskFault::None;
  sqlite3_vfs_unregister(&gFaulty);
  // Registering a layer that is already known just makes it the default again, which unregistering
  // ours does not by itself guarantee.
  sqlite3_vfs_register(gReal, 1);
}

// Takes effect from the next file operation, also on connections that are already open.
void ScopedFaultyDisk::Set(DiskFault fault) { gFault = fault; }
