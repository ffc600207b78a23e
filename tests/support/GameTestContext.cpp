#include "support/GameTestContext.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/random/Random.h"
#include "platform/time/GameClock.h"

namespace {
// No test reads or writes the player's own data directory: where a test sets none of its own, the
// default one lies under a folder of this test process, removed at exit. (A save left there by a
// game played on this machine once changed what a scripted game scored.)
struct ProcessDataHome {
  std::string path;
  ProcessDataHome() {
    char pattern[] = "/tmp/rollcrash-tests-XXXXXX";
    if (::mkdtemp(pattern)) {
      path = pattern;
      ::setenv("XDG_DATA_HOME", pattern, 1);
    }
  }
  ~ProcessDataHome() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};
const ProcessDataHome processDataHome;
}  // namespace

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
