#pragma once
// A headless engine on a manual clock, stepped by exact amounts. Reseeds the random generator so
// every test starts from the same state.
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
