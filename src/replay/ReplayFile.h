#pragma once
// A replay: what a run needs to be played again to the same outcome. Text, one JSON object a line,
// so that a bug report can be read:
//   {"rollcrash_replay":1,"version":"0.1.0","mode":"autoplay","game":1,"seed":7,...,"save":"<base64>"}
//   {"frame":1,"step":0.016666666666666666,"count":44}
//   {"frame":45,"step":0.016666666666666666,"events":[["pointer",-1,"down",640,300.5]]}
//   ...
//   {"end":{"frames":1314,"events":61,"score":416,"hash":"8f0c2d..."}}
// A frame line holds one frame's clock step and the events fed before it; "count" repeats the
// step for that many frames in a row with no events. The end record makes a cut-off file
// detectable. Reading checks every line and names the first that is wrong.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace Replay {
inline constexpr int FormatVersion = 1;
// Larger files are refused before they are read: an hour of play at 60 frames a second is far below it.
inline constexpr uintmax_t MaxFileBytes = 64u << 20;

// How the recorded run was driven, which decides what a replay prints: the built-in player's game
// line, the headless frame summary, or nothing (a window game).
enum class Mode : uint8_t { Autoplay, Frames, Window };

struct Event {
  enum class Kind : uint8_t {
    Pointer,     // a pointer sample as fed
    Key,         // a key going down or up as fed
    ReleaseAll,  // every held pointer and key let go (the window lost the focus)
    Pause,       // the game paused (the window lost the focus)
    Screen,      // the screen size changed to Width x Height before this frame
    Random,      // the driver took Draws values from the generator before this frame
  };
  Kind Type = Kind::Pointer;
  PointerSample Pointer;
  KeyCode Key = KeyCode::None;
  bool Down = false;
  int Width = 0, Height = 0;
  uint64_t Draws = 0;

  // An event of `kind` with nothing else set: what ReleaseAll and Pause are.
  static Event Of(Kind kind) {
    Event event;
    event.Type = kind;
    return event;
  }
  // Exact: a replay must feed the very positions that were recorded.
  bool operator==(const Event& other) const {
    return Type == other.Type && Pointer.Id == other.Pointer.Id && Pointer.Phase == other.Pointer.Phase &&
           Pointer.Position.x == other.Pointer.Position.x && Pointer.Position.y == other.Pointer.Position.y &&
           Key == other.Key && Down == other.Down && Width == other.Width && Height == other.Height && Draws == other.Draws;
  }
};

struct Frame {
  // Seconds the clock moved before this frame.
  double Step = 0;
  std::vector<Event> Events;

  bool operator==(const Frame&) const = default;
};

struct Header {
  std::string Version;  // the recording build's --version
  Mode Kind = Mode::Frames;
  // Autoplay: the game whose end closes the recording (earlier games are replayed on the way).
  int Game = 0;
  uint64_t Seed = 0;
  int Scene = 0;
  std::string Language;  // the texts' language in effect
  std::string Ads = "local";
  std::string SignIn = "accept";
  std::string AssetsDir;  // --assets, empty for the built-in data
  // The left-handed layout of the settings in effect at the start: it moves buttons the recorded
  // presses were aimed at. Absent in an older file: false.
  bool LeftHanded = false;
  int Width = 1280, Height = 720;
  // The save file's bytes at the start; nullopt when there was no save file.
  std::optional<std::string> Save;

  bool operator==(const Header&) const = default;
};

struct End {
  int64_t Frames = 0;
  int64_t Events = 0;
  int32_t Score = 0;
  uint64_t Hash = 0;

  bool operator==(const End&) const = default;
};

struct File {
  Header Head;
  std::vector<Frame> Frames;
  End Tail;

  int64_t EventCount() const;
  bool operator==(const File&) const = default;
};

const char* ModeName(Mode mode);
// The hash as it is written: 16 lowercase hex digits.
std::string HashText(uint64_t hash);

// The file's text; Tail.Frames and Tail.Events are written as given.
std::string Write(const File& file);
// Writes the text atomically (a temporary beside it, then renamed over it); false with `error` set.
bool WriteFile(const std::string& path, const File& file, std::string& error);

struct ReadResult {
  std::optional<File> Replay;
  // Why it was refused, without the file's name (the caller names it).
  std::string Error;
};
// Reads a replay's text, refusing one of another format, one recorded by another version than
// `thisVersion`, a malformed or out-of-range line (named by its number) and a cut-off file.
ReadResult Read(std::string_view text, std::string_view thisVersion);
// The same from a file; refuses a missing, unreadable or oversized one.
ReadResult ReadFile(const std::string& path, std::string_view thisVersion);
}  // namespace Replay
