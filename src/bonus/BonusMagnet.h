#pragma once
// Pulls the vehicles within reach of the ball towards it, every physics step until the game ends:
// each one leaves the traffic and gets a continuous force towards the ball.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class BonusMagnet : public Component<BonusMagnet> {
 public:
  // The magnet stops pulling once this says so (the game has ended); unset, it never stops.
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
