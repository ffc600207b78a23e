/*
 * Counts animation steps and, on the early ones, throws the vehicles inside a circle that widens
 * with the count. The record of thrown objects outlives each step, so a vehicle still inside the
 * next, wider circle is not hit again.
 */
#include "bonus/BonusSpikes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/Vehicle.h"

void BonusSpikes::Awake() { _shakeSteps = {2, 3, 4, 6, 7, 8}; }

void BonusSpikes::AnimStep() {
  ++_currentStep;
  Spear();
  if (std::find(_shakeSteps.begin(), _shakeSteps.end(), _currentStep) != _shakeSteps.end() && Shake) Shake();
  if (_currentStep > 9) GetEngine().Destroy(&GetSceneObject());
}

void BonusSpikes::Spear() {
  if (!VehiclesParent || Reach <= 0 || ThrowSpeed <= 0 || _currentStep > RisingSteps) return;
  // With a Reach of 6 and 3 RisingSteps the radius goes 2, 4, 6.
  float reach = Reach * static_cast<float>(_currentStep) / static_cast<float>(std::max(RisingSteps, 1));
  Vector3 centre = GetTransform().Position();
  // A copy: throwing changes nothing in the hierarchy, but the list must not move under the loop.
  std::vector<Transform*> children = VehiclesParent->GetTransform().Children();
  for (Transform* child : children) {
    SceneObject& object = child->GetSceneObject();
    Vector3 offset = child->Position() - centre;
    offset.y = 0;
    if (offset.Magnitude() > reach) continue;
    if (std::any_of(_thrown.begin(), _thrown.end(), [&](const Ref<SceneObject>& t) { return t.Get() == &object; })) continue;
    auto* vehicle = object.GetComponent<Vehicle>();
    auto* body = object.GetComponent<Rigidbody>();
    // An object lacking either component is left out of _thrown, so it is looked at afresh on the
    // next step.
    if (!vehicle || !body) continue;
    _thrown.emplace_back(&object);
    body->SetVelocity(Vector3::Up() * ThrowSpeed + offset.Normalized() * (ThrowSpeed * 0.5f));
    vehicle->EffectHit();
  }
}
