/*
 * Turns a recorded run into text, one JSON object per line, and back: a header, the frames in
 * order, and an end record with the counts, score and hash. Writing folds runs of equal,
 * event-free frames into one line, and reading unfolds them. On the way in, small getters check a
 * field's type and range and throw LineError. Read catches it, adds the line number and returns a
 * refusal, so a bad field reaches the caller as a message, not an exception. Whatever the writer
 * emits must stay within what the getters accept, so a change to a field or an event belongs on
 * both sides.
 */
#include "replay/ReplayFile.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/device/Device.h"

namespace Replay {
namespace {
using nlohmann::json;

// Bounds no real recording comes near; past them a file is damaged, not long. A million frames
// is over four hours at 60 frames a second.
constexpr int64_t kMaxFrames = 1'000'000;
// In seconds, like every step in a recording.
constexpr double kMaxStep = 60.0;
constexpr double kMaxCoordinate = 1e6;
constexpr uint64_t kMaxDraws = 1'000'000'000;
constexpr int kMinSide = 16, kMaxSide = 8192;
constexpr int kMaxScene = 255;
constexpr int kMaxGame = 10000;
// Counted in bytes, and only the default: Word takes another limit for fields such as the assets
// path.
constexpr size_t kMaxWordLength = 64;

// A line that is wrong: its message says what, the reader adds where.
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A string from the file as a message quotes it: in JSON quotes, escaped, malformed UTF-8 replaced and
// cut short, so the message stays one readable line whatever the file holds.
std::string Quoted(const std::string& text) {
  constexpr size_t kMaxQuoted = 40;
  // The cut counts bytes and can split a multi-byte character. The replace handler below turns the
  // broken tail into a replacement character, where the default handler would throw.
  std::string shown = text.size() > kMaxQuoted ? text.substr(0, kMaxQuoted) : text;
  std::string quoted = json(shown).dump(-1, ' ', false, json::error_handler_t::replace);
  return text.size() > kMaxQuoted ? quoted + "..." : quoted;
}

// A version as it is when it reads like one ("0.4.1", "1.0-rc2"), else quoted.
std::string VersionText(const std::string& text) {
  // An empty version is not plain, so it shows as a pair of quotes instead of leaving a gap in the
  // message.
  bool plain = !text.empty() && text.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-+_") ==
                                    std::string::npos;
  return plain ? text : Quoted(text);
}

// --- base64 (RFC 4648, with padding) for the save record's bytes ---
constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and emits them as four 6-bit digits, filling a short last group
// with '='. The single byte "M" (0x4D) becomes the chunk 0x4D0000, whose digits 19 and 16 give
// "TQ==". JSON strings must be valid UTF-8, which raw bytes need not be.
std::string Base64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to uint8_t matters where char is signed: a byte of 0x80 or more would otherwise
    // sign-extend and overwrite the higher bits of the chunk.
    uint32_t chunk = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) chunk |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) chunk |= static_cast<uint8_t>(bytes[i + 2]);
    text += kBase64[(chunk >> 18) & 63];
    text += kBase64[(chunk >> 12) & 63];
    text += i + 1 < bytes.size() ? kBase64[(chunk >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kBase64[chunk & 63] : '=';
  }
  return text;
}

// The inverse of Base64. Empty text yields an empty string, which differs from nullopt, the answer
// to malformed text. Line breaks and spaces are not skipped: they count as malformed.
std::optional<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t chunk = 0;
    int padding = 0;
    for (size_t j = 0; j < 4; ++j) {
      char c = text[i + j];
      bool lastGroup = i + 4 == text.size();
      // Padding is accepted only in the last group, as its fourth character or as its third and
      // fourth together. "TQ==" and "TWE=" pass; "TQ=A" does not, because its third character is
      // '=' but its fourth is not.
      if (c == '=' && lastGroup && j >= 2 && (j == 3 || text[i + 3] == '=')) {
        ++padding;
        // Padding still shifts the chunk, so the real digits end up in the same bit positions as
        // in a full group and the byte extraction below needs no special case.
        chunk <<= 6;
        continue;
      }
      size_t value = kBase64.find(c);
      if (value == std::string_view::npos || padding > 0) return std::nullopt;
      chunk = (chunk << 6) | static_cast<uint32_t>(value);
    }
    bytes += static_cast<char>((chunk >> 16) & 0xFF);
    // Each '=' stands for one byte fewer: two leave one byte, one leaves two.
    if (padding < 2) bytes += static_cast<char>((chunk >> 8) & 0xFF);
    if (padding < 1) bytes += static_cast<char>(chunk & 0xFF);
  }
  return bytes;
}

const char* PhaseName(PointerPhase phase) {
  switch (phase) {
    case PointerPhase::Down:
      return "down";
    case PointerPhase::Up:
      return "up";
    case PointerPhase::Move:
      break;
  }
  return "move";
}

// Every event becomes an array whose first element names its kind, and ReadEvent depends on that
// order and length. A key press of code 32 is ["key", 32, true].
json EventJson(const Event& event) {
  switch (event.Type) {
    case Event::Kind::Pointer:
      // The coordinates are widened to double and printed with enough digits to read back exactly,
      // so narrowing them to float in ReadEvent restores the recorded values.
      return {"pointer", event.Pointer.Id, PhaseName(event.Pointer.Phase), event.Pointer.Position.x,
              event.Pointer.Position.y};
    case Event::Kind::Key:
      return {"key", static_cast<int>(event.Key), event.Down};
    case Event::Kind::ReleaseAll:
      // json::array is spelled out so that a single word stays a one-element array; a bare string
      // would be refused by ReadEvent.
      return json::array({"release_all"});
    case Event::Kind::Pause:
      return json::array({"pause"});
    case Event::Kind::Screen:
      return {"screen", event.Width, event.Height};
    case Event::Kind::Random:
      return {"random", event.Draws};
  }
  return json::array();
}

// --- reading: each getter names the field it refuses ---
const json& Field(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) throw LineError(fmt::format("no \"{}\"", name));
  return *it;
}

// Reads an integer and accepts it only between min and max, both included. A number written with a
// fraction or exponent, even 1.0, is refused, as is one too large for 64 bits, since the parser
// holds both as floating point.
template <class T>
T Whole(const json& value, const char* name, T min, T max) {
  // The std::cmp functions compare by mathematical value whatever the signedness. With plain
  // operators, -1 checked against an unsigned minimum of 0 would convert to a huge number and pass
  // that test.
  auto inRange = [&](auto v) { return std::cmp_greater_equal(v, min) && std::cmp_less_equal(v, max); };
  // This test must come first: is_number_integer is also true for unsigned values, and reading a
  // seed above the int64_t maximum as signed would change it.
  if (value.is_number_unsigned()) {
    if (inRange(value.get<uint64_t>())) return static_cast<T>(value.get<uint64_t>());
  } else if (value.is_number_integer()) {
    if (inRange(value.get<int64_t>())) return static_cast<T>(value.get<int64_t>());
  } else {
    throw LineError(fmt::format("\"{}\" is not a whole number", name));
  }
  throw LineError(fmt::format("\"{}\" {} is out of range ({} to {})", name, value.dump(), min, max));
}

// Integers are accepted too, so a step written as 0 is valid. The finite check is separate because
// NaN compares false with both bounds and would slip past them.
double Real(const json& value, const char* name, double min, double max) {
  if (!value.is_number()) throw LineError(fmt::format("\"{}\" is not a number", name));
  double v = value.get<double>();
  if (!std::isfinite(v) || v < min || v > max) throw LineError(fmt::format("\"{}\" {} is out of range ({} to {})", name, v, min, max));
  return v;
}

std::string Word(const json& value, const char* name, size_t maxLength = kMaxWordLength) {
  if (!value.is_string()) throw LineError(fmt::format("\"{}\" is not a string", name));
  std::string text = value.get<std::string>();
  if (text.size() > maxLength) throw LineError(fmt::format("\"{}\" is longer than {} characters", name, maxLength));
  return text;
}

// Callers that map the returned name to an enum can treat their last case as the one name left,
// since anything outside the list has thrown by then.
std::string OneOf(const json& value, const char* name, std::initializer_list<std::string_view> allowed) {
  std::string text = Word(value, name);
  for (std::string_view choice : allowed) {
    if (text == choice) return text;
  }
  throw LineError(fmt::format("\"{}\" {} is not one of the known values", name, Quoted(text)));
}

// Expects a name already checked by OneOf: anything but the first two counts as "frames".
Mode ModeOf(const std::string& name) {
  if (name == "autoplay") return Mode::Autoplay;
  if (name == "window") return Mode::Window;
  return Mode::Frames;
}

// Fills everything but the version, which Read checks beforehand and copies in afterwards.
Header ReadHeader(const json& line) {
  Header head;
  head.Kind = ModeOf(OneOf(Field(line, "mode"), "mode", {"autoplay", "frames", "window"}));
  // The allowed range depends on the mode, so the mode has to be read first: autoplay needs a game
  // from 1 to 10000, the other modes exactly 0.
  head.Game = Whole<int>(Field(line, "game"), "game", head.Kind == Mode::Autoplay ? 1 : 0,
                         head.Kind == Mode::Autoplay ? kMaxGame : 0);
  head.Seed = Whole<uint64_t>(Field(line, "seed"), "seed", 0, std::numeric_limits<uint64_t>::max());
  head.Scene = Whole<int>(Field(line, "scene"), "scene", 0, kMaxScene);
  head.Language = Word(Field(line, "language"), "language", 16);
  head.Ads = OneOf(Field(line, "ads"), "ads", {"local", "none", "always-fail"});
  head.SignIn = OneOf(Field(line, "sign_in"), "sign_in", {"accept", "refuse", "fail"});
  head.AssetsDir = Word(Field(line, "assets"), "assets", 4096);
  // The one optional field: when it is absent, the default in Header stands.
  if (auto hand = line.find("left_handed"); hand != line.end()) {
    if (!hand->is_boolean()) throw LineError("\"left_handed\" is neither true nor false");
    head.LeftHanded = hand->get<bool>();
  }
  head.Width = Whole<int>(Field(line, "width"), "width", kMinSide, kMaxSide);
  head.Height = Whole<int>(Field(line, "height"), "height", kMinSide, kMaxSide);
  const json& save = Field(line, "save");
  // Null leaves Save unset, meaning no save record, while an empty string gives a record of zero
  // bytes. The key itself must be present in either case.
  if (!save.is_null()) {
    if (!save.is_string()) throw LineError("\"save\" is neither null nor base64 text");
    head.Save = FromBase64(save.get_ref<const std::string&>());
    if (!head.Save) throw LineError("\"save\" is not valid base64");
  }
  return head;
}

PointerPhase PhaseOf(const std::string& name) {
  if (name == "down") return PointerPhase::Down;
  if (name == "up") return PointerPhase::Up;
  return PointerPhase::Move;
}

// Throws LineError on anything malformed, so an event is returned only when all its values passed.
Event ReadEvent(const json& item) {
  if (!item.is_array() || item.empty() || !item[0].is_string()) throw LineError("an event is not [\"kind\", ...]");
  std::string kind = item[0].get<std::string>();
  // Run before any item[i] of a kind is touched, as indexing a const array past its end is
  // undefined. Sizes include the kind, but the message counts only the values after it: ["key",
  // 32] is reported as having 1 value, not 2.
  auto arity = [&](size_t size) {
    if (item.size() != size) throw LineError(fmt::format("a {} event has {} values, not {}", Quoted(kind), item.size() - 1, size - 1));
  };
  Event event;
  if (kind == "pointer") {
    arity(5);
    event.Type = Event::Kind::Pointer;
    event.Pointer.Id = Whole<int64_t>(item[1], "pointer id", std::numeric_limits<int64_t>::min(),
                                      std::numeric_limits<int64_t>::max());
    event.Pointer.Phase = PhaseOf(OneOf(item[2], "pointer phase", {"down", "move", "up"}));
    event.Pointer.Position.x = static_cast<float>(Real(item[3], "pointer x", -kMaxCoordinate, kMaxCoordinate));
    event.Pointer.Position.y = static_cast<float>(Real(item[4], "pointer y", -kMaxCoordinate, kMaxCoordinate));
  } else if (kind == "key") {
    arity(3);
    event.Type = Event::Kind::Key;
    // The bounds keep the cast within the enum's codes: 0 and Count itself are refused.
    event.Key = static_cast<KeyCode>(Whole<int>(item[1], "key", 1, static_cast<int>(KeyCode::Count) - 1));
    if (!item[2].is_boolean()) throw LineError("a key event's state is not true or false");
    event.Down = item[2].get<bool>();
  } else if (kind == "release_all") {
    arity(1);
    event.Type = Event::Kind::ReleaseAll;
  } else if (kind == "pause") {
    arity(1);
    event.Type = Event::Kind::Pause;
  } else if (kind == "screen") {
    arity(3);
    event.Type = Event::Kind::Screen;
    event.Width = Whole<int>(item[1], "screen width", kMinSide, kMaxSide);
    event.Height = Whole<int>(item[2], "screen height", kMinSide, kMaxSide);
  } else if (kind == "random") {
    arity(2);
    event.Type = Event::Kind::Random;
    // An event of zero draws is refused, so the writer's side must not produce one.
    event.Draws = Whole<uint64_t>(item[1], "random draws", 1, kMaxDraws);
  } else {
    throw LineError(fmt::format("unknown event {}", Quoted(kind)));
  }
  return event;
}

// Adds the frames of one frame line to `frames`.
void ReadFrames(const json& line, std::vector<Frame>& frames) {
  // Frames are numbered from 1 and expanded as they are read, so a line with frame 1 and count 3
  // makes 4 the next number due. A missing, repeated or reordered line shows up here.
  int64_t expected = static_cast<int64_t>(frames.size()) + 1;
  int64_t number = Whole<int64_t>(Field(line, "frame"), "frame", 1, kMaxFrames);
  if (number != expected) throw LineError(fmt::format("frame {} where frame {} was due", number, expected));
  Frame frame;
  frame.Step = Real(Field(line, "step"), "step", 0, kMaxStep);
  int64_t count = 1;
  // The limit counts from this frame's number, so expansion cannot take the total past kMaxFrames:
  // at frame 999,999 the count may be at most 2. Without it, one short line could demand a huge
  // allocation.
  if (line.contains("count")) count = Whole<int64_t>(line["count"], "count", 1, kMaxFrames - number + 1);
  if (line.contains("events")) {
    const json& events = line["events"];
    // An empty list is refused because a frame without events leaves the key out.
    if (!events.is_array() || events.empty()) throw LineError("\"events\" is not a list of events");
    if (count > 1) throw LineError("a line with events holds one frame, not a \"count\"");
    for (const json& item : events) frame.Events.push_back(ReadEvent(item));
  }
  // Nothing is appended until the whole line has been checked, so a throw above leaves `frames` as
  // it was.
  frames.push_back(frame);
  for (int64_t i = 1; i < count; ++i) frames.push_back({frame.Step, {}});
}

End ReadEnd(const json& line) {
  const json& end = Field(line, "end");
  if (!end.is_object()) throw LineError("\"end\" is not an object");
  End tail;
  tail.Frames = Whole<int64_t>(Field(end, "frames"), "frames", 0, kMaxFrames);
  tail.Events = Whole<int64_t>(Field(end, "events"), "events", 0, std::numeric_limits<int64_t>::max());
  tail.Score = Whole<int32_t>(Field(end, "score"), "score", std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max());
  std::string hash = Word(Field(end, "hash"), "hash");
  // Exactly 16 hex digits always fit 64 bits, so the std::stoull below can neither overflow nor
  // stop early.
  if (hash.size() != 16 || hash.find_first_not_of("0123456789abcdef") != std::string::npos) {
    throw LineError("\"hash\" is not 16 lowercase hex digits");
  }
  tail.Hash = std::stoull(hash, nullptr, 16);
  return tail;
}

// The next line of `text` from `offset` (without its newline); `complete` false when the text ends
// inside it.
std::string_view NextLine(std::string_view text, size_t& offset, bool& complete) {
  // For "a\nb" the first call returns "a" and moves offset to 2; the second returns "b" with
  // `complete` false and offset at the end, which stops Read's loop. A final newline does not
  // produce an extra empty line.
  size_t newline = text.find('\n', offset);
  complete = newline != std::string_view::npos;
  size_t stop = complete ? newline : text.size();
  std::string_view line = text.substr(offset, stop - offset);
  offset = complete ? newline + 1 : text.size();
  return line;
}

ReadResult Refuse(std::string error) { return {std::nullopt, std::move(error)}; }
}  // namespace

int64_t File::EventCount() const {
  int64_t count = 0;
  for (const Frame& frame : Frames) count += static_cast<int64_t>(frame.Events.size());
  return count;
}

const char* ModeName(Mode mode) {
  switch (mode) {
    case Mode::Autoplay:
      return "autoplay";
    case Mode::Window:
      return "window";
    case Mode::Frames:
      break;
  }
  return "frames";
}

// Padded with zeros to the fixed width ReadEnd demands: 255 gives 00000000000000ff.
std::string HashText(uint64_t hash) { return fmt::format("{:016x}", hash); }

// Head and Tail are written as given, without range checks or recounting. A tail whose frame or
// event count disagrees with Frames makes a text that Read refuses.
std::string Write(const File& file) {
  const Header& head = file.Head;
  // In this order, so the header reads from what it is to what it holds.
  nlohmann::ordered_json header = {{"rollcrash_replay", FormatVersion}, {"version", head.Version}, {"mode", ModeName(head.Kind)},
                 {"game", head.Game},     {"seed", head.Seed},       {"scene", head.Scene},
                 {"language", head.Language}, {"ads", head.Ads},     {"sign_in", head.SignIn},
                 {"assets", head.AssetsDir},  {"left_handed", head.LeftHanded}, {"width", head.Width}, {"height", head.Height},
                 {"save", head.Save ? json(Base64(*head.Save)) : json(nullptr)}};
  std::string text = header.dump() + "\n";
  for (size_t i = 0; i < file.Frames.size();) {
    const Frame& frame = file.Frames[i];
    nlohmann::ordered_json line = {{"frame", i + 1}, {"step", frame.Step}};
    size_t run = 1;
    if (frame.Events.empty()) {
      // Steps must be exactly equal to share a line, since the reader gives every frame of a run
      // the same step. Three quiet frames of 0.5 followed by one with events become a line with
      // frame 1 and count 3, then a line with frame 4.
      while (i + run < file.Frames.size() && file.Frames[i + run].Events.empty() && file.Frames[i + run].Step == frame.Step) {
        ++run;
      }
      if (run > 1) line["count"] = run;
    } else {
      json events = json::array();
      for (const Event& event : frame.Events) events.push_back(EventJson(event));
      line["events"] = std::move(events);
    }
    text += line.dump() + "\n";
    // Moves past the whole run; run is at least 1, so the loop always advances.
    i += run;
  }
  const End& tail = file.Tail;
  nlohmann::ordered_json end = {{"end",
               {{"frames", tail.Frames}, {"events", tail.Events}, {"score", tail.Score}, {"hash", HashText(tail.Hash)}}}};
  return text + end.dump() + "\n";
}

bool WriteFile(const std::string& path, const File& file, std::string& error) {
  std::string text = Write(file);
  return Files::WriteAllAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), &error);
}

// Returns either a complete file or a message, never a partly read one. The checks go from coarse
// to fine: a replay at all, then the format, the version, the header fields, the frames and at
// last the totals.
ReadResult Read(std::string_view text, std::string_view thisVersion) {
  if (text.empty()) return Refuse("is not a Rollcrash replay: it is empty");
  size_t offset = 0;
  bool complete = false;
  // With exceptions switched off, bad JSON comes back as a discarded value, which the next test
  // turns into a refusal.
  json first = json::parse(NextLine(text, offset, complete), nullptr, false);
  if (first.is_discarded() || !first.is_object() || !first.contains("rollcrash_replay")) {
    return Refuse("is not a Rollcrash replay: its first line is not a replay header");
  }
  if (first["rollcrash_replay"] != FormatVersion) {
    return Refuse(fmt::format("is replay format {}; this build reads format {}", first["rollcrash_replay"].dump(), FormatVersion));
  }
  File file;
  try {
    file.Head.Version = Word(Field(first, "version"), "version");
    // Only an exact match is accepted. It comes before the other fields, so a recording from
    // another version is refused for that reason and not for a field that version may write
    // differently.
    if (file.Head.Version != thisVersion) {
      return Refuse(fmt::format("was recorded by Rollcrash {}; this is {}", VersionText(file.Head.Version), thisVersion));
    }
    Header head = ReadHeader(first);
    // ReadHeader leaves the version empty, and the assignment below replaces the whole header, so
    // it has to be carried over first.
    head.Version = file.Head.Version;
    file.Head = std::move(head);
  } catch (const LineError& error) {
    return Refuse(fmt::format("line 1: {}", error.what()));
  }

  bool ended = false;
  int lineNumber = 1;
  while (offset < text.size()) {
    ++lineNumber;
    std::string_view lineText = NextLine(text, offset, complete);
    json line = json::parse(lineText, nullptr, false);
    if (line.is_discarded() || !line.is_object()) {
      // A line that does not parse and has no newline is taken as a write that stopped midway;
      // with a newline it is damage. An unterminated last line that does parse is accepted.
      if (!complete) return Refuse(fmt::format("is truncated: line {} is cut off", lineNumber));
      return Refuse(fmt::format("line {}: not a JSON object", lineNumber));
    }
    // Tested after parsing, so trailing text that is not a JSON object is reported as such and not
    // as an extra line.
    if (ended) return Refuse(fmt::format("line {}: a line after the end record", lineNumber));
    try {
      if (line.contains("end")) {
        file.Tail = ReadEnd(line);
        ended = true;
      } else {
        ReadFrames(line, file.Frames);
      }
    } catch (const LineError& error) {
      return Refuse(fmt::format("line {}: {}", lineNumber, error.what()));
    }
  }
  if (!ended) return Refuse(fmt::format("is truncated: no end record after line {}", lineNumber));
  auto frames = static_cast<int64_t>(file.Frames.size());
  // Frame numbers reveal a gap between frames, but not frames lost just before the end record;
  // this count does. The event count below likewise catches an event dropped from a line that
  // still parses.
  if (file.Tail.Frames != frames) {
    return Refuse(fmt::format("is truncated or damaged: its end record counts {} frames, it holds {}", file.Tail.Frames, frames));
  }
  if (file.Tail.Events != file.EventCount()) {
    return Refuse(fmt::format("is truncated or damaged: its end record counts {} events, it holds {}", file.Tail.Events,
                              file.EventCount()));
  }
  return {std::move(file), {}};
}

ReadResult ReadFile(const std::string& path, std::string_view thisVersion) {
  // The size limit applies while reading, before any parsing, so an oversized file is refused
  // without being loaded whole.
  Files::ReadResult bytes = Files::ReadAtMost(path, MaxFileBytes);
  if (!bytes.Bytes) return Refuse("cannot be read: " + bytes.Error);
  // The view borrows from `bytes`, which lives until Read has returned; the resulting File keeps
  // its own copies.
  return Read(std::string_view(reinterpret_cast<const char*>(bytes.Bytes->data()), bytes.Bytes->size()), thisVersion);
}
}  // namespace Replay
