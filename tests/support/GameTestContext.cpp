/*
 * Drives a headless engine by moving its manual clock and then running one frame, so a test
 * decides exactly how much time passes; the longer runs are all loops over Frame().
 */
#include "support/GameTestContext.h"

#include <cmath>

#include "platform/random/Random.h"
#include "platform/time/GameClock.h"

GameTestContext::GameTestContext() : _engine(std::make_unique<Engine>(_clock)) { Random::InitState(12345); }

// The engine was built on _clock, so it goes while the clock still exists.
GameTestContext::~GameTestContext() { _engine.reset(); }

void GameTestContext::Frame(double realSeconds) {
  // The clock moves first, so the frame sees the new time.
  _clock.Advance(realSeconds);
  _engine->RunFrame();
}

void GameTestContext::Simulate(double realSeconds) {
  // Rounded, because a quotient just under a whole number would otherwise lose a frame: 1.0 s
  // gives 60.
  int frames = static_cast<int>(std::llround(realSeconds / FrameStep));
  Frames(frames);
}

void GameTestContext::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

void GameTestContext::StepPhysics(int steps) {
  for (int i = 0; i < steps; ++i) Frame(GameClock::PhysicsStep);
}

bool GameTestContext::RunUntil(const std::function<bool()>& done, double limitSeconds) {
  int frames = static_cast<int>(std::llround(limitSeconds / FrameStep));
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Frame();
  }
  // Catches a condition met by the last frame, and still checks once when the limit is 0.
  return done();
}
