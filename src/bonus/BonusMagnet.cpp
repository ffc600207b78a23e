/*
 * Pulls nearby vehicles under one parent towards this object on each physics step, once Setup has
 * supplied that parent.
 */
#include "bonus/BonusMagnet.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/Vehicle.h"

void BonusMagnet::Setup(Ref<SceneObject> vehiclesParent, float force, float distance) {
  _vehiclesParents = vehiclesParent;
  _force = force;
  _distance = distance;
}

void BonusMagnet::FixedUpdate() {
  if ((Stopped && Stopped()) || !_vehiclesParents) return;
  Vector3 p = GetTransform().Position();
  for (Transform* child : _vehiclesParents->GetTransform().Children()) {
    Vector3 c = child->Position();
    // The reach is inclusive: at distance 10, a vehicle exactly 10 away is still pulled.
    if (Vector3::Distance(p, c) > _distance) continue;
    // Only vehicles are pulled; anything else under the parent is left alone.
    auto* vehicle = child->GetSceneObject().GetComponent<Vehicle>();
    auto* body = child->GetSceneObject().GetComponent<Rigidbody>();
    if (!vehicle || !body) continue;
    vehicle->StopDriving();
    // The direction is normalized, so the pull is equally strong near and far.
    body->AddForce((p - c).Normalized() * _force);
  }
}
