#pragma once
// A map scene brought to its crash as a game would: launched at full strength, flown to the
// crossroads view, then a pile of knocked-out vehicles dropped into the junction (seeded) and left
// to settle, so every run starts from the same frame. Headless, or with an offscreen GL ES 3 window
// (1280x720 unless told) for the render benchmarks.
#include <cstdint>
#include <memory>

#include "content/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/time/Clock.h"

#include <string>

class GlDevice;
class Window;

// The summary name of a per-map figure: "frame_crash_pile" on Downtown is "frame_crash_pile.downtown".
std::string PerMap(const char* name, const GameScenes::MapEntry& map);

class CrashScene {
 public:
  enum class Output { Headless, Offscreen };
  static constexpr float FrameStep = 0.02f;  // one physics step per frame

  CrashScene(const GameScenes::MapEntry& map, Output output, int width = 1280, int height = 720);
  ~CrashScene();

  // False when the GL context could not be made (offscreen) or the game never reached its crash.
  bool Ready() const { return _ready; }
  Engine& World() { return *_world; }
  const GameScenes::MapEntry& Map() const { return _map; }

  // Made ready with the ball pressed and the menus gone: the launch view. From there to the crash
  // view; false if the crash never came.
  bool LaunchToCrash();
  // `vehicles` knocked-out vehicles dropped over the junction in layers, then `settleFrames` frames.
  void DropPile(int vehicles, uint32_t seed, int settleFrames);
  // The live vehicles that no longer drive.
  int KnockedOut() const;

  // One engine frame of FrameStep (waited for on the GPU when offscreen).
  void Frame();
  // The wall time of the last Frame, in seconds.
  double LastFrameSeconds() const { return _lastFrameSeconds; }
  // From now on every Frame's wall time goes to the renderer's dynamic resolution, as the window
  // loop does (off by default: the other figures are at full scale).
  void FeedDynamicResolution() { _feedResolution = true; }
  // Draws the current state again without advancing it (offscreen only).
  void Redraw();

 private:
  GameScenes::MapEntry _map;
  std::unique_ptr<Window> _screen;
  ManualClock _clock;
  std::unique_ptr<Engine> _world;
  GlDevice* _device = nullptr;
  bool _ready = false;
  bool _feedResolution = false;
  double _lastFrameSeconds = 0;
};
