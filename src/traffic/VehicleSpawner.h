#pragma once
// Feeds a road entry with vehicles at a steady rate: one copy of the generic vehicle per spawn slot,
// the slots on a fixed grid of game times one interval apart, at most one vehicle per frame.
// A slot whose entry is blocked by a knocked-out vehicle passes without a vehicle: spawning into a
// wreck would knock the newcomer out at once and pile vehicle upon vehicle at the entry.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class TrafficPoint;

class VehicleSpawner : public Component<VehicleSpawner> {
 public:
  Ref<SceneObject> VehicleParent;
  // The generic vehicle: root tagged "Vehicle" with a Rigidbody, a Vehicle and a TrafficAgent.
  Ref<SceneObject> VehiclePrefab;
  Ref<TrafficPoint> TrafficPointEntry;
  // This spawner's rate relative to the base rate.
  float SpawnRatio = 1;

  // Interval := the traffic's spawn cooldown / SpawnRatio. The last slot stays where it is.
  void UpdateCooldown();
  float Cooldown() const { return _cooldown; }
  // A knocked-out vehicle lies where the next one would appear.
  bool EntryBlocked() const;
  float LastSpawn() const { return _lastSpawn; }

  void Start() override;
  void Update() override;

 private:
  void Spawn();

  float _lastSpawn = 0;
  float _cooldown = 0;
};
