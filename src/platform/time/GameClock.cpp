/*
 * Turns frame durations into game time and a count of owed physics steps, and lets free functions
 * read whichever clock is bound. BeginFrame comes first; the caller then wraps each owed step in
 * BeginPhysicsStep and EndPhysicsStep.
 */
#include "platform/time/GameClock.h"

#include <algorithm>
#include <cmath>

namespace {
// Tolerance for float error in the accumulated game time when deciding whether a step is due.
constexpr double kStepEpsilon = 1e-9;
// Not owned; unbind before the clock is destroyed.
GameClock* g_bound = nullptr;
}  // namespace

int GameClock::BeginFrame(double realDelta) {
  ++_frameCount;
  // Written negated so that NaN becomes 0 too.
  if (!(realDelta > 0)) realDelta = 0;
  realDelta = std::min(realDelta, MaxFrameStep);
  _wallDeltaTime = realDelta;
  if (_paused) realDelta = 0;
  _realDeltaTime = realDelta;
  _realTime += realDelta;
  _deltaTime = realDelta * _timeScale;
  _gameTime += _deltaTime;

  // Steps due since the start, minus those begun: at 0.05 s, floor(2.5) = 2. Steps not run stay
  // owed.
  int64_t due = static_cast<int64_t>(std::floor(_gameTime / PhysicsStep + kStepEpsilon));
  return static_cast<int>(std::max<int64_t>(0, due - _physicsSteps));
}

void GameClock::BeginPhysicsStep() {
  // Counted first, so the first step reads 0.02 s.
  ++_physicsSteps;
  _inPhysicsStep = true;
}

void GameClock::EndPhysicsStep() { _inPhysicsStep = false; }

void GameClock::SetTimeScale(float scale) {
  // clamp would let NaN through and spoil game time for good.
  if (std::isnan(scale)) return;
  _timeScale = std::clamp(scale, 0.0f, MaxTimeScale);
}

namespace Time {
void Bind(GameClock* clock) { g_bound = clock; }
GameClock* Bound() { return g_bound; }

float GameTime() { return g_bound ? static_cast<float>(g_bound->GameTime()) : 0.0f; }
float RealTime() { return g_bound ? static_cast<float>(g_bound->RealTime()) : 0.0f; }
float DeltaTime() { return g_bound ? static_cast<float>(g_bound->DeltaTime()) : 0.0f; }
float RealDeltaTime() { return g_bound ? static_cast<float>(g_bound->RealDeltaTime()) : 0.0f; }
float WallDeltaTime() { return g_bound ? static_cast<float>(g_bound->WallDeltaTime()) : 0.0f; }
float PhysicsStep() { return static_cast<float>(GameClock::PhysicsStep); }
float TimeScale() { return g_bound ? g_bound->TimeScale() : 1.0f; }
void SetTimeScale(float scale) {
  if (g_bound) g_bound->SetTimeScale(scale);
}
int64_t FrameCount() { return g_bound ? g_bound->FrameCount() : 0; }
}  // namespace Time
