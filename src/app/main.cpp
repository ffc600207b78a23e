// rollcrash: the game's entry point. Parses the command line and runs the engine.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "app/Application.h"
#include "app/DumpSave.h"

namespace {
// "WxH" with both sides from 16 to 8192 pixels.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  int width = 0, height = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &extra) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
  if (width < 16 || height < 16 || width > 8192 || height > 8192) return std::nullopt;
  return std::make_pair(width, height);
}
}  // namespace

int main(int argc, char** argv) {
  AppOptions options;
  CLI::App cli{"Rollcrash: press the wrecking ball, drag it back, let go, and smash the traffic."};
  cli.set_version_flag("--version", std::string("rollcrash ") + ROLLCRASH_VERSION);
  cli.add_flag("--headless", options.Headless, "Run without a window or GPU");
  cli.add_option("--frames", options.Frames, "Run this many frames, then quit")->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", options.Seed, "Seed of the random generator");
  cli.add_option("--data-dir", options.DataDir, "Directory for the save file and the log");
  std::string dumpSave;
  cli.add_option("--dump-save", dumpSave, "Print a save file as JSON and exit (2 if it does not decode)");
  cli.add_option("--autoplay", options.Autoplay, "With --headless: the built-in player plays N games")
      ->check(CLI::PositiveNumber)
      ->needs(cli.get_option("--headless"));
  auto* screenshot = cli.add_option("--screenshot", options.Screenshot, "Render frames and write the last one as PNG");
  cli.add_option("--at", options.At, "With --screenshot: the first frame the built-in player reaches this state")
      ->check(CLI::IsMember({"launch", "roll", "precrash", "crash", "end", "reward", "levelbar"}))
      ->needs(screenshot);
  auto* scene = cli.add_option("--scene", options.Scene, "Build index of the scene to show")->check(CLI::NonNegativeNumber);
  cli.add_flag("--render-demo", options.RenderDemo, "Show the renderer's demo scene instead of the game")
      ->excludes(cli.get_option("--headless"))
      ->excludes(cli.get_option("--at"))
      ->excludes(scene);
  std::string size;
  cli.add_option("--size", size, "Window or screenshot size, WxH (e.g. 1280x720)")
      ->check(CLI::Validator(
          [](std::string& text) { return ParseSize(text).has_value() ? std::string() : "expected WxH between 16x16 and 8192x8192, e.g. 1280x720"; },
          "WxH"));
  screenshot->excludes(cli.get_option("--headless"));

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
  if (!dumpSave.empty()) return DumpSaveFile(dumpSave);
  if (auto parsed = ParseSize(size)) {
    options.Width = parsed->first;
    options.Height = parsed->second;
  }
  return RunApplication(options);
}
