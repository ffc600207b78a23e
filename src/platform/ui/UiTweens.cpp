/*
 * Each function passes a getter and a setter to a generic tween; both lambdas hold the component
 * by reference, so they rely on the tween being bound to that same component.
 */
#include "platform/ui/UiTweens.h"

#include <algorithm>

namespace Tween {

TweenHandle AnchoredMove(RectTransform& rect, Vector3 to, float duration) {
  return Vector3Of(rect, [&rect] { return rect.AnchoredPosition3D(); },
                   [&rect](Vector3 v) { rect.SetAnchoredPosition3D(v); }, to, duration);
}

TweenHandle AnchoredMove(RectTransform& rect, Vector2 to, float duration) {
  // The target's z of 0 is only filler to fit Vector3Of: XY() drops the interpolated z before the
  // write.
  return Vector3Of(rect, [&rect] { return rect.AnchoredPosition3D(); },
                   [&rect](Vector3 v) { rect.SetAnchoredPosition(v.XY()); }, Vector3(to, 0), duration);
}

TweenHandle Fade(CanvasGroup& group, float to, float duration) {
  // An eased value of 1.1 is stored as 1.
  return FloatOf(group, [&group] { return group.Alpha; },
                 [&group](float alpha) { group.Alpha = std::clamp(alpha, 0.0f, 1.0f); }, to, duration);
}

TweenHandle Fade(Graphic& graphic, float to, float duration) {
  return AlphaOf(graphic, [&graphic] { return graphic.GetColor(); },
                 [&graphic](Color colour) { graphic.SetColor(colour); }, to, duration);
}

TweenHandle Colour(Graphic& graphic, Color to, float duration) {
  // The setter replaces the whole colour, alpha included, so a Fade running on the same graphic
  // writes to the same value.
  return ColorOf(graphic, [&graphic] { return graphic.GetColor(); },
                 [&graphic](Color colour) { graphic.SetColor(colour); }, to, duration);
}

}  // namespace Tween
