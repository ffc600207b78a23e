#pragma once
// The pointer and key events the window received before the current frame, in order. The window
// fills it before each frame (dropping the previous frame's); input handling reads it in its
// OnInput stage. Empty in headless runs unless a test or the built-in player pushes events.
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/render/WindowInput.h"

class WindowEvents : public EngineSystem {
 public:
  std::vector<PointerInput> Pointers;
  std::vector<KeyInput> Keys;

  void Clear() {
    Pointers.clear();
    Keys.clear();
  }
};
