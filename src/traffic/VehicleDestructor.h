#pragma once
// A trigger volume at a road end: a vehicle whose body enters it is destroyed. Colliders without a
// rigid body, and bodies not tagged "Vehicle" (the ball), are ignored.
#include "platform/core/Component.h"

class VehicleDestructor : public Component<VehicleDestructor> {
 public:
  void OnTriggerEnter(Collider& other) override;
};
