#pragma once
// The crossroads traffic of one map scene, reached through Instance: it steps every registered traffic
// agent once per physics step, in registration order, and owns the traffic's tuning — the vehicle
// kinds and their mix, the speed and spawn interval that follow the traffic upgrade, and the list of
// vehicles knocked out this game.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "traffic/VehicleDesc.h"

class Repartition;
class TrafficAgent;

class TrafficManager : public Component<TrafficManager> {
 public:
  static Ref<TrafficManager> Instance;

  // --- Scene references ---
  std::vector<VehicleDesc> Vehicles;
  Ref<SceneObject> VehicleSpawners;
  Ref<SceneObject> VehiclesParent;
  // Gives, for the mix upgrade's value, the indices into Vehicles to draw from.
  Ref<Repartition> VehicleRepartition;

  // --- Tuning ---
  float BaseSpeed = 0;
  float CollisionForce = 0;
  float BaseSpawnCooldown = 0;

  // Called with each vehicle kind that the mix upgrade brings into the mix, in order.
  std::function<void(int vehicleIndex)> VehicleUnlocked;

  // --- Agents ---
  // Appends; an agent already registered is not added twice.
  void Register(TrafficAgent& agent);
  // Nothing happens when the agent is not registered.
  void Unregister(TrafficAgent& agent);
  size_t AgentCount() const { return _agents.size(); }
  bool IsRegistered(const TrafficAgent& agent) const;

  // --- Vehicles ---
  // A vehicle left the traffic for good; kept (as a handle) until the scene ends.
  void RegisterHitVehicle(Transform& vehicle);
  const std::vector<Ref<Transform>>& HitVehicles() const { return _hitVehicles; }
  // A kind drawn uniformly from the mix; the first kind (or one with no model) while the mix is
  // empty or names a missing kind.
  const VehicleDesc& GetRandomVehicle() const;
  // BaseSpeed × the traffic upgrade's value.
  float GetVehicleSpeed() const;
  // BaseSpawnCooldown, shortened as the traffic speeds up: BaseSpeed × BaseSpawnCooldown / speed.
  float GetSpawnCooldown() const;
  // Re-speeds every vehicle and retimes every spawner after the traffic upgrade changed.
  void UpdateVehiclesSpeed();
  // Draws the mix again from the mix upgrade; past the first draw, with the upgrade bought at least
  // once, each kind new to the mix is announced through VehicleUnlocked.
  void UpdateVehiclesRandom();
  const std::vector<int32_t>& VehicleMix() const { return _randomMap; }
  // The game is over: no more vehicles come.
  void StopSpawning();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  // Agents unregister themselves when destroyed, so the pointers never dangle.
  std::vector<TrafficAgent*> _agents;
  std::vector<Ref<Transform>> _hitVehicles;
  std::vector<int32_t> _randomMap;
  bool _hasRandomMap = false;
};
