#pragma once
// The loop that runs the frames of a window game. On the desktop it blocks until the game ends; in
// the browser a page must return to the browser between frames, so Run hands the frame to the
// page's animation-frame callback and returns at once. Either way Frame is called once per shown
// frame until it says Stop, then Finished once. Everything the two use must be owned by them.
#include <functional>

namespace FrameLoop {
enum class Next {
  Busy,  // draw the next frame as soon as the display takes one
  Idle,  // little changes (a paused game): the desktop loop may rest a moment before the next
  Stop,  // the game is over
};

void Run(std::function<Next()> frame, std::function<void()> finished);
// True where Run returns before the game ends (the browser): the caller's stack is gone by then.
bool ReturnsEarly();
}  // namespace FrameLoop
