#pragma once
// The points pop-up: at start-up it faces the way the main camera looks, rises by PositionOffset in
// its canvas and fades its text out over AnimDuration, then destroys itself. With a PopInDuration it
// also grows from PopInScale to its own scale over that time, overshooting a little.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class UIPointsAnim : public Component<UIPointsAnim> {
 public:
  float AnimDuration = 1;
  // Canvas units.
  Vector3 PositionOffset;
  float PopInDuration = 0;
  float PopInScale = 1;

  void Start() override;
};
