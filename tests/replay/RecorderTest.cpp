/*
 * Checks which events the recorder files under which engine frame. Whatever is fed, added or drawn
 * between two frames belongs to the next one, while whatever happens between BeginFrame and
 * AfterEngine is left out because a replay produces it again. Recording wires an engine, its input
 * system and a recorder together and keeps the calls in that order. Finish then returns the file
 * whose frames the tests inspect.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/random/Random.h"
#include "replay/Recorder.h"
#include "support/GameTestContext.h"

namespace {
using Replay::Event;

// Reduces a frame to its event kinds in order, so one comparison covers count, kind and sequence.
std::vector<Event::Kind> Kinds(const Replay::Frame& frame) {
  std::vector<Event::Kind> kinds;
  for (const Event& event : frame.Events) kinds.push_back(event.Type);
  return kinds;
}

// One engine frame between BeginFrame and AfterEngine, as the runs call them.
struct Recording {
  GameTestContext ctx;
  Replay::Recorder recorder{Replay::Header{}};
  InputSystem& input = ctx.GetEngine().Require<InputSystem>();

  Recording() {
    // The size is set before the first AfterEngine, so it counts as the starting state and frame 0
    // gets no Screen event.
    Device::SetScreen({1280, 720});
    recorder.Watch(input);
    // Opens the stretch before the first frame: events and draws from here on are stored with
    // frame 0.
    recorder.AfterEngine();
  }
  // The screen size is global to the process, so it is reset for the tests that follow.
  ~Recording() { Device::SetScreen({}); }
  void Frame(double step = GameTestContext::FrameStep) {
    recorder.BeginFrame(step);
    ctx.Frame(step);
    recorder.AfterEngine();
  }
};

TEST(RecorderTest, KeepsWhatWasFedBetweenFramesInOrderWithEachFramesStep) {
  Recording r;
  r.input.FeedPointer({PointerEvent::MouseId, PointerPhase::Down, {10.5f, 20.25f}});
  r.input.FeedKey(KeyCode::Space, true);
  r.Frame(0.004);
  r.Frame(0.25);
  r.input.ReleaseAll();
  // A pause does not pass through the watched input system, so it has to be added by hand; it
  // keeps its place after the release.
  r.recorder.Add(Event::Of(Event::Kind::Pause));
  r.Frame();

  Replay::File file = r.recorder.Finish(12, 34);
  ASSERT_EQ(file.Frames.size(), 3u);
  EXPECT_EQ(file.Frames[0].Step, 0.004);
  EXPECT_EQ(Kinds(file.Frames[0]), (std::vector{Event::Kind::Pointer, Event::Kind::Key}));
  EXPECT_EQ(file.Frames[0].Events[0].Pointer.Position.y, 20.25f);
  EXPECT_EQ(file.Frames[0].Events[1].Key, KeyCode::Space);
  EXPECT_EQ(file.Frames[1].Step, 0.25);
  EXPECT_TRUE(file.Frames[1].Events.empty());
  EXPECT_EQ(Kinds(file.Frames[2]), (std::vector{Event::Kind::ReleaseAll, Event::Kind::Pause}));
  // Three frames and four events (two, none, two), followed by the two values given to Finish.
  EXPECT_EQ(file.Tail, (Replay::End{3, 4, 12, 34}));
}

TEST(RecorderTest, LeavesOutWhatTheInputStageFeedsItself) {
  Recording r;
  r.input.SetKeyTranslator([](InputSystem& input) {
    // This press happens inside the engine frame. A replay feeds the key again and the translator
    // presses again, so recording the pointer too would press twice.
    if (input.KeyDown(KeyCode::D)) input.FeedPointer({1, PointerPhase::Down, {900, 360}});
  });
  r.input.FeedKey(KeyCode::D, true);
  r.Frame();
  r.Frame();
  EXPECT_EQ(r.input.PressedPointerCount(), 1) << "the translator pressed";
  Replay::File file = r.recorder.Finish(0, 0);
  EXPECT_EQ(Kinds(file.Frames[0]), (std::vector{Event::Kind::Key}));
  EXPECT_TRUE(file.Frames[1].Events.empty());
}

// The built-in player draws from the engine's generator between frames; a replay has no player,
// so it must skip as many values at the same point. Draws inside a frame repeat by themselves.
TEST(RecorderTest, CountsTheGeneratorDrawsMadeBetweenFramesOnly) {
  Recording r;
  // A float range and an integer range each take one draw, which makes the 2 expected below.
  Random::Range(120.0f, 260.0f);
  Random::Range(0, 10);
  // The steps of Frame are written out here so that a draw can be placed before AfterEngine, where
  // it must not count.
  r.recorder.BeginFrame(GameTestContext::FrameStep);
  r.ctx.Frame();
  Random::Value();  // as a frame hook would
  r.recorder.AfterEngine();
  r.Frame();

  Replay::File file = r.recorder.Finish(0, 0);
  ASSERT_EQ(Kinds(file.Frames[0]), (std::vector{Event::Kind::Random}));
  EXPECT_EQ(file.Frames[0].Events[0].Draws, 2u);
  EXPECT_TRUE(file.Frames[1].Events.empty());
}

TEST(RecorderTest, NotesAScreenSizeChangeOnceBeforeTheFrameThatSeesIt) {
  Recording r;
  r.Frame();
  Device::SetScreen({720, 1280});
  r.Frame();
  r.Frame();
  Replay::File file = r.recorder.Finish(0, 0);
  EXPECT_TRUE(file.Frames[0].Events.empty());
  ASSERT_EQ(Kinds(file.Frames[1]), (std::vector{Event::Kind::Screen}));
  EXPECT_EQ(file.Frames[1].Events[0].Width, 720);
  EXPECT_EQ(file.Frames[1].Events[0].Height, 1280);
  EXPECT_TRUE(file.Frames[2].Events.empty());
}
}  // namespace
