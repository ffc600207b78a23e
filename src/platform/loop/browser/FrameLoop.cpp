#include "platform/loop/FrameLoop.h"

#include <memory>
#include <utility>

#include <emscripten/emscripten.h>

namespace FrameLoop {
namespace {
struct Loop {
  std::function<Next()> Frame;
  std::function<void()> Finished;
};

// Owned here from Run until the game stops; the browser calls OnFrame once per animation frame.
Loop* running = nullptr;

void OnFrame(void*) {
  if (!running || running->Frame() != Next::Stop) return;
  emscripten_cancel_main_loop();
  std::unique_ptr<Loop> done(std::exchange(running, nullptr));
  if (done->Finished) done->Finished();
}
}  // namespace

void Run(std::function<Next()> frame, std::function<void()> finished) {
  running = new Loop{std::move(frame), std::move(finished)};
  // 0 frames a second: the browser's requestAnimationFrame paces the frames (no sleeping, no
  // blocking); false: return to the caller, whose stack is not needed any more.
  emscripten_set_main_loop_arg(OnFrame, nullptr, 0, false);
}

bool ReturnsEarly() { return true; }
}  // namespace FrameLoop
