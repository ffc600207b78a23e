#pragma once
// Device services: the persistent data directory and its lock, whole-file reads and atomic
// whole-file writes, the system language and the screen size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Device {
// $XDG_DATA_HOME/rollcrash, else ~/.local/share/rollcrash, unless overridden (--data-dir).
// Created on first use.
const std::string& PersistentDataPath();
void SetPersistentDataPath(std::string path);

enum class LockStatus { Held, InUse, Failed };
struct LockResult {
  LockStatus Status = LockStatus::Failed;
  // Why the lock could not be taken (Failed).
  std::string Error;
};
// Takes the DirectoryLock of PersistentDataPath() and keeps it until the process ends (or until a
// lock on another data path replaces it). Calling it again once held returns Held.
LockResult LockPersistentDataPath();

// Two-letter language code of the system (from the preferred locales); "en" when none is set.
std::string SystemLanguage();
void SetSystemLanguage(std::string code);

struct ScreenSize {
  int Width = 1280;
  int Height = 720;
};
// The window's drawable size; headless runs report the configured size.
ScreenSize Screen();
void SetScreen(ScreenSize size);
}  // namespace Device

// An advisory lock (flock) on "<directory>/rollcrash.lock", so that two processes never share one
// data directory: held while the object lives. The kernel drops it when the process ends, however
// it ends, so a crash leaves no stale lock. The lock file itself is never removed: a process that
// still held the old file would then share the directory with one that locked a new file.
class DirectoryLock {
 public:
  static constexpr const char* FileName = "rollcrash.lock";

  explicit DirectoryLock(const std::string& directory);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  const std::string& Directory() const { return _directory; }
  Device::LockStatus Status() const { return _result.Status; }
  const Device::LockResult& Result() const { return _result; }

 private:
  std::string _directory;
  int _fd = -1;
  Device::LockResult _result;
};

namespace Files {
bool Exists(const std::string& path);

struct ReadResult {
  // The whole file, or nothing when it could not be read.
  std::optional<std::vector<uint8_t>> Bytes;
  // Why there are no bytes ("No such file or directory", "not a regular file", "... over the limit ...").
  std::string Error;
};
// The whole file if it is a regular file of at most `maxBytes`. The size is checked before reading,
// and no more than `maxBytes` + 1 bytes are ever read (a file that grows meanwhile is refused), so an
// oversized file costs neither the time nor the memory to read it.
ReadResult ReadAtMost(const std::string& path, size_t maxBytes);
// The whole file, or nothing if it cannot be read.
std::optional<std::vector<uint8_t>> ReadAll(const std::string& path);
std::optional<std::string> ReadText(const std::string& path);

// Replaces `path` whole or not at all: writes a temporary file in the same directory, flushes and
// syncs it, then renames it over the target. On failure the previous file is left as it was, the
// temporary file is removed, an error line is logged and false is returned; `error`, when given,
// then receives the system's reason ("Permission denied", "Not a directory", ...).
bool WriteAllAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
bool WriteTextAtomic(const std::string& path, const std::string& text);
// Where an unusable file is kept aside: "<path>.bad-<UTC time>", with "-<n>" added while that
// name is taken.
std::string AsidePath(const std::string& path);
// Renames a file (same file system); false with an error line on failure.
bool Move(const std::string& from, const std::string& to);

// Removes what interrupted atomic writes left in `directory`: regular files named
// "<name>.tmp-<process id>". Only safe while holding the directory's lock, since a live process's
// write in progress looks the same. Each removal gets an information line; returns their number.
int RemoveStaleTemporaries(const std::string& directory);

// Test seam: when set, called after the temporary file is written and synced, before the rename;
// returning false makes the write fail there (as a crash at that moment would).
using AfterTemporaryWritten = bool (*)(const std::string& temporaryPath);
void SetAfterTemporaryWrittenHook(AfterTemporaryWritten hook);
}  // namespace Files
