/*
 * Scrolls a texture and answers trigger contacts. Start caches the material and its present
 * offset, which Update then advances and writes back. OnTriggerEnter splits on the tag: the ball
 * goes through a one-time callback, while a vehicle is changed directly through its components.
 */
#include "bonus/BonusSpeedBooster.h"

#include "common/Common.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/GameClock.h"
#include "traffic/Vehicle.h"

void BonusSpeedBooster::Start() {
  _used = false;
  MeshRenderer* renderer = GetComponentInChildren<MeshRenderer>();
  _material = renderer ? renderer->GetMaterial() : nullptr;
  _currentOffset = _material ? _material->GetTextureOffset(Material::BaseMap) : Vector2();
}

void BonusSpeedBooster::Update() {
  _currentOffset.y += ArrowSpeed * Time::DeltaTime();
  if (_material) _material->SetTextureOffset(Material::BaseMap, _currentOffset);
}

void BonusSpeedBooster::OnTriggerEnter(Collider& other) {
  // Once used, a ball contact falls through to the vehicle test, which returns unless the ball's
  // parent carries the vehicle tag.
  if (other.GetSceneObject().CompareTag(Tags::Ball) && !_used) {
    // Set before the callback runs, so a contact raised from inside it cannot boost twice.
    _used = true;
    if (BallBoosted) BallBoosted();
    return;
  }
  // A vehicle's colliders sit on its model, directly under the vehicle root.
  Transform* parent = other.GetTransform().Parent();
  if (!parent || !parent->GetSceneObject().CompareTag(Tags::Vehicle)) return;
  auto* vehicle = parent->GetSceneObject().GetComponent<Vehicle>();
  if (!vehicle) return;
  vehicle->StopDriving();
  vehicle->IncreaseCollisionCount();
  if (auto* body = parent->GetSceneObject().GetComponent<Rigidbody>()) {
    body->SetPosition(body->Position() + Vector3(0, 1, 0));
    body->SetVelocity(body->Velocity() * SpeedBoost);
  }
}
