// rollcrash: the game's entry point. Parses the command line and runs the engine.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/Application.h"

int main(int argc, char** argv) {
  AppOptions options;
  CLI::App cli{"Rollcrash: press the wrecking ball, drag it back, let go, and smash the traffic."};
  cli.set_version_flag("--version", std::string("rollcrash ") + ROLLCRASH_VERSION);
  cli.add_flag("--headless", options.Headless, "Run without a window or GPU");
  cli.add_option("--frames", options.Frames, "Run this many frames, then quit")->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", options.Seed, "Seed of the random generator");
  cli.add_option("--data-dir", options.DataDir, "Directory for the save file and the log");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return cli.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return cli.exit(version);
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "rollcrash: %s (see --help)\n", error.what());
    return 2;
  }
  return RunApplication(options);
}
