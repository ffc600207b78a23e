/*
 * Keeps the state that the traffic shares: the agents to step, the hit vehicles and the weighted
 * list of kinds. Speed and cooldown are computed from the upgrade on each call, and
 * UpdateVehiclesSpeed makes existing vehicles and spawners take them up. The mix is stored
 * instead, so UpdateVehiclesRandom has to run before GetRandomVehicle can give more than its
 * fallback.
 */
#include "traffic/TrafficManager.h"

#include <algorithm>
#include <unordered_set>

#include "platform/random/Random.h"
#include "save/SaveManager.h"
#include "traffic/Repartition.h"
#include "traffic/TrafficAgent.h"
#include "traffic/Vehicle.h"
#include "traffic/VehicleSpawner.h"
#include "upgrades/Upgrades.h"

Ref<TrafficManager> TrafficManager::Instance;

namespace {
// No upgrades in the scene: the value of an upgrade never bought.
float UpgradeValue(Upgrade upgrade) { return Upgrades::Instance ? Upgrades::Instance->GetUpgradeValue(upgrade) : 1.0f; }

int UpgradeLevel(Upgrade upgrade) { return SaveManager::Instance ? SaveManager::Instance->GetUpgradeLvl(UpgradeIndex(upgrade)) : 0; }
}  // namespace

void TrafficManager::Awake() { Instance = this; }

void TrafficManager::Start() { _hitVehicles.clear(); }

void TrafficManager::Register(TrafficAgent& agent) {
  // A second entry would step the agent twice per physics step.
  if (!IsRegistered(agent)) _agents.push_back(&agent);
}

void TrafficManager::Unregister(TrafficAgent& agent) {
  auto it = std::find(_agents.begin(), _agents.end(), &agent);
  if (it != _agents.end()) _agents.erase(it);
}

bool TrafficManager::IsRegistered(const TrafficAgent& agent) const {
  return std::find(_agents.begin(), _agents.end(), &agent) != _agents.end();
}

void TrafficManager::FixedUpdate() {
  // Agents leave the list from contact events and destruction, never from inside AgentUpdate.
  for (TrafficAgent* agent : _agents) agent->AgentUpdate();
}

void TrafficManager::OnDestroy() { _agents.clear(); }

void TrafficManager::RegisterHitVehicle(Transform& vehicle) { _hitVehicles.emplace_back(&vehicle); }

float TrafficManager::GetVehicleSpeed() const { return BaseSpeed * UpgradeValue(Upgrade::TrafficSpeed); }

// BaseSpeed cancels out, which keeps the gap between vehicles constant: with base speed 10,
// cooldown 2 and upgrade value 1.25, the speed is 12.5 and the cooldown 1.6, still 20 units apart.
float TrafficManager::GetSpawnCooldown() const { return BaseSpeed * BaseSpawnCooldown / GetVehicleSpeed(); }

void TrafficManager::UpdateVehiclesSpeed() {
  if (VehiclesParent) {
    for (Vehicle* vehicle : VehiclesParent->GetComponentsInChildren<Vehicle>()) vehicle->UpdateSpeed();
  }
  if (VehicleSpawners) {
    for (VehicleSpawner* spawner : VehicleSpawners->GetComponentsInChildren<VehicleSpawner>()) spawner->UpdateCooldown();
  }
}

void TrafficManager::UpdateVehiclesRandom() {
  // Read before the flag is set below, to tell the first draw from later ones.
  bool hadMix = _hasRandomMap;
  std::vector<int32_t> old = std::move(_randomMap);
  int level = UpgradeLevel(Upgrade::VehicleMix);
  float t = UpgradeValue(Upgrade::VehicleMix);
  _randomMap = VehicleRepartition ? VehicleRepartition->GetRepartition(t) : std::vector<int32_t>{};
  _hasRandomMap = true;
  // The new mix is already in place; only the announcements are skipped.
  if (!hadMix || level == 0) return;

  std::unordered_set<int32_t> known(old.begin(), old.end());
  for (int32_t value : _randomMap) {
    // The insert succeeds only for a value not seen before, so repeats stay silent: from {0, 0, 1}
    // to {0, 1, 2, 2}, kind 2 is announced once.
    if (known.insert(value).second && VehicleUnlocked) VehicleUnlocked(value);
  }
}

const VehicleDesc& TrafficManager::GetRandomVehicle() const {
  // The scene data keeps the mix non-empty and its values valid; should it not, the first kind (or
  // a kind with no model) is given rather than reading outside the tables.
  static const VehicleDesc kNoKind;
  if (_randomMap.empty()) return Vehicles.empty() ? kNoKind : Vehicles.front();
  // Repeats in the list act as weights: a kind filling 3 of 10 entries comes up 30% of the time.
  int position = Random::Range(0, static_cast<int>(_randomMap.size()));
  int32_t index = _randomMap[static_cast<size_t>(position)];
  if (index < 0 || static_cast<size_t>(index) >= Vehicles.size()) return Vehicles.empty() ? kNoKind : Vehicles.front();
  return Vehicles[static_cast<size_t>(index)];
}

void TrafficManager::StopSpawning() {
  // Only the spawners' object is switched off; vehicles already on the road are left alone.
  if (VehicleSpawners) VehicleSpawners->SetActive(false);
}
