#pragma once
// The command line: every option, checked where it enters. A bad option (unknown, missing or empty
// value, a number outside its range, a path that cannot be used) gets one line on stderr and exit 2.
#include <optional>
#include <string>

#include "app/Application.h"

struct CommandLine {
  AppOptions Options;
  // --dump-save FILE: print the save file and exit, with no lock and no game.
  std::optional<std::string> DumpSave;
  // --leaderboard: print the local leaderboard and exit, with no lock and no game.
  bool Leaderboard = false;
};

// The parsed command line, or the exit code when the process should stop here (help, version: 0;
// a bad option: 2, its line already printed).
struct ParsedCommandLine {
  CommandLine Line;
  std::optional<int> ExitCode;
};
ParsedCommandLine ParseCommandLine(int argc, char** argv);
