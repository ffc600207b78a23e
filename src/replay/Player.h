#pragma once
// Plays a recording's input back, frame by frame: before each frame its events go where they came
// from (the input system, the generator, the screen size; the pause through OnPause, which the
// game wires), and the caller moves its clock by the frame's step and runs the frame.
#include <cstddef>
#include <functional>

#include "platform/device/Device.h"
#include "replay/ReplayFile.h"

class InputSystem;

namespace Replay {
class Player {
 public:
  // Sets the recorded screen size at once, so that the scene is built for it. `file` must outlive
  // the player.
  explicit Player(const File& file);

  // Pauses the game, as losing the window's focus did in the recorded run.
  std::function<void()> OnPause;

  bool Done() const { return _next >= _file.Frames.size(); }
  size_t FramesPlayed() const { return _next; }
  // The step of the frame BeginFrame plays next (0 when done).
  double NextStep() const { return Done() ? 0.0 : _file.Frames[_next].Step; }
  // Feeds the next frame's events to `input` and gives its clock step. Only while not Done().
  double BeginFrame(InputSystem& input);

 private:
  void Apply(const Event& event, InputSystem& input);

  const File& _file;
  size_t _next = 0;
  Device::ScreenSize _screen;
};
}  // namespace Replay
