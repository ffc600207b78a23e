#pragma once
// Draws the element's graphic (image or text on the same object) four more times beneath it, offset
// by (+-x, +-y) canvas units, in the outline colour; its alpha is multiplied by the graphic's.
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

class Outline final : public Component<Outline> {
 public:
  Color EffectColor{0, 0, 0, 0.5f};
  Vector2 EffectDistance{1, -1};
};
