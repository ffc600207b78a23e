/*
 * Turns argv into a ParsedCommandLine with CLI11. The validators each judge an option's raw text
 * and answer with an error message, or with an empty string to accept it. ParseCommandLine
 * attaches them while declaring the options, along with the rules on which options need or exclude
 * each other. Parsing writes through references, so an option that is not given leaves its default
 * in place. Two steps follow a successful parse: refusing to record several games into one file,
 * and splitting the size. A set ExitCode tells the caller to stop.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

namespace {
namespace fs = std::filesystem;

// Bounds that no real run comes near; they keep a typing slip from starting an endless run.
constexpr int kMaxAutoplayGames = 10000;
constexpr int kMaxSceneIndex = 255;
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;

// Decimal digits only (a leading '-' for signed types): no spaces, signs, fractions or exponents.
template <class T>
std::optional<T> WholeNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12abc" converts to 12 but leaves
  // stop short of end and is refused. A number too large for T comes back as an error, and so does
  // "-1" for an unsigned T.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Both ends are included: NumberIn<int>(50, 100) takes "50" and "100" and refuses "49" and "62.5".
// The lambda copies min, max and range because the validator outlives this call.
template <class T>
CLI::Validator NumberIn(T min, T max) {
  std::string range = std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        std::optional<T> value = WholeNumber<T>(text);
        if (value && *value >= min && *value <= max) return {};
        return "expected a whole number from " + range + ", got \"" + text + "\"";
      },
      "from " + range);
}

// "WxH", both sides from kMinSide to kMaxSide pixels.
std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
  // For "1280x720" the x is at 4, giving "1280" and "720". "1280x" leaves an empty height and
  // "1280x720x2" a height of "720x2"; WholeNumber refuses both.
  size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  std::optional<int> width = WholeNumber<int>(text.substr(0, x));
  std::optional<int> height = WholeNumber<int>(text.substr(x + 1));
  auto fits = [](std::optional<int> side) { return side && *side >= kMinSide && *side <= kMaxSide; };
  if (!fits(width) || !fits(height)) return std::nullopt;
  return std::make_pair(*width, *height);
}

const CLI::Validator kSize(
    [](std::string& text) -> std::string {
      if (ParseSize(text)) return {};
      return "expected WxH between " + std::to_string(kMinSide) + "x" + std::to_string(kMinSide) + " and " +
             std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide) + ", e.g. 1280x720, got \"" + text + "\"";
    },
    "WxH");

std::string EmptyPathError(const std::string& text) { return text.empty() ? "expected a path, got an empty one" : ""; }

// Refuses only an empty path; a missing file passes this check and is left to the code that opens
// it.
const CLI::Validator kFileToRead([](std::string& text) { return EmptyPathError(text); }, "FILE");

// Made on first use when missing; something else in its place is refused.
const CLI::Validator kDataDirectory(
    [](std::string& text) -> std::string {
      if (text.empty()) return EmptyPathError(text);
      std::error_code error;
      if (fs::exists(text, error) && !fs::is_directory(text, error)) return "\"" + text + "\" is not a directory";
      return {};
    },
    "DIR");

const CLI::Validator kExistingDirectory(
    [](std::string& text) -> std::string {
      if (text.empty()) return EmptyPathError(text);
      std::error_code error;
      if (!fs::is_directory(text, error)) return "no directory \"" + text + "\"";
      return {};
    },
    "DIR");

// Checked before any frame is rendered, so a bad path does not cost the whole run.
const CLI::Validator kFileToWrite(
    [](std::string& text) -> std::string {
      if (text.empty()) return EmptyPathError(text);
      std::error_code error;
      if (fs::is_directory(text, error)) return "\"" + text + "\" is a directory";
      // A bare "shot.png" has an empty parent and means the current directory, so there is nothing
      // to look up; "out/shot.png" needs "out" to exist already.
      fs::path parent = fs::path(text).parent_path();
      if (!parent.empty() && !fs::is_directory(parent, error)) return "no directory \"" + parent.string() + "\" to write into";
      return {};
    },
    "FILE");

const CLI::Validator kDirectoryToWriteInto(
    [](std::string& text) -> std::string {
      if (text.empty()) return EmptyPathError(text);
      std::error_code error;
      // Asked before is_directory so that a missing path and a plain file get different messages;
      // is_directory alone is false for both.
      if (!fs::exists(text, error)) return "no directory \"" + text + "\"";
      if (!fs::is_directory(text, error)) return "\"" + text + "\" is not a directory";
      return {};
    },
    "DIR");

// Control characters from an argument must not break the error into several lines.
std::string OneLine(std::string text) {
  // The cast matters where char is signed: the bytes of a UTF-8 letter such as é (0xC3 0xA9) would
  // be negative there, count as below 0x20 and be blanked out of the message.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return text;
}
}  // namespace

// The order of declarations matters: get_option finds only options already added and throws for
// others, and these calls sit outside the try block. excludes works in both directions, so either
// option of a pair can declare it, while needs binds only the option it is called on.
ParsedCommandLine ParseCommandLine(int argc, char** argv) {
  ParsedCommandLine parsed;
  AppOptions& options = parsed.Line.Options;
  CLI::App cli{"Rollcrash: press the wrecking ball, drag it back, let go, and smash the traffic."};
  cli.set_version_flag("--version", std::string("rollcrash ") + ROLLCRASH_VERSION);
  cli.add_flag("--headless", options.Headless, "Run without a window or GPU");
  cli.add_option("--frames", options.Frames, "Run this many frames, then quit")
      ->check(NumberIn<int64_t>(0, std::numeric_limits<int64_t>::max()));
  cli.add_option("--seed", options.Seed, "Seed of the random generator")
      ->check(NumberIn<uint64_t>(0, std::numeric_limits<uint64_t>::max()));
  cli.add_option("--data-dir", options.DataDir, "Directory for the save file and the log")->check(kDataDirectory);
  cli.add_option("--assets", options.AssetsDir, "Read data files from DIR (laid out like assets/) in place of the built-in ones")
      ->check(kExistingDirectory);
  std::string dumpSavePath;
  auto* dumpSave = cli.add_option("--dump-save", dumpSavePath, "Print a save file as JSON and exit (2 if it does not decode)")
                       ->check(kFileToRead);
  cli.add_option("--autoplay", options.Autoplay, "With --headless: the built-in player plays N games")
      ->check(NumberIn<int>(1, kMaxAutoplayGames))
      ->needs(cli.get_option("--headless"));
  cli.add_option("--demo", options.Demo, "In the window: the built-in player plays N games, printing each as --autoplay does")
      ->check(NumberIn<int>(1, kMaxAutoplayGames))
      ->excludes(cli.get_option("--headless"))
      ->excludes(cli.get_option("--autoplay"));
  auto* screenshot = cli.add_option("--screenshot", options.Screenshot, "Render frames and write the last one as PNG")
                         ->check(kFileToWrite);
  // Names are matched exactly. "shop" and "unlock" are spelled as AutoPlayer sets them during its
  // shop visit, so renaming a stage means changing it in both places.
  cli.add_option("--at", options.At, "With --screenshot: the first frame the built-in player reaches this state")
      ->check(CLI::IsMember({"launch", "roll", "bonus", "precrash", "crash", "end", "blast", "reward", "levelbar", "menu", "upgrades",
                             "shop", "unlock", "maps", "ad", "leaderboard", "focus", "settings",
                             "pickups"}))
      ->needs(screenshot);
  auto* scene =
      cli.add_option("--scene", options.Scene, "Build index of the scene to show")->check(NumberIn<int>(0, kMaxSceneIndex));
  cli.add_flag("--render-demo", options.RenderDemo, "Show the renderer's demo scene instead of the game")
      ->excludes(cli.get_option("--headless"))
      ->excludes(cli.get_option("--at"))
      ->excludes(scene);
  cli.add_flag("--no-vertex-cuts", options.NoVertexCuts, "Build the maps without their vertex cuts (to compare screenshots)")
      ->excludes(cli.get_option("--render-demo"));
  cli.add_option("--lang", options.Lang, "Language of the texts (otherwise the system's)")
      ->check(CLI::IsMember({"en", "fr", "es"}));
  cli.add_option("--ads", options.Ads, "Advertising: the local ad player, none (never ready) or one that always fails")
      ->check(CLI::IsMember({"local", "none", "always-fail"}));
  cli.add_option("--sign-in", options.SignIn, "How the local game-services profile answers a sign-in")
      ->check(CLI::IsMember({"accept", "refuse", "fail"}));
  cli.add_flag("--leaderboard", parsed.Line.Leaderboard, "Print the local leaderboard's best scores as JSON lines and exit")
      ->excludes(dumpSave);
  cli.add_option("--view-scale", options.ViewScale,
                 "Draw the 3D view at PERCENT of the screen's resolution (50 to 100), not following the frame time")
      ->check(NumberIn<int>(50, 100));
  // Held as text because AppOptions takes two numbers; kSize only checks the form, and ParseSize
  // splits it again once parsing has succeeded.
  std::string size;
  cli.add_option("--size", size, "Window or screenshot size, WxH (e.g. 1280x720)")->check(kSize);
  // These two also rule out --at beside --headless or --demo, because --at needs --screenshot.
  // Likewise a screenshot cannot go with --autoplay, which needs --headless.
  screenshot->excludes(cli.get_option("--headless"));
  screenshot->excludes(cli.get_option("--demo"));
  auto* record = cli.add_option("--record", options.Record, "Record the game (input, clock steps, save) as a replay FILE")
                     ->check(kFileToWrite)
                     ->excludes(screenshot)
                     ->excludes(cli.get_option("--render-demo"));
  auto* recordDir = cli.add_option("--record-dir", options.RecordDir, "With --autoplay: one replay per game, DIR/game-<n>.replay")
                        ->check(kDirectoryToWriteInto)
                        ->needs(cli.get_option("--autoplay"))
                        ->excludes(record);
  // Everything that shapes the outcome comes from the file.
  cli.add_option("--replay", options.Replay, "Play a replay FILE back (with --headless: print its line, check its outcome)")
      ->check(kFileToRead)
      ->excludes(record)
      ->excludes(recordDir)
      ->excludes(dumpSave)
      ->excludes(cli.get_option("--leaderboard"))
      ->excludes(screenshot)
      ->excludes(cli.get_option("--render-demo"))
      ->excludes(cli.get_option("--autoplay"))
      ->excludes(cli.get_option("--demo"))
      ->excludes(cli.get_option("--frames"))
      ->excludes(cli.get_option("--seed"))
      ->excludes(scene)
      ->excludes(cli.get_option("--lang"))
      ->excludes(cli.get_option("--ads"))
      ->excludes(cli.get_option("--sign-in"))
      ->excludes(cli.get_option("--assets"))
      ->excludes(cli.get_option("--size"));

  // CallForHelp and CallForVersion are themselves ParseErrors in CLI11, so their handlers must
  // come first; otherwise --help would end in an error line and exit code 2 instead of its text
  // and 0.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    parsed.ExitCode = cli.exit(help);
    return parsed;
  } catch (const CLI::CallForVersion& version) {
    parsed.ExitCode = cli.exit(version);
    return parsed;
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "rollcrash: %s (see --help)\n", OneLine(error.what()).c_str());
    parsed.ExitCode = 2;
    return parsed;
  }
  if (dumpSave->count() > 0) parsed.Line.DumpSave = dumpSavePath;
  // This depends on the value of --autoplay, which excludes cannot express as it only sees whether
  // an option is present: --autoplay 1 with --record passes, --autoplay 2 is refused.
  if (record->count() > 0 && options.Autoplay > 1) {
    std::fprintf(stderr, "rollcrash: --record keeps one game; use --record-dir DIR for %d games (see --help)\n", options.Autoplay);
    parsed.ExitCode = 2;
    return parsed;
  }
  // Without --size the text is empty, ParseSize returns nothing, and Width and Height keep their
  // defaults. A given size has already passed kSize, so it splits here.
  if (auto parsedSize = ParseSize(size)) {
    options.Width = parsedSize->first;
    options.Height = parsedSize->second;
  }
  return parsed;
}
