#include "traffic/VehicleSpawner.h"

#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/time/GameClock.h"
#include "traffic/TrafficAgent.h"
#include "traffic/TrafficPoint.h"

void VehicleSpawner::Start() {
  _lastSpawn = static_cast<float>(Time::GameTime());
  UpdateCooldown();
}

void VehicleSpawner::UpdateCooldown() {
  float base = Gameplay::Instance ? Gameplay::Instance->GetSpawnCooldown() : 0.0f;
  _cooldown = base / SpawnRatio;
}

void VehicleSpawner::Update() {
  // An interval that is not positive (a zero SpawnRatio or speed) would spawn without end: no slots.
  if (!(_cooldown > 0)) return;
  // One slot per frame at most: after a long frame the spawner catches up frame by frame.
  if (static_cast<float>(Time::GameTime()) < _lastSpawn + _cooldown) return;
  Spawn();
  _lastSpawn += _cooldown;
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
