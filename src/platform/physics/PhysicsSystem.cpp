/*
 * Passes the engine system's calls on to the PhysicsWorld it owns, which keeps Bullet's types out
 * of the header, and checks gravity and layer numbers before they are stored. Layer changes are
 * only recorded here; the world applies them when it next prepares for a step or a query. The free
 * functions at the end reach the same system through the current engine and fall back to neutral
 * answers when there is none.
 */
#include "platform/physics/PhysicsSystem.h"

#include "platform/log/Log.h"
#include "platform/physics/BulletWorld.h"

PhysicsSystem::PhysicsSystem() : _world(std::make_unique<PhysicsWorld>()) {}

// Defaulted here, not in the header, because unique_ptr can only delete PhysicsWorld where the
// type is complete.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::OnPhysicsStep(float step) { _world->Step(step); }

Vector3 PhysicsSystem::Gravity() const { return _world->Gravity; }

void PhysicsSystem::SetGravity(Vector3 gravity) {
  // A NaN or infinity would be added to the velocity of each body that uses gravity and spread
  // from there to its position, so the previous gravity stays.
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
    Log::Error("Gravity ({}, {}, {}) refused: it is not finite", gravity.x, gravity.y, gravity.z);
    return;
  }
  _world->Gravity = gravity;
}

void PhysicsSystem::SetContactObserver(ContactObserver observer) { _world->Observer = std::move(observer); }

void PhysicsSystem::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // The range check also keeps the array index and the 32-bit shifts below valid.
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Error("Layer pair ({}, {}) refused: layers are 0 to 31", layerA, layerB);
    return;
  }
  // Flagging an unchanged pair would make all objects on both layers leave and re-enter the
  // broadphase for nothing.
  if (GetIgnoreLayerCollision(layerA, layerB) == ignore) return;
  uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
  if (ignore) {
    // Both rows are written to keep the table symmetric: ignoring (3, 5) clears bit 5 of row 3 and
    // bit 3 of row 5.
    _world->Collides[layerA] &= ~bitB;
    _world->Collides[layerB] &= ~bitA;
  } else {
    _world->Collides[layerA] |= bitB;
    _world->Collides[layerB] |= bitA;
  }
  _world->LayersChanged |= bitA | bitB;
}

bool PhysicsSystem::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !_world->LayersCollide(layerA, layerB);
}

bool PhysicsSystem::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  return _world->Raycast(ray, hit, maxDistance, layerMask);
}

std::vector<Collider*> PhysicsSystem::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation,
                                                 uint32_t layerMask) {
  return _world->OverlapBox(center, halfExtents, rotation, layerMask);
}

size_t PhysicsSystem::BodyCount() const { return _world->Bodies.size(); }
size_t PhysicsSystem::ColliderCount() const { return _world->Colliders.size(); }

void PhysicsSystem::Register(Rigidbody& body) { _world->Register(body); }
void PhysicsSystem::Unregister(Rigidbody& body) { _world->Unregister(body); }
void PhysicsSystem::Register(Collider& collider) { _world->Register(collider); }
void PhysicsSystem::Unregister(Collider& collider) { _world->Unregister(collider); }
void PhysicsSystem::MarkChanged(Collider& collider) { _world->MarkChanged(collider); }
void PhysicsSystem::MarkChanged(Rigidbody& body) { _world->MarkChanged(body); }

// ---------------------------------------------------------------------------------------------
// Game code's facade over the current engine's physics.

namespace {
// Queries only look: they may run from inside another system's stage (pointer picking during input),
// where adding a system would disturb the engine's walk over its systems.
PhysicsSystem* ExistingPhysics() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->Find<PhysicsSystem>() : nullptr;
}
// Setters add the system when it is missing, so a setting made before the first body or collider
// is kept.
PhysicsSystem* CurrentPhysics() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? &PhysicsSystem::Of(*engine) : nullptr;
}
}  // namespace

namespace Physics {
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  PhysicsSystem* physics = ExistingPhysics();
  return physics && physics->Raycast(ray, hit, maxDistance, layerMask);
}

std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask) {
  PhysicsSystem* physics = ExistingPhysics();
  return physics ? physics->OverlapBox(center, halfExtents, rotation, layerMask) : std::vector<Collider*>{};
}

Vector3 Gravity() {
  PhysicsSystem* physics = ExistingPhysics();
  // Without a system no gravity is stored yet, so Earth's is reported.
  return physics ? physics->Gravity() : Vector3(0, -9.81f, 0);
}

void SetGravity(Vector3 gravity) {
  if (PhysicsSystem* physics = CurrentPhysics()) physics->SetGravity(gravity);
}
}  // namespace Physics

namespace PhysicsLayers {
void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsSystem* physics = CurrentPhysics()) physics->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsSystem* physics = ExistingPhysics();
  // Without a system no pair is ignored, which matches the table's initial state.
  return physics && physics->GetIgnoreLayerCollision(layerA, layerB);
}
}  // namespace PhysicsLayers
