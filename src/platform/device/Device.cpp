/*
 * Resolves the data directory and guards it with a file lock, reads files under a size cap, and
 * replaces them through a temporary file and a rename. The overrides, the held lock and the write
 * hook live in one static state that both namespaces use. WriteAllAtomic and
 * RemoveStaleTemporaries share a naming pattern, so the cleaner recognizes what an interrupted
 * write left behind; it belongs after LockPersistentDataPath has returned Held. Read and write
 * failures come back as return values, with the system's reason where the signature has room for
 * it.
 */
#include "platform/device/Device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/log/Log.h"

namespace {
// The writer's mark between the target's name and its process id; the cleaner looks for the same.
constexpr std::string_view kTemporaryMark = ".tmp-";

struct DeviceState {
  std::string DataPath;
  std::unique_ptr<DirectoryLock> DataLock;
  // Empty means no override, and SystemLanguage then asks the environment.
  std::string Language;
  Device::ScreenSize Screen;
  Files::AfterTemporaryWritten AfterTemporaryWritten = nullptr;
};

DeviceState& State() {
  // Built on the first call, so it is ready even when another static initializer uses it.
  static DeviceState state;
  return state;
}

std::string DefaultDataPath() {
  // Variables that are set but empty count as unset. With neither given, the path is
  // ./.local/share/rollcrash, relative to the working directory.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/rollcrash";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/rollcrash";
}

// "de_DE.UTF-8" -> "de"; "C", "POSIX" and "C.UTF-8" name no language.
std::string LanguageOf(const char* locale) {
  if (!locale || !*locale) return "";
  std::string value(locale);
  // LANGUAGE may hold a list of preferences; only the first entry is used, so "de_AT:en" gives
  // "de".
  value = value.substr(0, value.find(':'));
  std::string code = value.substr(0, value.find_first_of("_.@"));
  if (code.empty() || code == "C" || code == "POSIX") return "";
  // Passing a negative char to tolower is undefined, hence the cast to unsigned char first.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

bool WriteFully(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    // A write may accept only part of the buffer, so the loop advances by what was taken and goes
    // on. A call interrupted by a signal is repeated with the same range.
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Closes the descriptor on every return path of its user; a negative value from a failed open is
// left alone.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : _fd(fd) {}
  ~ScopedFd() {
    if (_fd >= 0) ::close(_fd);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int Get() const { return _fd; }

 private:
  int _fd;
};

Files::ReadResult ReadFailure(std::string error) { return {std::nullopt, std::move(error)}; }

// Reads to the end of the file or until `cap` bytes are in.
bool ReadUpTo(int fd, size_t cap, std::vector<uint8_t>& bytes) {
  std::array<uint8_t, 64 * 1024> chunk;
  while (bytes.size() < cap) {
    // Asking for no more than the remaining room keeps the total from passing the cap: with 10
    // bytes left, the request is 10 although the chunk holds 65536.
    ssize_t got = ::read(fd, chunk.data(), std::min(chunk.size(), cap - bytes.size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.data(), chunk.data() + got);
  }
  return true;
}

// "0.save.tmp-1234": a name, the mark, then digits only.
bool IsTemporaryName(const std::string& name) {
  // The last mark decides, so "a.tmp-b.tmp-12" is judged by its "12". A bare ".tmp-12" has no
  // target name before the mark and is rejected.
  size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return false;
  std::string_view pid = std::string_view(name).substr(mark + kTemporaryMark.size());
  return !pid.empty() && std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A rename changes the directory, so the directory has to be synced too for the new entry to
// survive a power loss. This is best effort: the target already holds the new content, so a
// failure here is not reported.
void SyncDirectoryOf(const std::string& path) {
  std::string directory = std::filesystem::path(path).parent_path().string();
  int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

namespace Device {
const std::string& PersistentDataPath() {
  DeviceState& state = State();
  if (state.DataPath.empty()) state.DataPath = DefaultDataPath();
  // A directory that cannot be created is not reported here; the failure shows when a file inside
  // it is opened, as in DirectoryLock.
  std::error_code error;
  std::filesystem::create_directories(state.DataPath, error);
  return state.DataPath;
}

void SetPersistentDataPath(std::string path) { State().DataPath = std::move(path); }

LockResult LockPersistentDataPath() {
  DeviceState& state = State();
  const std::string& directory = PersistentDataPath();
  // An flock belongs to the open file description, so locking the same file through a second
  // descriptor would conflict with our own lock. The held result is returned instead.
  if (state.DataLock && state.DataLock->Directory() == directory) return state.DataLock->Result();
  auto lock = std::make_unique<DirectoryLock>(directory);
  LockResult result = lock->Result();
  // A failed attempt on a new path leaves the earlier lock in place.
  if (result.Status == LockStatus::Held) state.DataLock = std::move(lock);
  return result;
}

std::string SystemLanguage() {
  DeviceState& state = State();
  if (!state.Language.empty()) return state.Language;
  // The first variable that names a language wins: LANGUAGE=C with LANG=fr_FR.UTF-8 gives "fr".
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string code = LanguageOf(std::getenv(variable));
    if (!code.empty()) return code;
  }
  return "en";
}

void SetSystemLanguage(std::string code) { State().Language = std::move(code); }

ScreenSize Screen() { return State().Screen; }

void SetScreen(ScreenSize size) { State().Screen = size; }
}  // namespace Device

DirectoryLock::DirectoryLock(const std::string& directory) : _directory(directory) {
  std::string path = directory + "/" + FileName;
  // Close-on-exec: a child process that outlived us would otherwise keep holding the lock.
  _fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (_fd < 0) {
    _result = {Device::LockStatus::Failed, "cannot open " + path + ": " + std::strerror(errno)};
    return;
  }
  // Without LOCK_NB a second process would wait here for the first to finish instead of learning
  // that the directory is in use.
  if (::flock(_fd, LOCK_EX | LOCK_NB) == 0) {
    _result = {Device::LockStatus::Held, ""};
    return;
  }
  // Saved at once, because close may overwrite errno.
  int error = errno;
  ::close(_fd);
  _fd = -1;
  if (error == EWOULDBLOCK) {
    _result = {Device::LockStatus::InUse, ""};
  } else {
    _result = {Device::LockStatus::Failed, "cannot lock " + path + ": " + std::strerror(error)};
  }
}

DirectoryLock::~DirectoryLock() {
  if (_fd >= 0) ::close(_fd);
}

namespace Files {
bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

ReadResult ReadAtMost(const std::string& path, size_t maxBytes) {
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
  ScopedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) return ReadFailure(std::strerror(errno));
  struct stat info {};
  // Examines the opened file rather than the path, so the type and size belong to the file read
  // below even if the path is replaced meanwhile.
  if (::fstat(fd.Get(), &info) != 0) return ReadFailure(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return ReadFailure("not a regular file");
  auto size = static_cast<uintmax_t>(info.st_size);
  if (size > maxBytes) {
    return ReadFailure(std::to_string(size) + " bytes, over the limit of " + std::to_string(maxBytes));
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(size));
  // One byte past the limit is enough to tell that the file grew beyond it after the size check.
  size_t cap = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
  // The cap is one above the limit except at SIZE_MAX, where adding one would wrap to 0 and
  // nothing would be read.
  if (!ReadUpTo(fd.Get(), cap, bytes)) return ReadFailure(std::strerror(errno));
  if (bytes.size() > maxBytes) return ReadFailure("grew over the limit of " + std::to_string(maxBytes) + " bytes");
  return {std::move(bytes), ""};
}

std::optional<std::vector<uint8_t>> ReadAll(const std::string& path) { return ReadAtMost(path, SIZE_MAX).Bytes; }

std::optional<std::string> ReadText(const std::string& path) {
  auto bytes = ReadAll(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool WriteAllAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  // Takes the code as an argument because logging and cleanup calls may change errno before it is
  // turned into text.
  auto fail = [&](int code) {
    Log::Error("Cannot write {}: {}", path, std::strerror(code));
    if (error) *error = std::strerror(code);
    return false;
  };
  // The process id keeps two processes from sharing a temporary file, and staying beside the
  // target keeps the rename within one directory.
  std::string temporary = path + std::string(kTemporaryMark) + std::to_string(::getpid());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(errno);
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on an empty or partial file.
  bool ok = WriteFully(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  int savedErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && State().AfterTemporaryWritten && !State().AfterTemporaryWritten(temporary)) {
    ok = false;
    // The hook only returns false and gives no errno, so a generic I/O error is reported.
    savedErrno = EIO;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    std::remove(temporary.c_str());
    return fail(savedErrno);
  }
  SyncDirectoryOf(path);
  return true;
}

bool WriteTextAtomic(const std::string& path, const std::string& text) {
  return WriteAllAtomic(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string AsidePath(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string aside = path + ".bad-" + stamp;
  // The stamp has one-second steps, so three files set aside from one path in the same second end
  // in the bare stamp, "-1" and "-2".
  for (int n = 1; Exists(aside); ++n) aside = path + ".bad-" + stamp + "-" + std::to_string(n);
  return aside;
}

bool Move(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  Log::Error("Cannot move {} to {}: {}", from, to, std::strerror(errno));
  return false;
}

int RemoveStaleTemporaries(const std::string& directory) {
  int removed = 0;
  std::error_code error;
  std::filesystem::directory_iterator entry(directory, error);
  // The error-code forms do not throw on a listing failure: a directory that cannot be opened
  // gives 0, and an error midway ends the loop with the removals so far counted.
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code ignored;
    // Symlinks are tested separately because is_regular_file follows them, and a link to a regular
    // file would pass.
    if (entry->is_symlink(ignored) || !entry->is_regular_file(ignored)) continue;
    if (!IsTemporaryName(entry->path().filename().string())) continue;
    if (std::filesystem::remove(entry->path(), ignored)) {
      Log::Info("Removed {}, left by an interrupted write", entry->path().string());
      ++removed;
    }
  }
  return removed;
}

void SetAfterTemporaryWrittenHook(AfterTemporaryWritten hook) { State().AfterTemporaryWritten = hook; }
}  // namespace Files
