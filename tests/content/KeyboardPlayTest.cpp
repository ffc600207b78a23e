/*
 * Plays Downtown by keyboard, gamepad and touch and checks that they do the same as each other.
 * Steering is compared by state hash: every game gets the same launch and the same frame schedule,
 * and only the way a side is held differs. Launches are compared by the ball's speed against a
 * mouse drag of the same ratio. The games share static instances such as Gameplay::Instance, so
 * they are played one after another and never side by side.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "DowntownGame.h"
#include "game/Ball.h"
#include "game/Gameplay.h"
#include "game/KeyboardControls.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "progression/Rewards.h"
#include "support/GameTestContext.h"

namespace {
// A fresh Downtown game with the presses a player makes.
struct Game : DowntownGame {
  Game() : DowntownGame("keyboard") {}
  Gameplay& gameplay() { return *Gameplay::Instance; }
  void Pointer(int64_t id, PointerPhase phase, Vector2 at) {
    input().FeedPointer({id, phase, at});
    ctx.Frame();
  }
  // Runs a frame after each change, so a press and its release are seen in different frames. Where
  // two changes must fall in the same frame, the tests call FeedKey themselves.
  void Key(KeyCode key, bool down) {
    input().FeedKey(key, down);
    ctx.Frame();
  }
  Vector2 BallOnScreen() {
    Vector3 p = Camera::Main()->WorldToScreenPoint(gameplay().WreckingBall->GetTransform().Position());
    return {p.x, p.y};
  }
  // The drag that draws the ball back `ratio` of its reach: straight down the screen.
  void DragLaunch(float ratio) {
    float maxDrag = gameplay().WreckingBall->GetComponent<Ball>()->MaxDrag;
    // Turns a share of the reach into pixels, scaled by screen height so that the same ratio works
    // at any size. With a MaxDrag of 10 and a ratio of 0.5, a screen 800 high gives 5 / 0.025 =
    // 200 pixels, and one 1600 high gives 400.
    float pixels = ratio * maxDrag * (static_cast<float>(Device::Screen().Height) / 800.0f) / 0.025f;
    Vector2 press = BallOnScreen();
    Pointer(PointerEvent::MouseId, PointerPhase::Down, press);
    Pointer(PointerEvent::MouseId, PointerPhase::Move, press - Vector2(0, pixels));
    Pointer(PointerEvent::MouseId, PointerPhase::Up, press - Vector2(0, pixels));
  }
  // The launch speed: read in the frame the launch set it, before any physics step slowed it.
  float LaunchSpeed() {
    // EXPECT and not ASSERT, since GoogleTest's fatal assertions return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(ctx.RunUntil([&] { return gameplay().CurrentPhase() == Phase::Roll; }, 2));
    return gameplay().WreckingBall->GetComponent<Rigidbody>()->Velocity().Magnitude();
  }
};

// -1 left, +1 right, 0 nothing held, frame by frame from the launch on.
int SteeringAt(int frame) {
  // The first matching bound wins: right in frames 20 to 49, left in 65 to 109, right again in 110
  // to 119. The change at 110 goes straight from left to right with no free frame between.
  if (frame < 20) return 0;
  if (frame < 50) return 1;
  if (frame < 65) return 0;
  if (frame < 110) return -1;
  if (frame < 120) return 1;
  return 0;
}
constexpr int kSteeringFrames = 150;

// Plays the schedule above; `hold` changes what is held from `before` to `now` (both -1, 0, +1).
uint64_t SteeredGame(const std::function<void(Game&, int before, int now)>& hold) {
  Game game;
  game.DragLaunch(0.5f);
  EXPECT_TRUE(game.ctx.RunUntil([&] { return game.gameplay().CurrentPhase() == Phase::Roll; }, 2));
  int held = 0;
  for (int frame = 0; frame < kSteeringFrames; ++frame) {
    int now = SteeringAt(frame);
    // Called only when the schedule changes, and before the frame is stepped. At frame 110 it gets
    // before = -1 and now = 1, so the release and the new press reach the game in the same frame.
    if (now != held) hold(game, held, now);
    held = now;
    game.ctx.Frame();
  }
  // Once the roll is over the rest of the schedule might steer nothing, and the hashes would
  // compare less than they seem to.
  EXPECT_EQ(game.gameplay().CurrentPhase(), Phase::Roll) << "the schedule must stay within the roll";
  return game.Hash();
}

TEST(KeyboardPlayTest, KeysSteerTheBallAlongTheSamePathAsHoldingTheScreenHalves) {
  uint64_t byTouch = SteeredGame([](Game& game, int before, int now) {
    constexpr int64_t finger = 3;
    auto width = static_cast<float>(Device::Screen().Width);
    float y = static_cast<float>(Device::Screen().Height) * 0.3f;
    // The release has to come before the press, because both halves are touched with the same
    // finger id.
    if (before != 0) game.input().FeedPointer({finger, PointerPhase::Up, {0, y}});
    // Anywhere in a half steers alike: the touches lie near the edges, the keys press mid-half.
    if (now != 0) game.input().FeedPointer({finger, PointerPhase::Down, {now < 0 ? width * 0.1f : width * 0.9f, y}});
  });
  uint64_t byArrows = SteeredGame([](Game& game, int before, int now) {
    if (before != 0) game.input().FeedKey(before < 0 ? KeyCode::LeftArrow : KeyCode::RightArrow, false);
    if (now != 0) game.input().FeedKey(now < 0 ? KeyCode::LeftArrow : KeyCode::RightArrow, true);
  });
  uint64_t byLetters = SteeredGame([](Game& game, int before, int now) {
    if (before != 0) game.input().FeedKey(before < 0 ? KeyCode::A : KeyCode::D, false);
    if (now != 0) game.input().FeedKey(now < 0 ? KeyCode::A : KeyCode::D, true);
  });
  uint64_t byGamepad = SteeredGame([](Game& game, int before, int now) {
    // Pairs a shoulder button on the left with GamepadRight on the right, so one game covers two
    // kinds of gamepad input.
    if (before != 0) game.input().FeedKey(before < 0 ? KeyCode::GamepadLeftShoulder : KeyCode::GamepadRight, false);
    if (now != 0) game.input().FeedKey(now < 0 ? KeyCode::GamepadLeftShoulder : KeyCode::GamepadRight, true);
  });
  uint64_t unsteered = SteeredGame([](Game&, int, int) {});
  // Guards the comparisons below: if steering had no effect at all, the four hashes would agree
  // anyway.
  EXPECT_NE(byTouch, unsteered) << "the schedule does steer";
  EXPECT_EQ(byArrows, byTouch);
  EXPECT_EQ(byLetters, byTouch);
  EXPECT_EQ(byGamepad, byTouch);
}

TEST(KeyboardPlayTest, BothSidesHeldAtOnceSteerNeither) {
  uint64_t both = SteeredGame([](Game& game, int before, int now) {
    // Both keys go down when a stretch of steering begins and stay down through the change at
    // frame 110, where neither branch runs because before is -1 and now is 1. They come up once
    // the schedule returns to 0.
    if (before == 0 && now != 0) {
      game.input().FeedKey(KeyCode::A, true);
      game.input().FeedKey(KeyCode::D, true);
    } else if (now == 0) {
      game.input().FeedKey(KeyCode::A, false);
      game.input().FeedKey(KeyCode::D, false);
    }
  });
  EXPECT_EQ(both, SteeredGame([](Game&, int, int) {}));
}

TEST(KeyboardPlayTest, ALaunchByKeyHasTheSpeedOfADragOfTheSameRatio) {
  struct Case {
    const char* Name;
    KeyCode Adjust;  // held with the launch key, or None
    int AdjustFrames;
    float Ratio;     // what the hold comes to
  };
  // The last row moves the pull from 0.6 to 0.8 in 12 frames, about 1/60 a frame. At that rate 40
  // frames of Down would add 0.67 and 60 frames of Up would take off 1, both more than there is
  // room for, so those two rows also check the stops at 1 and 0.
  const Case cases[] = {
      {"the start pull", KeyCode::None, 0, 0.6f},
      {"Down pulls to the full reach", KeyCode::DownArrow, 40, 1.0f},
      {"Up lets it back to none", KeyCode::UpArrow, 60, 0.0f},
      {"the stick pulls a little", KeyCode::GamepadDown, 12, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    float byDrag = 0;
    {
      // The braces end the drag game before the key game is built, as both are reached through the
      // same static instances.
      Game game;
      game.DragLaunch(c.Ratio);
      byDrag = game.LaunchSpeed();
      Vector2 speeds = game.gameplay().Speed0MinMax;
      // Ties the drag itself to the rule, a straight line between the two launch speeds, so two
      // equally wrong launches would not pass as equal.
      EXPECT_NEAR(byDrag, Mathf::Lerp(speeds.x, speeds.y, c.Ratio), 1e-3f);
    }
    Game game;
    bool gamepad = c.Adjust == KeyCode::GamepadDown;
    KeyCode launch = gamepad ? KeyCode::GamepadA : KeyCode::Space;
    game.Key(launch, true);
    EXPECT_TRUE(game.gameplay().WreckingBall->GetComponent<Ball>()->IsDragging());
    // The adjusting key is pressed and released while the launch key stays down, since letting go
    // of the launch key is what fires the ball.
    if (c.Adjust != KeyCode::None) {
      game.input().FeedKey(c.Adjust, true);
      game.ctx.Frames(c.AdjustFrames);
      game.Key(c.Adjust, false);
    }
    game.Key(launch, false);
    EXPECT_NEAR(game.LaunchSpeed(), byDrag, 1e-3f);
  }
}

TEST(KeyboardPlayTest, TheBlastKeyFiresDuringTheCrashAndTheRewardKeysTakeAReward) {
  Game game;
  game.DragLaunch(1.0f);
  ASSERT_TRUE(game.ctx.RunUntil([&] { return game.gameplay().CurrentPhase() == Phase::Crash; }, 20));
  int blasts = 0;
  game.gameplay().EffectFired = [&] { ++blasts; };
  game.Key(KeyCode::B, true);
  game.Key(KeyCode::B, false);
  game.ctx.Frame();
  EXPECT_EQ(blasts, 1);
  EXPECT_EQ(game.gameplay().CurrentPhase(), Phase::End);

  // The instance is tested before it is used, so the wait also holds while there is no rewards
  // screen yet.
  ASSERT_TRUE(game.ctx.RunUntil([&] { return Rewards::Instance && Rewards::Instance->IsShown(); }, 20));
  game.ctx.Simulate(0.5);
  // One step right and one back left before Return, so the plain reward is paid only if both arrow
  // keys moved the choice or neither did.
  game.Key(KeyCode::RightArrow, true);
  game.Key(KeyCode::RightArrow, false);
  game.Key(KeyCode::LeftArrow, true);
  game.Key(KeyCode::LeftArrow, false);
  game.Key(KeyCode::Return, true);
  game.Key(KeyCode::Return, false);
  game.ctx.Frame();
  EXPECT_TRUE(Rewards::Instance->RewardTaken());
  EXPECT_EQ(Rewards::Instance->PaidKind(), Rewards::RewardKind::Plain);
}

TEST(KeyboardPlayTest, ThePauseHoldsTheKeysBack) {
  Game game;
  game.Key(KeyCode::Escape, true);
  game.Key(KeyCode::Escape, false);
  // The same key starts a drag in the launch test above, so the missing drag here is due to the
  // pause.
  game.Key(KeyCode::Space, true);
  EXPECT_FALSE(game.gameplay().WreckingBall->GetComponent<Ball>()->IsDragging());
}
}  // namespace
