#pragma once
// A SQLite file layer over the system's own that fails on demand the way a full disk or a failing
// disk does. While one is alive it is the default for every connection opened, so the code under
// test needs no hook; it passes everything through until a fault is set.
enum class DiskFault {
  None,
  // Writes fail with SQLITE_FULL; shared memory cannot be made (SQLITE_IOERR_SHMSIZE), as on a
  // file system with no free block.
  Full,
  // Reads, writes and shared memory fail with SQLITE_IOERR_*.
  IoError,
};

class ScopedFaultyDisk {
 public:
  ScopedFaultyDisk();
  ~ScopedFaultyDisk();
  ScopedFaultyDisk(const ScopedFaultyDisk&) = delete;
  ScopedFaultyDisk& operator=(const ScopedFaultyDisk&) = delete;

  void Set(DiskFault fault);
};
