#pragma once
// A headless map with just enough around the traffic: the traffic manager with its vehicle mix,
// scoring, upgrades, a network, one vehicle kind and the generic vehicle template.
// Vehicles live on layer 0, which the game's contact switches leave alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "save/SaveManager.h"
#include "scoring/Scoring.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "traffic/Repartition.h"
#include "traffic/Traffic.h"
#include "traffic/TrafficAgent.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficPoint.h"
#include "traffic/Vehicle.h"
#include "traffic/VehicleSpawner.h"
#include "upgrades/Upgrades.h"

class TrafficWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.Require<PhysicsSystem>();
    Physics::SetGravity({0, -9.81f, 0});
    DeferredCreation batch(engine);
    save = engine.CreateObject("SaveManager")->AddComponent<SaveManager>();
    upgrades = engine.CreateObject("Upgrades")->AddComponent<Upgrades>();
    // Every upgrade value is 1 unless a test changes it.
    for (int i = 0; i < 5; ++i) upgrades->UpgradeDescs.push_back({i, {1, 1}, Curve::Constant(1), "", "", {}});

    templates = engine.CreateObject("Templates");
    templates->SetActive(false);
    model = engine.CreateObject("Car", &templates->GetTransform());
    model->AddComponent<BoxCollider>(Vector3{2, 1.5f, 4}, Vector3{0, 0.75f, 0});
    prefab = engine.CreateObject("Vehicle", &templates->GetTransform());
    prefab->Tag = "Vehicle";
    auto* body = prefab->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(1000);
    prefab->AddComponent<Vehicle>();
    prefab->AddComponent<TrafficAgent>();

    vehiclesParent = engine.CreateObject("Vehicles");
    spawners = engine.CreateObject("Spawners");
    mix = engine.CreateObject("Vehicle Repartition")->AddComponent<Repartition>();
    mix->Descs = {{0, {1, 1}, Curve::Constant(1)}};

    manager = engine.CreateObject("Traffic Manager")->AddComponent<TrafficManager>();
    manager->Vehicles = {{model, VehicleType::Simple}};
    manager->VehiclesParent = vehiclesParent;
    manager->VehicleSpawners = spawners;
    manager->VehicleRepartition = mix;
    manager->BaseSpeed = 10;
    manager->BaseSpawnCooldown = 2;
    manager->CollisionForce = 10;
    scoring = engine.CreateObject("Scoring")->AddComponent<Scoring>();
    scoring->CollisionScoreCount = 3;
    scoring->CollisionScoreCooldown = 0.5f;
    scoring->VehicleScoring = {{VehicleType::Simple, 10}, {VehicleType::Large, 50}, {VehicleType::Special, 100}};
    scoring->HitScoring = {{HitType::Ball, 1}, {HitType::Vehicle, 0.5f}, {HitType::Building, 2}, {HitType::Effect, 3},
                           {HitType::Floor, 0.1f}};
    network = engine.CreateObject("Traffic")->AddComponent<Traffic>();
  }


  // A point of the network at `position` facing `forward` (a horizontal direction).
  TrafficPoint* Point(Vector3 position, Vector3 forward, std::vector<TrafficPoint*> next = {}) {
    TrafficPoint* point = network->CreateTrafficPoint();
    point->GetTransform().SetPositionAndRotation(position, Quaternion::LookRotation(forward));
    for (TrafficPoint* n : next) point->NextPoints.emplace_back(n);
    return point;
  }

  // A vehicle made as a spawner makes it: a copy of the template, its route drawn from `entry`.
  Vehicle* Spawn(TrafficPoint* entry, Vector3 position, Vector3 forward) {
    SceneObject* copy = engine.Instantiate(*prefab, position, Quaternion::LookRotation(forward),
                                           &vehiclesParent->GetTransform());
    if (entry) copy->GetComponent<TrafficAgent>()->RegisterEntry(*entry);
    return copy->GetComponent<Vehicle>();
  }

  // Starts the scene's components and draws the vehicle mix, as the game does at its start.
  void StartScene() {
    ctx.Frame();
    manager->UpdateVehiclesRandom();
  }

  TempDataDir dir{"traffic"};
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  SaveManager* save = nullptr;
  Upgrades* upgrades = nullptr;
  SceneObject* templates = nullptr;
  SceneObject* model = nullptr;
  SceneObject* prefab = nullptr;
  SceneObject* vehiclesParent = nullptr;
  SceneObject* spawners = nullptr;
  Repartition* mix = nullptr;
  TrafficManager* manager = nullptr;
  Scoring* scoring = nullptr;
  Traffic* network = nullptr;
};
