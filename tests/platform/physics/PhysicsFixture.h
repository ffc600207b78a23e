#pragma once
// A headless engine stepped one physics step per frame, with helpers that build bodies and colliders,
// and a probe component that logs the contact and trigger events its object receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/GameTestContext.h"

// Logs "contact <self> <other object> <other collider's object>" and "trigger <self> <other collider's object>".
class EventProbe : public Component<EventProbe> {
 public:
  EventLog* Log = nullptr;
  int Contacts = 0;
  int Triggers = 0;
  Collision Last;

  void OnContactBegin(const Collision& collision) override {
    ++Contacts;
    Last = collision;
    if (Log) {
      Log->Add("contact " + GetSceneObject().Name + " " + collision.Other->Name + " " +
               collision.OtherCollider->GetSceneObject().Name);
    }
  }
  void OnTriggerEnter(Collider& other) override {
    ++Triggers;
    if (Log) Log->Add("trigger " + GetSceneObject().Name + " " + other.GetSceneObject().Name);
  }
};

// A world to build in; tests use it through PhysicsFixture, or on their own for side-by-side runs.
struct PhysicsScene {
  GameTestContext Context;
  EventLog Events;

  Engine& GetEngine() { return Context.GetEngine(); }
  PhysicsSystem& Physics() { return PhysicsSystem::Of(Context.GetEngine()); }

  // Runs `count` frames of exactly one physics step each.
  void Step(int count = 1) { Context.StepPhysics(count); }

  SceneObject* Make(const std::string& name, Vector3 position, Transform* parent = nullptr) {
    SceneObject* object = GetEngine().CreateObject(name, parent);
    object->GetTransform().SetPosition(position);
    return object;
  }
  EventProbe* Probe(SceneObject* object) {
    auto* probe = object->AddComponent<EventProbe>();
    probe->Log = &Events;
    return probe;
  }
  SceneObject* StaticBox(const std::string& name, Vector3 center, Vector3 size) {
    SceneObject* object = Make(name, center);
    object->AddComponent<BoxCollider>(size);
    return object;
  }
  SceneObject* Floor() { return StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
  Rigidbody* Sphere(const std::string& name, Vector3 position, float radius = 0.5f, bool gravity = true) {
    SceneObject* object = Make(name, position);
    object->AddComponent<SphereCollider>(radius);
    auto* body = object->AddComponent<Rigidbody>();
    body->SetUseGravity(gravity);
    return body;
  }
  Rigidbody* Box(const std::string& name, Vector3 position, Vector3 size, bool gravity = true) {
    SceneObject* object = Make(name, position);
    object->AddComponent<BoxCollider>(size);
    auto* body = object->AddComponent<Rigidbody>();
    body->SetUseGravity(gravity);
    return body;
  }
};

class PhysicsFixture : public ::testing::Test, public PhysicsScene {};
