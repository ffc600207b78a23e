#include "platform/device/Device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/log/Log.h"

namespace {
struct DeviceState {
  std::string DataPath;
  std::string Language;
  Device::ScreenSize Screen;
  Files::AfterTemporaryWritten AfterTemporaryWritten = nullptr;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

std::string DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/rollcrash";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/rollcrash";
}

// "de_DE.UTF-8" -> "de"; "C", "POSIX" and "C.UTF-8" name no language.
std::string LanguageOf(const char* locale) {
  if (!locale || !*locale) return "";
  std::string value(locale);
  value = value.substr(0, value.find(':'));
  std::string code = value.substr(0, value.find_first_of("_.@"));
  if (code.empty() || code == "C" || code == "POSIX") return "";
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

bool WriteFully(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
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
  std::error_code error;
  std::filesystem::create_directories(state.DataPath, error);
  return state.DataPath;
}

void SetPersistentDataPath(std::string path) { State().DataPath = std::move(path); }

std::string SystemLanguage() {
  DeviceState& state = State();
  if (!state.Language.empty()) return state.Language;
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

namespace Files {
bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

std::optional<std::vector<uint8_t>> ReadAll(const std::string& path) {
  // A directory opens as a stream on Linux and only fails (by throwing) when read.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return std::nullopt;
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::string> ReadText(const std::string& path) {
  auto bytes = ReadAll(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool WriteAllAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  auto fail = [&](int code) {
    Log::Error("Cannot write {}: {}", path, std::strerror(code));
    if (error) *error = std::strerror(code);
    return false;
  };
  std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(errno);
  bool ok = WriteFully(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  int savedErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && State().AfterTemporaryWritten && !State().AfterTemporaryWritten(temporary)) {
    ok = false;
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

bool Move(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  Log::Error("Cannot move {} to {}: {}", from, to, std::strerror(errno));
  return false;
}

void SetAfterTemporaryWrittenHook(AfterTemporaryWritten hook) { State().AfterTemporaryWritten = hook; }
}  // namespace Files
