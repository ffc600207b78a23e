#include "platform/loop/FrameLoop.h"

#include <chrono>
#include <thread>

namespace FrameLoop {
void Run(std::function<Next()> frame, std::function<void()> finished) {
  for (Next next = frame(); next != Next::Stop; next = frame()) {
    // A paused game needs few frames for its overlay; do not spin a core for it.
    if (next == Next::Idle) std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  if (finished) finished();
}

bool ReturnsEarly() { return false; }
}  // namespace FrameLoop
