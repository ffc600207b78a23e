#pragma once
// Tweens of UI values, in the Tween namespace beside the transform tweens: the anchored position of
// a rect transform, and the alpha of a canvas group or of a graphic (image or text). Each is bound
// to the UI component, so it is dropped silently once that component is destroyed. The alphas
// written stay in [0, 1] even when the easing overshoots.
//
//   Tween::AnchoredMove(*window, {0, 200, 0}, 0.3f).SetEase(Ease::OutBack);
//   Tween::Fade(*group, 0, 0.1f).OnComplete([&] { group->GetSceneObject().SetActive(false); });
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Tween {
// The anchored 3D position (x, y and z).
TweenHandle AnchoredMove(RectTransform& rect, Vector3 to, float duration);
// x and y; z stays where it is at each update.
TweenHandle AnchoredMove(RectTransform& rect, Vector2 to, float duration);
TweenHandle Fade(CanvasGroup& group, float to, float duration);
// The graphic's colour alpha; red, green and blue stay.
TweenHandle Fade(Graphic& graphic, float to, float duration);
TweenHandle Colour(Graphic& graphic, Color to, float duration);
}  // namespace Tween
