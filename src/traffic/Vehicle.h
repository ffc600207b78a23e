#pragma once
// One driving rigid body of the crossroads traffic. At start-up it dresses itself with the model of a
// randomly chosen vehicle kind and drives off at the traffic speed. The first thing it touches knocks
// it out of the traffic; its collisions score through Scoring, limited by a count and a cooldown.
#include <cstdint>

#include "common/Common.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Rigidbody;

class Vehicle : public Component<Vehicle> {
 public:
  // Out of the traffic for good: under gravity, no longer steered, registered as hit once.
  void StopDriving();
  // The blast threw this vehicle (its velocity is already set): stop driving and score one Effect hit,
  // whatever the collision count and cooldown say.
  void EffectHit();
  // Velocity := world forward × the traffic speed.
  void UpdateSpeed();
  // A speed pad counted a collision: the next contact gives no knock-out impulse.
  void IncreaseCollisionCount() { ++_collisionCount; }

  bool IsDriving() const { return _driving; }
  int32_t CollisionCount() const { return _collisionCount; }
  VehicleType Type() const { return _type; }
  Transform* VehicleMesh() const { return _vehicleMesh.Get(); }

  void Start() override;
  void OnContactBegin(const Collision& collision) override;

 private:
  Ref<Rigidbody> _rigidbody;
  Ref<Transform> _vehicleMesh;
  bool _driving = false;
  int32_t _collisionCount = 0;
  float _collisionForce = 0;
  float _lastCollisionScoreTime = 0;
  VehicleType _type = VehicleType::Simple;
};
