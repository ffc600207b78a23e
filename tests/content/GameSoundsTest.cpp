/*
 * Swaps the audio backend for a recorder, plays a Downtown game and checks the text of the calls
 * that were made. Each call is kept as a line such as "music music_play", so the tests select by
 * prefix and look at the last line or count the lines. The pitch test at the end needs neither
 * scene nor recorder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/GameScenes.h"
#include "game/GameSounds.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/sdk/Audio.h"
#include "support/GameTestContext.h"

namespace {
// A whole Downtown game heard through a recording backend: launch, roll, crash, the blast.
class GameSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameScenes::AddAll(engine());
    engine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.0);
  }
  Engine& engine() { return ctx.GetEngine(); }
  Gameplay& gameplay() { return *Gameplay::Instance; }
  void Pointer(PointerPhase phase, Vector2 at) {
    engine().Require<InputSystem>().FeedPointer({PointerEvent::MouseId, phase, at});
    ctx.Frame();
  }
  void Launch() {
    Vector3 p = Camera::Main()->WorldToScreenPoint(gameplay().WreckingBall->GetTransform().Position());
    Vector2 press{p.x, p.y};
    Pointer(PointerPhase::Down, press);
    Pointer(PointerPhase::Move, press + Vector2(0, -200));
    Pointer(PointerPhase::Up, press + Vector2(0, -200));
  }
  // A plain text match: "effect impact_" takes in every impact sound, while the closing space in
  // "effect blast " keeps out longer names that begin the same way.
  size_t Count(std::string_view prefix) { return audio.Recorder().CallsStartingWith(prefix).size(); }

  // Declared before ctx, so the recorder is in place before the engine exists and outlives it; the
  // music started by the scene load is recorded too.
  ScopedRecordingAudio audio;
  GameTestContext ctx;
};

TEST_F(GameSoundsTest, TheMenuMusicGivesWayToThePlayMusicAtThePress) {
  // Compares the whole list, so a menu track started twice would fail as well.
  EXPECT_EQ(audio.Recorder().CallsStartingWith("music "), std::vector<std::string>{"music music_menu"});
  Launch();
  EXPECT_EQ(audio.Recorder().CallsStartingWith("music ").back(), "music music_play");
}

TEST_F(GameSoundsTest, TheRollIsSilentBeforeTheLaunchAndFollowsTheBallAfter) {
  EXPECT_EQ(audio.Recorder().CallsStartingWith("loop roll ").back(), "loop roll 0.00 0.50");
  Launch();
  ASSERT_TRUE(ctx.RunUntil([&] { return gameplay().CurrentPhase() == Phase::Roll; }, 1));
  ctx.Simulate(0.5);
  EXPECT_NE(audio.Recorder().CallsStartingWith("loop roll ").back(), "loop roll 0.00 0.50");
}

TEST_F(GameSoundsTest, TheCrashIsHeardAndTheBlastBooms) {
  Launch();
  ASSERT_TRUE(ctx.RunUntil([&] { return gameplay().CurrentPhase() == Phase::Crash; }, 20));
  ctx.Simulate(1.0);
  EXPECT_GT(Count("effect impact_"), 0u);
  gameplay().TriggerEffect();
  EXPECT_EQ(Count("effect blast "), 1u);
}

TEST_F(GameSoundsTest, NoFrameSoundsMoreThanAFewImpacts) {
  Launch();
  ASSERT_TRUE(ctx.RunUntil([&] { return gameplay().CurrentPhase() == Phase::Crash; }, 20));
  for (int frame = 0; frame < 120; ++frame) {
    // Emptied before every frame, so the count belongs to that frame alone and not to the crash so
    // far.
    audio.Recorder().Calls.clear();
    ctx.Frame();
    EXPECT_LE(Count("effect impact_"), static_cast<size_t>(GameSounds::MaxImpactsPerFrame));
  }
}
}  // namespace

// The pitch is the time scale held between MinPitch and 1: 0.5 passes unchanged, 0.01 is raised to
// the floor, and 3 is lowered to 1, so fast time does not pitch up.
TEST(GameSoundsPitchTest, SlowMotionPitchesDownWithTheTimeScaleToAFloor) {
  EXPECT_FLOAT_EQ(GameSounds::PitchFor(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(GameSounds::PitchFor(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(GameSounds::PitchFor(0.01f), GameSounds::MinPitch);
  EXPECT_FLOAT_EQ(GameSounds::PitchFor(3.0f), 1.0f);
}
