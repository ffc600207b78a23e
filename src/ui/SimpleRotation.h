#pragma once
// Turns its object every frame by Axis × Speed degrees per second (Euler angles, local), on scaled
// time, or on real time with UnscaledTime so the turn keeps its pace in slow motion.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class SimpleRotation : public Component<SimpleRotation> {
 public:
  Vector3 Axis;
  float Speed = 0;
  bool UnscaledTime = false;

  void Update() override;
};
