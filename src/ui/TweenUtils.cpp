/*
 * Helpers for show and hide animations: the getters return the value they overwrite, and the
 * caller must keep it as the tween's target, since a second call would read back the zero.
 */
#include "ui/TweenUtils.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

float TweenUtils::GetAlphaAndSetZero(Graphic& graphic) {
  float alpha = graphic.Alpha();
  graphic.SetAlpha(0);
  return alpha;
}

Vector3 TweenUtils::GetScaleAndSetZero(Transform& transform) {
  Vector3 scale = transform.LocalScale();
  transform.SetLocalScale(Vector3::Zero());
  return scale;
}

Vector3 TweenUtils::GetPositionAndSetZero(RectTransform& rect, bool x, bool y, bool z) {
  Vector3 position = rect.AnchoredPosition3D();
  // With x alone set, (5, 8, 0) becomes (0, 8, 0) while (5, 8, 0) is returned.
  rect.SetAnchoredPosition3D({x ? 0 : position.x, y ? 0 : position.y, z ? 0 : position.z});
  return position;
}

void TweenUtils::StopHide(Object& moved) { Tween::Cancel(moved); }
