#pragma once
// The crossroads traffic of a map, built from its traffic data (assets/maps/<Map>Traffic.json): the
// traffic network, spawners at its entries, border volumes at the road ends, the generic vehicle
// and the vehicle kinds (low-poly models built here), the vehicle and bonus mixes, the blast's
// explosion, scoring with its on-screen total and the world canvas of the points pop-ups.
//
// It makes the scene's TrafficManager with the traffic's fields (Vehicles, VehicleSpawners,
// VehiclesParent, VehicleRepartition, BaseSpeed, BaseSpawnCooldown, CollisionForce) and fills the
// controller's blast fields (EffectRadius, EffectForce, EffectExplosion). It reads, so they must be
// set before: the controller's PhysicLayer (the vehicles' layer), TrafficCenter and CrashCameraPos
// (the pop-up canvas faces the crash camera).
// Malformed data throws std::runtime_error naming the fault: a network with a cycle reachable from
// an entry, a lane not parallel to x or z, two consecutive points at one place, an unknown point.
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Object.h"

class Engine;
class Gameplay;
class Transform;
class SceneObject;
class Traffic;
class Scoring;
class Repartition;
class TrafficManager;

struct CrossroadsTraffic {
  Ref<Traffic> Network;
  Ref<TrafficManager> Manager;
  Ref<Scoring> ScoringRef;
  // For the bonus placement: its integers are numbers of pick-ups.
  Ref<Repartition> BonusRepartition;
  Ref<SceneObject> VehicleTemplate;
};

// A map's crossroads from its traffic data (validated by the caller: MapCatalogue::TrafficData).
CrossroadsTraffic BuildCrossroadsTraffic(Engine& engine, Gameplay& gameplay, Transform& screenCanvas,
                                         const nlohmann::json& data);
