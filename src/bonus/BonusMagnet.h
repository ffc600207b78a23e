#pragma once
// Pulls the vehicles within reach of the ball towards it, every physics step it is not told to
// hold off: each one leaves the traffic and gets a continuous force towards the ball.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class BonusMagnet : public Component<BonusMagnet> {
 public:
  // The magnet does not pull while this says so (the game has ended, the ball is carried aloft);
  // unset, it always pulls.
  std::function<bool()> Stopped;

  void Setup(Ref<SceneObject> vehiclesParent, float force, float distance);
  float Force() const { return _force; }
  float Distance() const { return _distance; }

  void FixedUpdate() override;

 private:
  Ref<SceneObject> _vehiclesParents;
  float _force = 10;
  float _distance = 10;
};
