#pragma once
// Records a run as it is played: the samples fed to the input system from outside its stage (the
// raw ones, not what the key translator makes of them), each frame's clock step, the generator
// draws a driver makes between frames, and changes of the screen size.
//
// Per frame: the driver and the window feed input, then BeginFrame(step), then the clock moves by
// `step` and the engine runs the frame, then AfterEngine().
#include <cstdint>

#include "platform/device/Device.h"
#include "replay/ReplayFile.h"

class InputSystem;

namespace Replay {
class Recorder {
 public:
  // `head` as the run starts: its screen size is the one the first frame sees.
  explicit Recorder(Header head);

  // Starts keeping what is fed to `input`. The recorder must outlive the engine that owns it.
  void Watch(InputSystem& input);
  // An event that does not pass through the input system (the pause on focus loss).
  void Add(const Event& event);
  // Closes the events since the last frame into a frame of `step` seconds.
  void BeginFrame(double step);
  // Call after the engine ran (a frame, the first scene load): generator draws from here to the
  // next BeginFrame are the driver's, and are kept as an event.
  void AfterEngine();

  int64_t FrameCount() const { return static_cast<int64_t>(_file.Frames.size()); }
  // The recording so far, closed by an end record with the outcome reached.
  File Finish(int32_t score, uint64_t hash) const;

 private:
  File _file;
  std::vector<Event> _pending;
  uint64_t _drawsAfterEngine = 0;
  Device::ScreenSize _screen;
};
}  // namespace Replay
