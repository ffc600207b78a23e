/*
 * Checks the text form of a recorded game: writing and reading back, the grouping of quiet frames,
 * and the error for each kind of damaged file. The tests start from the one record built by
 * `Sample`, whose text has a fixed layout of eight lines. The refusal cases replace or cut those
 * lines by number, so a change to the sample's frames shifts the line numbers, frame numbers and
 * counts they expect. Reading takes the running version too, and accepts only a file recorded by
 * that same version.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "replay/ReplayFile.h"
#include "support/TempDataDir.h"

namespace {
using Replay::Event;

constexpr const char* kVersion = "9.9.9";

Event Pointer(int64_t id, PointerPhase phase, float x, float y) {
  Event event;
  event.Type = Event::Kind::Pointer;
  event.Pointer = {id, phase, {x, y}};
  return event;
}

// Every kind of event, steps that are not round in binary, runs of quiet frames and a save whose
// bytes need escaping.
Replay::File Sample(std::optional<std::string> save) {
  Replay::File file;
  file.Head.Version = kVersion;
  file.Head.Kind = Replay::Mode::Autoplay;
  file.Head.Game = 2;
  // The largest 64-bit value. A double holds only 53 bits exactly, so a reader that passed the
  // seed through one would change it.
  file.Head.Seed = 18446744073709551615ull;
  file.Head.Scene = 3;
  file.Head.Language = "fr";
  file.Head.Ads = "always-fail";
  file.Head.SignIn = "refuse";
  file.Head.AssetsDir = "/some/assets";
  // Must be true: the last test removes this field from the text and expects false.
  file.Head.LeftHanded = true;
  file.Head.Width = 720;
  file.Head.Height = 1280;
  file.Head.Save = std::move(save);
  Event key = Event::Of(Event::Kind::Key);
  key.Key = KeyCode::GamepadRight;
  key.Down = true;
  Event screen = Event::Of(Event::Kind::Screen);
  screen.Width = 1280;
  screen.Height = 720;
  Event random = Event::Of(Event::Kind::Random);
  random.Draws = 3;
  // 1/60 has no exact binary form, so the round trip holds only if enough digits are written:
  // 0.016666666666666666.
  const double step = 1.0 / 60.0;
  file.Frames = {{step, {}},
                 {step, {}},
                 {0.1, {}},
                 {step, {random, Pointer(PointerEvent::MouseId, PointerPhase::Down, 489.25f, 50.625f)}},
                 {0.007123456789, {Pointer(7, PointerPhase::Move, 0.1f, -3.0f), key}},
                 {step, {Event::Of(Event::Kind::ReleaseAll), Event::Of(Event::Kind::Pause), screen}},
                 {step, {}},
                 {step, {}},
                 {step, {}}};
  // Taken from the frames above, so it has to be filled after them: 9 frames and 7 events.
  file.Tail = {static_cast<int64_t>(file.Frames.size()), file.EventCount(), 416, 0xc5bdf103913c244full};
  return file;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
  // No save and an empty save must stay distinct. The lengths 0, 1, 2 and 6 cover base64 without
  // padding, with two signs and with one. The strings with a zero or odd bytes are given a length,
  // as a plain literal would end at its first zero byte.
  const std::optional<std::string> saves[] = {std::nullopt, std::string(), std::string("\x00", 1), std::string("ab"),
                                              std::string("\n\xff\"\\x\x01", 6)};
  for (const auto& save : saves) {
    Replay::File file = Sample(save);
    std::string text = Replay::Write(file);
    Replay::ReadResult read = Replay::Read(text, kVersion);
    ASSERT_TRUE(read.Replay) << read.Error << "\n" << text;
    EXPECT_EQ(*read.Replay, file);
  }
}

TEST(ReplayFileTest, QuietFramesOfOneStepShareALine) {
  std::string text = Replay::Write(Sample(std::nullopt));
  // `frame` is the first frame of the run and `count` its length. Frame 3 is quiet too but has a
  // step of 0.1, so it ends the run of 1 and 2.
  EXPECT_NE(text.find("{\"frame\":1,\"step\":0.016666666666666666,\"count\":2}\n"), std::string::npos) << text;
  EXPECT_NE(text.find("{\"frame\":7,\"step\":0.016666666666666666,\"count\":3}\n"), std::string::npos) << text;
  EXPECT_NE(text.find("{\"end\":{\"frames\":9,\"events\":7,\"score\":416,\"hash\":\"c5bdf103913c244f\"}}\n"), std::string::npos);
}

// Replaces line `number` (1-based) of `text` by `line`.
std::string WithLine(const std::string& text, int number, const std::string& line) {
  // Each turn moves `start` just past the next line break, and the old line's own break is kept
  // after the new text. `number` must name an existing line that ends in a break.
  size_t start = 0;
  for (int i = 1; i < number; ++i) start = text.find('\n', start) + 1;
  size_t end = text.find('\n', start);
  return text.substr(0, start) + line + text.substr(end);
}

TEST(ReplayFileTest, BrokenFilesAreRefusedNamingWhatIsWrong) {
  const std::string good = Replay::Write(Sample(std::string("save")));
  const std::string header = good.substr(0, good.find('\n'));
  // `from` must occur in the header, as replace throws std::out_of_range when find comes back
  // empty-handed.
  auto headerWith = [&](const std::string& from, const std::string& to) {
    std::string line = header;
    line.replace(line.find(from), from.size(), to);
    return WithLine(good, 1, line);
  };
  struct Case {
    const char* Name;
    std::string Text;
    std::string Error;
  };
  const Case cases[] = {
      {"empty", "", "is not a Rollcrash replay: it is empty"},
      {"something else", "{\"frames\":300,\"game_time\":5.000}\n", "is not a Rollcrash replay"},
      {"another format", headerWith("\"rollcrash_replay\":1", "\"rollcrash_replay\":2"), "is replay format 2; this build reads format 1"},
      {"another version", headerWith("9.9.9", "0.0.1"), "was recorded by Rollcrash 0.0.1; this is 9.9.9"},
      {"cut inside a line", good.substr(0, good.size() - 20), "is truncated: line 8 is cut off"},
      {"cut after a line", good.substr(0, good.rfind('\n', good.size() - 2) + 1), "is truncated: no end record after line 7"},
      {"frames missing", WithLine(good, 2, "{\"frame\":1,\"step\":0.016666666666666666}"),
       "line 3: frame 3 where frame 2 was due"},
      {"end counts other frames", WithLine(good, 8, "{\"end\":{\"frames\":8,\"events\":7,\"score\":416,\"hash\":\"c5bdf103913c244f\"}}"),
       "its end record counts 8 frames, it holds 9"},
      {"end counts other events", WithLine(good, 8, "{\"end\":{\"frames\":9,\"events\":6,\"score\":416,\"hash\":\"c5bdf103913c244f\"}}"),
       "its end record counts 6 events, it holds 7"},
      {"not JSON", WithLine(good, 3, "{\"frame\":3,"), "line 3: not a JSON object"},
      {"after the end", good + "{\"frame\":10,\"step\":0.1}\n", "line 9: a line after the end record"},
      {"negative step", WithLine(good, 3, "{\"frame\":3,\"step\":-0.5}"), "line 3: \"step\" -0.5 is out of range"},
      {"endless count", WithLine(good, 2, "{\"frame\":1,\"step\":0.1,\"count\":99999999}"), "line 2: \"count\" 99999999 is out of range"},
      {"unknown key", WithLine(good, 5, "{\"frame\":5,\"step\":0.1,\"events\":[[\"key\",4000,true]]}"), "line 5: \"key\" 4000 is out of range"},
      {"unknown event", WithLine(good, 5, "{\"frame\":5,\"step\":0.1,\"events\":[[\"jump\"]]}"), "line 5: unknown event \"jump\""},
      {"short pointer", WithLine(good, 5, "{\"frame\":5,\"step\":0.1,\"events\":[[\"pointer\",-1,\"down\",3]]}"),
       "line 5: a \"pointer\" event has 3 values, not 4"},
      {"pointer far off", WithLine(good, 5, "{\"frame\":5,\"step\":0.1,\"events\":[[\"pointer\",-1,\"down\",3,1e30]]}"),
       "line 5: \"pointer y\" 1e+30 is out of range"},
      {"tiny screen", WithLine(good, 5, "{\"frame\":5,\"step\":0.1,\"events\":[[\"screen\",2,2]]}"), "line 5: \"screen width\" 2 is out of range"},
      {"bad hash", WithLine(good, 8, "{\"end\":{\"frames\":9,\"events\":7,\"score\":416,\"hash\":\"xyz\"}}"),
       "line 8: \"hash\" is not 16 lowercase hex digits"},
      {"bad save", headerWith("\"save\":\"c2F2ZQ==\"", "\"save\":\"c2F2ZQ=\""), "line 1: \"save\" is not valid base64"},
      {"scene out of range", headerWith("\"scene\":3", "\"scene\":300"), "line 1: \"scene\" 300 is out of range"},
      {"unknown ads", headerWith("always-fail", "sometimes"), "line 1: \"ads\" \"sometimes\" is not one of the known values"},
      {"missing seed", headerWith("\"seed\":18446744073709551615,", ""), "line 1: no \"seed\""},
      {"hand not a flag", headerWith("\"left_handed\":true", "\"left_handed\":1"),
       "line 1: \"left_handed\" is neither true nor false"},

      // Strings from the file are quoted escaped: a line break or a stray byte in one stays inside the line.
      {"line break in a value", headerWith("always-fail", "al\\nways"), "line 1: \"ads\" \"al\\nways\" is not one of the known values"},
      {"line break in an event", WithLine(good, 5, "{\"frame\":5,\"step\":0.1,\"events\":[[\"ju\\nmp\"]]}"),
       "line 5: unknown event \"ju\\nmp\""},
      {"line break in the version", headerWith("9.9.9", "9.9.9\\n"), "was recorded by Rollcrash \"9.9.9\\n\"; this is 9.9.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Replay::ReadResult read = Replay::Read(c.Text, kVersion);
    EXPECT_FALSE(read.Replay);
    // The expected text need only occur in the error, so a case may give just the part that
    // matters.
    EXPECT_NE(read.Error.find(c.Error), std::string::npos) << read.Error;
    // The last three cases put a line break inside a quoted value, and this holds them to an error
    // of one line.
    EXPECT_EQ(read.Error.find('\n'), std::string::npos) << "one line";
  }
}

TEST(ReplayFileTest, AFileIsWrittenWholeAndAMissingOneIsNamed) {
  TempDataDir dir("replay-file");
  std::string path = dir.Path() + "/game.replay";
  std::string error;
  ASSERT_TRUE(Replay::WriteFile(path, Sample(std::nullopt), error)) << error;
  Replay::ReadResult read = Replay::ReadFile(path, kVersion);
  ASSERT_TRUE(read.Replay) << read.Error;
  EXPECT_EQ(*read.Replay, Sample(std::nullopt));

  Replay::ReadResult missing = Replay::ReadFile(dir.Path() + "/none.replay", kVersion);
  EXPECT_FALSE(missing.Replay);
  // The end of the message is the system's own text for a missing file.
  EXPECT_EQ(missing.Error, "cannot be read: No such file or directory");
}
}  // namespace

TEST(ReplayFileTest, AFileWithoutTheHandReadsAsRightHanded) {
  std::string text = Replay::Write(Sample(std::nullopt));
  const std::string field = "\"left_handed\":true,";
  // Without this check a renamed or moved field would make erase throw instead of failing with a
  // clear message. The field goes with its comma, so the header stays valid JSON.
  ASSERT_NE(text.find(field), std::string::npos);
  text.erase(text.find(field), field.size());
  Replay::ReadResult read = Replay::Read(text, kVersion);
  ASSERT_TRUE(read.Replay) << read.Error;
  EXPECT_FALSE(read.Replay->Head.LeftHanded);
}
