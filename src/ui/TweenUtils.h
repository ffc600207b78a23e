#pragma once
// Reads a panel's shown value and zeroes it, so the panel can later be tweened in to that value.
#include "platform/math/Vector.h"

class Graphic;
class RectTransform;
class Transform;

class TweenUtils {
 public:
  TweenUtils() = delete;
  // The colour's alpha; leaves the graphic transparent with its red, green and blue.
  static float GetAlphaAndSetZero(Graphic& graphic);
  // The local scale; leaves it at (0, 0, 0).
  static Vector3 GetScaleAndSetZero(Transform& transform);
  // The anchored 3D position; zeroes each component whose flag is set, keeps the others.
  static Vector3 GetPositionAndSetZero(RectTransform& rect, bool x, bool y, bool z);
};
