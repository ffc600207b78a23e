#pragma once
// Device services: the persistent data directory, whole-file reads and atomic whole-file writes,
// the system language and the screen size.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Device {
// $XDG_DATA_HOME/rollcrash, else ~/.local/share/rollcrash, unless overridden (--data-dir).
// Created on first use.
const std::string& PersistentDataPath();
void SetPersistentDataPath(std::string path);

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

namespace Files {
bool Exists(const std::string& path);
// The whole file, or nothing if it cannot be read.
std::optional<std::vector<uint8_t>> ReadAll(const std::string& path);
std::optional<std::string> ReadText(const std::string& path);

// Replaces `path` whole or not at all: writes a temporary file in the same directory, flushes and
// syncs it, then renames it over the target. On failure the previous file is left as it was, the
// temporary file is removed, an error line is logged and false is returned; `error`, when given,
// then receives the system's reason ("Permission denied", "Not a directory", ...).
bool WriteAllAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
bool WriteTextAtomic(const std::string& path, const std::string& text);
// Renames a file (same file system); false with an error line on failure.
bool Move(const std::string& from, const std::string& to);

// Test seam: when set, called after the temporary file is written and synced, before the rename;
// returning false makes the write fail there (as a crash at that moment would).
using AfterTemporaryWritten = bool (*)(const std::string& temporaryPath);
void SetAfterTemporaryWrittenHook(AfterTemporaryWritten hook);
}  // namespace Files
