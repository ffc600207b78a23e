/*
 * Passes each line to every live capture, then to stderr if echo is on, then to the log file if
 * one is open. All of it hangs on one shared state, which captures change when built and restore
 * when destroyed. Captures link from the innermost outwards, so they must end in reverse order of
 * creation.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <memory>

namespace {
struct LogState {
  bool Echo = true;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> File{nullptr, &std::fclose};
  LogCapture* Capture = nullptr;
};

LogState& State() {
  // Built on first use, so logging also works from other static initializers.
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) { return level == LogLevel::Error ? "[error] " : "[info] "; }
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  for (LogCapture* capture = state.Capture; capture; capture = capture->_outer) {
    capture->_lines.push_back({level, std::string(text)});
  }
  if (state.Echo) {
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
  if (state.File) {
    std::fprintf(state.File.get(), "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(state.File.get());
  }
}

void SetFile(const std::string& path) {
  LogState& state = State();
  // Closes the old file first, so a failed open leaves no file set.
  state.File.reset();
  if (path.empty()) return;
  state.File.reset(std::fopen(path.c_str(), "a"));
  if (!state.File) std::fprintf(stderr, "[error] Cannot open the log file %s\n", path.c_str());
}

void SetEcho(bool echo) { State().Echo = echo; }
}  // namespace Log

LogCapture::LogCapture(bool echo) : _outer(State().Capture), _previousEcho(State().Echo) {
  State().Capture = this;
  State().Echo = echo;
}

LogCapture::~LogCapture() {
  State().Capture = _outer;
  State().Echo = _previousEcho;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> texts;
  for (const LogLine& line : _lines) {
    if (line.Level == level) texts.push_back(line.Text);
  }
  return texts;
}

bool LogCapture::Contains(std::string_view text) const {
  for (const LogLine& line : _lines) {
    if (line.Text.find(text) != std::string::npos) return true;
  }
  return false;
}
