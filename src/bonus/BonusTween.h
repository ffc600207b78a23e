#pragma once
// Hovering: moves its object back and forth by PositionOffset, AnimDuration seconds each way, with
// ease-in-out sine, for as long as it exists.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class BonusTween : public Component<BonusTween> {
 public:
  float AnimDuration = 1;
  Vector3 PositionOffset;

  void Start() override;
};
