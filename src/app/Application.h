#pragma once
// What the command line asks for, and the run that follows.
#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
  bool Headless = false;
  // Frames to run before quitting; unset runs until the window closes (headless: a default length).
  std::optional<int64_t> Frames;
  uint64_t Seed = 0;
  std::string DataDir;
};

// Returns the process exit code.
int RunApplication(const AppOptions& options);
