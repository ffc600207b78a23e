#pragma once
// A headless engine on a manual clock, stepped by exact amounts. Reseeds the random generator so
// every test starts from the same state.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/time/Clock.h"

// Readable failure messages for the engine's maths types.
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Quaternion& q, std::ostream* os) {
  *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

class GameTestContext {
 public:
  static constexpr double FrameStep = 1.0 / 60.0;

  GameTestContext();
  ~GameTestContext();

  Engine& GetEngine() { return *_engine; }
  ManualClock& GetClock() { return _clock; }

  // Advances the clock by `realSeconds` and runs one frame.
  void Frame(double realSeconds = FrameStep);
  // Runs frames of FrameStep until `realSeconds` of real time have passed.
  void Simulate(double realSeconds);
  void Frames(int count);
  // Runs `steps` frames of exactly one physics step of game time each (at time scale 1), so
  // physics-step hooks, contacts and frame hooks alternate one for one.
  void StepPhysics(int steps = 1);
  // Runs frames of FrameStep until `done` holds (checked before each frame) or `limitSeconds` of
  // real time have passed; gives whether it held.
  bool RunUntil(const std::function<bool()>& done, double limitSeconds);

 private:
  ManualClock _clock;
  std::unique_ptr<Engine> _engine;
};

// Records lines in order, for tests that check the order of hooks and events.
struct EventLog {
  std::vector<std::string> Lines;
  void Add(std::string line) { Lines.push_back(std::move(line)); }
  void Clear() { Lines.clear(); }
};
