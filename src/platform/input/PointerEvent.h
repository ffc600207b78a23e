#pragma once
// What a pointer event hook (OnPointerDown, OnDrag, OnPointerUp, OnPointerClick) is given.
//
// Screen positions are in pixels with the origin at the bottom-left corner and y up, over
// Device::Screen() (the same convention as Camera::ScreenPointToRay).
#include <cstdint>

#include "platform/math/Vector.h"

class SceneObject;

// Transient: valid during the hook only; do not keep it or its object pointers.
struct PointerEvent {
  // The mouse is PointerEvent::MouseId; touches carry their finger ids.
  static constexpr int64_t MouseId = -1;

  int64_t PointerId = MouseId;
  // Where the pointer is now.
  Vector2 Position;
  // Movement since the previous event of this pointer (zero for the press).
  Vector2 Delta;
  // Where this press went down.
  Vector2 PressPosition;
  // The object that took the press (UI element or the collider's object); nullptr if none.
  SceneObject* PressedObject = nullptr;
  // The object that took the press is a UI element (not a 3D collider).
  bool OverUi = false;

  bool IsMouse() const { return PointerId == MouseId; }
};
