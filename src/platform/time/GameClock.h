#pragma once
// Game and real time of one engine, and how many fixed physics steps each frame owes.
//
// Game time is scaled seconds since start; real time is unscaled seconds. A frame's real step is
// clamped to MaxFrameStep before scaling, so a stall (a breakpoint, a dragged window) does not
// flood the physics. Physics steps are PhysicsStep seconds of game time; as many run before a
// frame's update as game time requires, so slow motion slows the physics too. Inside a step,
// game time reads the step's fixed time.
#include <cstdint>

class GameClock {
 public:
  static constexpr double PhysicsStep = 0.02;
  static constexpr double MaxFrameStep = 1.0 / 3.0;
  static constexpr float MaxTimeScale = 100.0f;

  // Advances both clocks by one frame of `realDelta` seconds; returns the physics steps now owed.
  int BeginFrame(double realDelta);
  // Enters physics step i (0-based) of the steps BeginFrame returned.
  void BeginPhysicsStep();
  void EndPhysicsStep();

  // 0 to 100; values outside are clamped, NaN is ignored.
  void SetTimeScale(float scale);
  float TimeScale() const { return _timeScale; }
  // While paused (the game's pause) neither clock advances and no physics step is owed; only the
  // wall step (WallDeltaTime) still moves, for what must animate over a paused game.
  void SetPaused(bool paused) { _paused = paused; }
  bool Paused() const { return _paused; }

  double GameTime() const { return _inPhysicsStep ? FixedTime() : _gameTime; }
  double RealTime() const { return _realTime; }
  double DeltaTime() const { return _inPhysicsStep ? PhysicsStep : _deltaTime; }
  double RealDeltaTime() const { return _realDeltaTime; }
  // The frame's unscaled step even while paused (clamped like the others).
  double WallDeltaTime() const { return _wallDeltaTime; }
  double FixedTime() const { return static_cast<double>(_physicsSteps) * PhysicsStep; }
  int64_t FrameCount() const { return _frameCount; }
  int64_t PhysicsStepCount() const { return _physicsSteps; }
  bool InPhysicsStep() const { return _inPhysicsStep; }

 private:
  double _gameTime = 0;
  double _realTime = 0;
  double _deltaTime = 0;
  double _realDeltaTime = 0;
  double _wallDeltaTime = 0;
  float _timeScale = 1;
  bool _paused = false;
  bool _inPhysicsStep = false;
  int64_t _frameCount = 0;
  int64_t _physicsSteps = 0;
};

// Game code's view of the running engine's clock.
namespace Time {
// Binds the clock the functions below read (the engine does this); nullptr unbinds.
void Bind(GameClock* clock);
GameClock* Bound();

float GameTime();
float RealTime();
float DeltaTime();
float RealDeltaTime();
float WallDeltaTime();
float PhysicsStep();
float TimeScale();
void SetTimeScale(float scale);
int64_t FrameCount();
}  // namespace Time
