#pragma once
// Pointer and key events as the window hands them on, free of SDL types.
// Positions are screen pixels of the drawable, origin bottom-left, y up (the camera's convention).
#include <string>

#include "platform/math/Vector.h"

struct PointerInput {
  static constexpr int MouseId = -1;
  enum class Phase { Down, Move, Up };
  Phase Kind = Phase::Move;
  // MouseId for the mouse; touches: 1, 2, ... (a finger keeps its id from down to up).
  int PointerId = MouseId;
  Vector2 Position;
  // Mouse button (1 left, 2 middle, 3 right); 1 for touches; 0 for moves with no button held.
  int Button = 0;
};

struct KeyInput {
  // SDL's key names: "P", "M", "Space", "Escape", "F11", "Left"...
  std::string Name;
  bool Down = true;
  bool Repeat = false;
};
