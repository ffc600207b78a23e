#pragma once
// The speed pad: its arrows scroll along the texture on game time; the ball crossing it is boosted
// once (through BallBoosted, wired to the controller's TriggerSpeedBoost); every vehicle crossing it
// leaves the traffic with one collision counted, is lifted by a unit and sped up by SpeedBoost.
#include <functional>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class Material;

class BonusSpeedBooster : public Component<BonusSpeedBooster> {
 public:
  // Texture units per second along v.
  float ArrowSpeed = 0;
  // Velocity factor given to vehicles, the same as the ball's boost.
  float SpeedBoost = 1;
  std::function<void()> BallBoosted;

  bool Used() const { return _used; }
  Vector2 CurrentOffset() const { return _currentOffset; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Material* _material = nullptr;
  Vector2 _currentOffset;
  bool _used = false;
};
