// Gameplay's traffic operations, handed to the scene's TrafficManager, which owns the traffic.
#include <vector>

#include "game/Gameplay.h"
#include "traffic/TrafficManager.h"

void Gameplay::RegisterHitVehicle(Transform& vehicle) {
  if (TrafficManager::Instance) TrafficManager::Instance->RegisterHitVehicle(vehicle);
}

// The result is a reference, so the fallback without a manager has to be a static empty list that
// outlives the call.
const std::vector<Ref<Transform>>& Gameplay::HitVehicles() const {
  static const std::vector<Ref<Transform>> kNone;
  return TrafficManager::Instance ? TrafficManager::Instance->HitVehicles() : kNone;
}

// Without a manager the caller gets a default-built description, static for the same reason as the
// empty list above.
const VehicleDesc& Gameplay::GetRandomVehicle() const {
  static const VehicleDesc kNoKind;
  return TrafficManager::Instance ? TrafficManager::Instance->GetRandomVehicle() : kNoKind;
}

// A result of 0 can also mean that the scene has no manager, not only that the speed is zero.
float Gameplay::GetVehicleSpeed() const { return TrafficManager::Instance ? TrafficManager::Instance->GetVehicleSpeed() : 0.0f; }

float Gameplay::GetSpawnCooldown() const {
  return TrafficManager::Instance ? TrafficManager::Instance->GetSpawnCooldown() : 0.0f;
}

void Gameplay::UpdateVehiclesSpeed() {
  if (TrafficManager::Instance) TrafficManager::Instance->UpdateVehiclesSpeed();
}

void Gameplay::UpdateVehiclesRandom() {
  if (TrafficManager::Instance) TrafficManager::Instance->UpdateVehiclesRandom();
}
