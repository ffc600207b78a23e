// Gameplay's traffic operations: the speed and spawn interval that follow the traffic upgrade, and
// the vehicle mix that follows the mix upgrade.
#include <unordered_set>

#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/random/Random.h"
#include "save/SaveManager.h"
#include "traffic/Repartition.h"
#include "traffic/Vehicle.h"
#include "traffic/VehicleSpawner.h"
#include "upgrades/Upgrades.h"

namespace {
constexpr int kTrafficSpeedUpgrade = 0;
constexpr int kVehicleMixUpgrade = 3;

float UpgradeValue(int index) { return Upgrades::Instance ? Upgrades::Instance->GetUpgradeValue(index) : 1.0f; }

int UpgradeLevel(int index) { return SaveManager::Instance ? SaveManager::Instance->GetUpgradeLvl(index) : 0; }
}  // namespace

void Gameplay::RegisterHitVehicle(Transform& vehicle) { _hitVehicles.emplace_back(&vehicle); }

float Gameplay::GetVehicleSpeed() const { return BaseSpeed * UpgradeValue(kTrafficSpeedUpgrade); }

float Gameplay::GetSpawnCooldown() const { return BaseSpeed * BaseSpawnCooldown / GetVehicleSpeed(); }

void Gameplay::UpdateVehiclesSpeed() {
  if (VehiclesParent) {
    for (Vehicle* vehicle : VehiclesParent->GetComponentsInChildren<Vehicle>()) vehicle->UpdateSpeed();
  }
  if (VehicleSpawners) {
    for (VehicleSpawner* spawner : VehicleSpawners->GetComponentsInChildren<VehicleSpawner>()) spawner->UpdateCooldown();
  }
}

void Gameplay::UpdateVehiclesRandom() {
  bool hadMix = _hasRandomMap;
  std::vector<int32_t> old = std::move(_randomMap);
  int level = UpgradeLevel(kVehicleMixUpgrade);
  float t = UpgradeValue(kVehicleMixUpgrade);
  _randomMap = VehicleRepartition ? VehicleRepartition->GetRepartition(t) : std::vector<int32_t>{};
  _hasRandomMap = true;
  if (!hadMix || level == 0) return;

  std::unordered_set<int32_t> known(old.begin(), old.end());
  for (int32_t value : _randomMap) {
    if (known.insert(value).second) OnVehicleUnlocked(value);
  }
}

const VehicleDesc& Gameplay::GetRandomVehicle() const {
  // The scene data keeps the mix non-empty and its values valid; should it not, the first kind (or
  // a kind with no model) is given rather than reading outside the tables.
  static const VehicleDesc kNoKind;
  if (_randomMap.empty()) return Vehicles.empty() ? kNoKind : Vehicles.front();
  int position = Random::Range(0, static_cast<int>(_randomMap.size()));
  int32_t index = _randomMap[static_cast<size_t>(position)];
  if (index < 0 || static_cast<size_t>(index) >= Vehicles.size()) return Vehicles.empty() ? kNoKind : Vehicles.front();
  return Vehicles[static_cast<size_t>(index)];
}

void Gameplay::OnVehicleUnlocked(int vehicleIndex) {
  if (VehicleUnlocked) VehicleUnlocked(vehicleIndex);
}
