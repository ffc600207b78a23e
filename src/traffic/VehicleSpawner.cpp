#include "traffic/VehicleSpawner.h"

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/time/GameClock.h"
#include "traffic/TrafficAgent.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficPoint.h"
#include "traffic/Vehicle.h"

void VehicleSpawner::Start() {
  _lastSpawn = static_cast<float>(Time::GameTime());
  UpdateCooldown();
}

void VehicleSpawner::UpdateCooldown() {
  float base = TrafficManager::Instance ? TrafficManager::Instance->GetSpawnCooldown() : 0.0f;
  _cooldown = base / SpawnRatio;
}

void VehicleSpawner::Update() {
  // An interval that is not positive (a zero SpawnRatio or speed) would spawn without end: no slots.
  if (!(_cooldown > 0)) return;
  // One slot per frame at most: after a long frame the spawner catches up frame by frame.
  if (static_cast<float>(Time::GameTime()) < _lastSpawn + _cooldown) return;
  if (!EntryBlocked()) Spawn();
  _lastSpawn += _cooldown;
}

bool VehicleSpawner::EntryBlocked() const {
  if (!VehiclePrefab) return false;
  // Room for the longest vehicle (a bus, 11 long) centred on the entry.
  constexpr Vector3 kHalfExtents{2, 1.5f, 6};
  const Transform& at = GetTransform();
  uint32_t mask = uint32_t{1} << VehiclePrefab->Layer();
  for (Collider* collider : Physics::OverlapBox(at.Position() + at.Up() * kHalfExtents.y, kHalfExtents, at.Rotation(), mask)) {
    Rigidbody* body = collider->AttachedRigidbody();
    if (!body || !body->GetSceneObject().CompareTag("Vehicle")) continue;
    const Vehicle* vehicle = body->GetSceneObject().GetComponent<Vehicle>();
    if (vehicle && vehicle->Started() && !vehicle->IsDriving()) return true;
  }
  return false;
}

void VehicleSpawner::Spawn() {
  if (!VehiclePrefab) return;
  const Transform& at = GetTransform();
  Transform* parent = VehicleParent ? &VehicleParent->GetTransform() : nullptr;
  SceneObject* vehicle = GetEngine().Instantiate(*VehiclePrefab, at.Position(), at.Rotation(), parent);
  if (TrafficPointEntry) {
    if (TrafficAgent* agent = vehicle->GetComponent<TrafficAgent>()) agent->RegisterEntry(*TrafficPointEntry);
  }
}
