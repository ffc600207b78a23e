#pragma once
// Shrinks a panel laid out for a roomy screen until it fits its parent with Margin canvas units to
// spare on every side (a phone held upright is narrower than the panel): a uniform scale, at most 1,
// about the panel's pivot, applied by the layout on top of the Transform's own scale, so a panel's
// pop-in tween and everything inside it (presses included) follow unchanged.
#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"

class ShrinkToFit final : public Component<ShrinkToFit> {
 public:
  float Margin = 40;

  // The scale for a rectangle of `size` inside a parent of `parentSize`.
  float Factor(Vector2 size, Vector2 parentSize) const {
    float k = 1;
    if (size.x > 0) k = std::min(k, (parentSize.x - 2 * Margin) / size.x);
    if (size.y > 0) k = std::min(k, (parentSize.y - 2 * Margin) / size.y);
    return std::max(k, 0.05f);
  }
};
