/*
 * Wraps the VFS that is the default when a FaultyVfs is made and passes its calls on to it,
 * counting the syncs and writes on the way. SQLite opens a file through vfsOpen, which hands it
 * kMethods, so later calls on that file come through the file functions here. A count that reaches
 * the number asked for gives an error code instead of the real call. The counts and the plan are
 * one global state, shared by the files of all connections, so a number picks a call across files,
 * not within one.
 */
#include "database/testing/faulty_vfs.h"

#include <atomic>

namespace tavi::db::testing {

namespace {

struct Faults {
  sqlite3_vfs* real = nullptr;
  std::atomic<int> syncs{0}, writes{0};
  int failSyncAt = 0, syncCode = SQLITE_OK;
  int failWriteAt = 0, writeCode = SQLITE_OK;
  std::atomic<bool> failed{false};
};
Faults faults;

// A file of the VFS: the system's file right after it.
struct File {
  // Must stay first: SQLite knows the file as a sqlite3_file*, and the casts to File* and back
  // rely on both having the same address.
  sqlite3_file base;
  sqlite3_file* real;
};

// The system's methods expect their own file structure, so forwarded calls pass this pointer and
// not `f`.
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int fileClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int fileRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
  return real(f)->pMethods->xRead(real(f), p, n, at);
}
// The count goes up before it is compared, so the first write is number 1 and a plan of 0 matches
// none. With failWrite(3), writes 1 and 2 pass, the third returns the code with nothing written,
// and the fourth passes since 4 is not 3.
int fileWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  if (++faults.writes == faults.failWriteAt) {
    faults.failed = true;
    return faults.writeCode;
  }
  return real(f)->pMethods->xWrite(real(f), p, n, at);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return real(f)->pMethods->xTruncate(real(f), size);
}
// Counted as writes are, on a counter of its own. A failed sync never reaches the system's file,
// though the writes before it have.
int fileSync(sqlite3_file* f, int flags) {
  if (++faults.syncs == faults.failSyncAt) {
    faults.failed = true;
    return faults.syncCode;
  }
  return real(f)->pMethods->xSync(real(f), flags);
}
int fileFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return real(f)->pMethods->xFileSize(real(f), size);
}
int fileLock(sqlite3_file* f, int how) { return real(f)->pMethods->xLock(real(f), how); }
int fileUnlock(sqlite3_file* f, int how) { return real(f)->pMethods->xUnlock(real(f), how); }
int fileCheckReservedLock(sqlite3_file* f, int* out) {
  return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileFileControl(sqlite3_file* f, int op, void* arg) {
  return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fileDeviceCharacteristics(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
  return real(f)->pMethods->xShmMap(real(f), page, size, extend, p);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fileShmUnmap(sqlite3_file* f, int deleteFlag) {
  return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int fileFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
  return real(f)->pMethods->xFetch(real(f), at, n, p);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  return real(f)->pMethods->xUnfetch(real(f), at, p);
}

// Version 3 tells SQLite that the shared memory methods, which WAL uses, and the fetch methods are
// there. Changes SQLite makes in that shared memory are not counted as writes.
const sqlite3_io_methods kMethods = {
    .iVersion = 3,
    .xClose = fileClose,
    .xRead = fileRead,
    .xWrite = fileWrite,
    .xTruncate = fileTruncate,
    .xSync = fileSync,
    .xFileSize = fileFileSize,
    .xLock = fileLock,
    .xUnlock = fileUnlock,
    .xCheckReservedLock = fileCheckReservedLock,
    .xFileControl = fileFileControl,
    .xSectorSize = fileSectorSize,
    .xDeviceCharacteristics = fileDeviceCharacteristics,
    .xShmMap = fileShmMap,
    .xShmLock = fileShmLock,
    .xShmBarrier = fileShmBarrier,
    .xShmUnmap = fileShmUnmap,
    .xFetch = fileFetch,
    .xUnfetch = fileUnfetch,
};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  // SQLite allocates szOsFile bytes for a file; the system's part begins right behind the File, so
  // nothing is allocated or freed here.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  const int rc = faults.real->xOpen(faults.real, name, file->real, flags, outFlags);
  // SQLite calls xClose even after a failed open if pMethods is set. Null is therefore carried
  // over from the system's file, or fileClose would call through a null table.
  file->base.pMethods = file->real->pMethods != nullptr ? &kMethods : nullptr;
  return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
  return faults.real->xDelete(faults.real, name, syncDirectory);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return faults.real->xAccess(faults.real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return faults.real->xFullPathname(faults.real, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return faults.real->xDlOpen(faults.real, name); }
void vfsDlError(sqlite3_vfs*, int n, char* out) { faults.real->xDlError(faults.real, n, out); }
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return faults.real->xDlSym(faults.real, handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) { faults.real->xDlClose(faults.real, handle); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) {
  return faults.real->xRandomness(faults.real, n, out);
}
int vfsSleep(sqlite3_vfs*, int microseconds) {
  return faults.real->xSleep(faults.real, microseconds);
}
int vfsCurrentTime(sqlite3_vfs*, double* out) {
  return faults.real->xCurrentTime(faults.real, out);
}
int vfsLastError(sqlite3_vfs*, int n, char* out) {
  return faults.real->xGetLastError(faults.real, n, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return faults.real->xCurrentTimeInt64(faults.real, out);
}

// SQLite keeps the pointer it is given at registration, so this must outlive the registration.
sqlite3_vfs vfs;

}  // namespace

FaultyVfs::FaultyVfs() {
  // Has to come before the registration below: afterwards the default would be this VFS itself,
  // and its calls would forward to themselves.
  faults.real = sqlite3_vfs_find(nullptr);
  vfs = sqlite3_vfs{};
  vfs.iVersion = 2;
  // Room for both halves: with a File of 16 bytes and a system file of 120, SQLite would allocate
  // 136 for each file.
  vfs.szOsFile = static_cast<int>(sizeof(File)) + faults.real->szOsFile;
  vfs.mxPathname = faults.real->mxPathname;
  vfs.zName = "tavi-faulty";
  vfs.xOpen = vfsOpen;
  vfs.xDelete = vfsDelete;
  vfs.xAccess = vfsAccess;
  vfs.xFullPathname = vfsFullPathname;
  vfs.xDlOpen = vfsDlOpen;
  vfs.xDlError = vfsDlError;
  vfs.xDlSym = vfsDlSym;
  vfs.xDlClose = vfsDlClose;
  vfs.xRandomness = vfsRandomness;
  vfs.xSleep = vfsSleep;
  vfs.xCurrentTime = vfsCurrentTime;
  vfs.xGetLastError = vfsLastError;
  vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
  sqlite3_vfs_register(&vfs, 1);
  // The state is global, so counts and a plan left by an earlier FaultyVfs are cleared here.
  failSync(0);
}

FaultyVfs::~FaultyVfs() {
  sqlite3_vfs_unregister(&vfs);
  // Registering a VFS again is allowed and makes it the default once more.
  sqlite3_vfs_register(faults.real, 1);
}

void FaultyVfs::failSync(int nth, int code) {
  faults.syncs = 0;
  faults.writes = 0;
  faults.failSyncAt = nth;
  faults.syncCode = code;
  // Drops a planned write failure as well: one plan stands at a time, the last one asked for.
  faults.failWriteAt = 0;
  faults.failed = false;
}

void FaultyVfs::failWrite(int nth, int code) {
  // Comes first because it sets failWriteAt to 0, which would undo the plan if called after it.
  failSync(0);
  faults.failWriteAt = nth;
  faults.writeCode = code;
}

bool FaultyVfs::failed() const { return faults.failed; }
int FaultyVfs::syncs() const { return faults.syncs; }
int FaultyVfs::writes() const { return faults.writes; }

}  // namespace tavi::db::testing
