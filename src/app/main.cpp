// rollcrash: the game's entry point. Parses the command line and runs the engine.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/DesktopServices.h"
#include "app/DumpSave.h"

int main(int argc, char** argv) {
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (parsed.ExitCode) return *parsed.ExitCode;
  if (parsed.Line.DumpSave) return DumpSaveFile(*parsed.Line.DumpSave);
  if (parsed.Line.Leaderboard) return PrintLeaderboard(parsed.Line.Options);
  return RunApplication(parsed.Line.Options);
}
