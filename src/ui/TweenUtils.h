#pragma once
// Reads a panel's shown value and zeroes it, so the panel can later be tweened in to that value;
// and stops a panel's hide when the panel is shown again.
#include "platform/math/Vector.h"

class Graphic;
class Object;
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
  // A panel shown again while its hide is still moving: stops every tween on `moved` (what the hide
  // moves and whose completion switches the panel off), so that completion cannot switch off the
  // panel just shown. Call it before starting the show's own tweens on `moved`.
  static void StopHide(Object& moved);
};
