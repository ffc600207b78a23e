#pragma once
// The physics of one engine: a Bullet world behind the Rigidbody and Collider components.
//
// Each physics step (after the FixedUpdate hooks): pending component changes are applied, moved
// transforms and kinematic bodies are synced into the world, dynamic velocities are integrated
// (gravity, forces, drag), the world steps once by exactly `step`, dynamic bodies write their
// transforms back, then contact begins and trigger entries of the step are delivered:
//   - a pair "touches" while Bullet keeps a contact point for it (its own breaking threshold), so a
//     resting body does not begin again every step;
//   - pairs are de-duplicated per collider pair; both sides receive the event;
//   - contacts need a dynamic body on one side (kinematic–static gives nothing); trigger entries need
//     a rigid body on one side (kinematic counts);
//   - layer filtering happens in the broadphase, never in the handlers.
// Handlers are called on every component of the receiving object (enabled or not).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/physics/Physics.h"

struct PhysicsWorld;

class PhysicsSystem : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  static PhysicsSystem& Of(Engine& engine) { return engine.Require<PhysicsSystem>(); }

  // One contact begin as a whole-world listener sees it (sound, statistics). Transient.
  struct ContactReport {
    SceneObject* A = nullptr;  // the receiving objects, as the handlers of each side get them
    SceneObject* B = nullptr;
    Vector3 Point;
    // The largest impulse the solver applied at one of the pair's points in the step (mass x speed).
    float Impulse = 0;
  };
  using ContactObserver = std::function<void(const ContactReport&)>;
  // Called for every contact begin, before the handlers of the two sides; an empty one removes it.
  void SetContactObserver(ContactObserver observer);

  void OnPhysicsStep(float step) override;

  Vector3 Gravity() const;
  void SetGravity(Vector3 gravity);

  void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask);
  std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask);

  // Bodies and colliders currently registered (enabled and active).
  size_t BodyCount() const;
  size_t ColliderCount() const;

  // Component side (Rigidbody and Collider call these).
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void MarkChanged(Collider& collider);
  void MarkChanged(Rigidbody& body);
  // Bullet-side accessors for the components' own sources (the types are private to this module).
  PhysicsWorld& World() { return *_world; }

 private:
  std::unique_ptr<PhysicsWorld> _world;
};
