#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/GameScenes.h"
#include "game/GameSounds.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/sdk/Audio.h"
#include "scoring/Scoring.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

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
  void Launch(Vector2 pull = {0, -200}) {
    Vector3 p = Camera::Main()->WorldToScreenPoint(gameplay().WreckingBall->GetTransform().Position());
    Vector2 press{p.x, p.y};
    Pointer(PointerPhase::Down, press);
    Pointer(PointerPhase::Move, press + pull);
    Pointer(PointerPhase::Up, press + pull);
  }
  // The crossroads' traffic takes a few seconds to come in from its entries; launched once it has, the
  // ball finds it there. Aimed a little to the side, the ball crosses the lanes: straight down the
  // centre it can run through the gap between its own road's two flows.
  void LaunchIntoTraffic() {
    ctx.Simulate(6.0);
    Launch({30, -200});
  }
  size_t Count(std::string_view prefix) { return audio.Recorder().CallsStartingWith(prefix).size(); }

  // A first start's save, whatever the machine's own data directory holds.
  TempDataDir dir{"sounds"};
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
  LaunchIntoTraffic();
  ASSERT_TRUE(ctx.RunUntil([&] { return gameplay().CurrentPhase() == Phase::Crash; }, 20));
  // Between the crossing flows the ball may wait a moment for a vehicle to run into it.
  EXPECT_TRUE(ctx.RunUntil([&] { return Count("effect impact_") > 0; }, 5));
  gameplay().TriggerEffect();
  EXPECT_EQ(Count("effect blast "), 1u);
}

TEST_F(GameSoundsTest, ImpactsArePlacedAcrossTheScreen) {
  LaunchIntoTraffic();
  ASSERT_TRUE(ctx.RunUntil([&] { return gameplay().CurrentPhase() == Phase::Crash; }, 20));
  audio.Recorder().Calls.clear();
  const double seconds = 3.0;
  ctx.Simulate(seconds);
  float widest = 0;
  for (const std::string& call : audio.Recorder().CallsStartingWith("effect impact_")) {
    float pan = std::stof(call.substr(call.rfind(' ') + 1));
    EXPECT_LE(std::fabs(pan), 1.0f) << call;
    widest = std::max(widest, std::fabs(pan));
  }
  EXPECT_GT(widest, 0.05f);
}

TEST_F(GameSoundsTest, AScoreCountingUpEveryFrameTicksAtTheCappedRate) {
  Launch();
  ASSERT_TRUE(ctx.RunUntil([&] { return gameplay().CurrentPhase() == Phase::Crash; }, 20));
  ASSERT_TRUE(Scoring::Instance && Scoring::Instance->CanScore());
  audio.Recorder().Calls.clear();
  const int frames = 180;
  for (int frame = 0; frame < frames; ++frame) {
    Scoring::Instance->RegisterHit(VehicleType::Simple, HitType::Ball, Vector3(0, 0, 0));
    ctx.Frame();
  }
  // A tick waits for the first frame at least TickInterval after the last one.
  double seconds = frames / 60.0;
  auto ticks = static_cast<double>(Count("effect tick "));
  EXPECT_LE(ticks, seconds / GameSounds::TickInterval + 1);
  EXPECT_GE(ticks, seconds / (GameSounds::TickInterval + 1 / 60.0) - 1);
}

TEST_F(GameSoundsTest, NoFrameSoundsMoreThanAFewImpacts) {
  LaunchIntoTraffic();
  ASSERT_TRUE(ctx.RunUntil([&] { return gameplay().CurrentPhase() == Phase::Crash; }, 20));
  for (int frame = 0; frame < 120; ++frame) {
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

TEST(GameSoundsPanTest, TheScreenSpreadsFromLeftToRightAndBehindIsCentral) {
  struct Case {
    float X, Width, Depth, Pan;
  };
  // Halfway to the edge sounds more than halfway out, so the middle of the screen is not mono.
  for (Case c : {Case{640, 1280, 10, 0}, Case{0, 1280, 10, -0.9f}, Case{1280, 1280, 10, 0.9f}, Case{320, 1280, 10, -0.5937f},
                 Case{960, 1280, 10, 0.5937f}, Case{-900, 1280, 10, -0.9f}, Case{3000, 1280, 10, 0.9f}, Case{0, 1280, -4, 0},
                 Case{100, 0, 10, 0}}) {
    SCOPED_TRACE(c.X);
    EXPECT_NEAR(GameSounds::PanAt(c.X, c.Width, c.Depth), c.Pan, 1e-3);
  }
}

TEST(GameSoundsTickTest, TheTickRisesWithTheCountUpToAnOctave) {
  EXPECT_FLOAT_EQ(GameSounds::TickPitch(0), 1.0f);
  for (int tick = 1; tick < 24; ++tick) EXPECT_GT(GameSounds::TickPitch(tick), GameSounds::TickPitch(tick - 1));
  EXPECT_FLOAT_EQ(GameSounds::TickPitch(24), 2.0f);
  EXPECT_FLOAT_EQ(GameSounds::TickPitch(500), 2.0f);
}
