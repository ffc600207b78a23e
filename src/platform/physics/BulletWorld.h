#pragma once
// Private to platform/physics, never included by a public header: the Bullet objects behind the
// Rigidbody and Collider components, and the world that owns them.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PairSet.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

class Transform;
class SceneObject;
struct PhysicsWorld;

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// The shapes of one Bullet object: its root shape and, for a compound, the children and their meshes.
struct ShapeSet {
  std::unique_ptr<btCollisionShape> Root;
  std::vector<std::unique_ptr<btCollisionShape>> Children;
  std::vector<std::unique_ptr<btTriangleMesh>> Meshes;
  // Smallest half size of the shapes, for continuous collision detection.
  float InnerRadius = 0;
  void Clear() {
    Root.reset();
    Children.clear();
    Meshes.clear();
    InnerRadius = 0;
  }
};

// The user pointer of every collision object in the world.
struct PhysicsObject {
  enum class Kind { Body, Static, Trigger };
  Kind Type = Kind::Static;
  // Body: the body itself; Trigger: the trigger's attached body, or nullptr.
  Rigidbody* Body = nullptr;
  // Body: its compound's children in child order (or its one shape); otherwise the one collider.
  std::vector<Collider*> Parts;
  bool Compound = false;
  bool Dynamic = false;
  int Layer = 0;
  btCollisionObject* Object = nullptr;
  bool InWorld = false;

  Collider* PartAt(int index) const {
    if (Parts.empty()) return nullptr;
    if (Compound && index >= 0 && index < static_cast<int>(Parts.size())) return Parts[static_cast<size_t>(index)];
    return Parts[0];
  }
  bool HasBody() const { return Body != nullptr; }
};

struct BodyState {
  PhysicsWorld* World = nullptr;
  Rigidbody* Owner = nullptr;
  PhysicsObject Info;
  ShapeSet Shapes;
  std::unique_ptr<btRigidBody> Body;
  // Attached non-trigger colliders; the built compound is Info.Parts.
  std::vector<Collider*> Parts;
  uint64_t PoseStamp = 0;
  std::vector<uint64_t> PartStamps;
  Vector3 Scale;
  bool Dirty = true;
  size_t Index = 0;
};

struct ColliderState {
  PhysicsWorld* World = nullptr;
  Collider* Owner = nullptr;
  uint32_t Id = 0;
  Rigidbody* Attached = nullptr;
  bool Pending = true;
  bool PartOfBody = false;
  // Static and trigger colliders are a Bullet object of their own.
  PhysicsObject Info;
  ShapeSet Shapes;
  std::unique_ptr<btCollisionObject> Object;
  uint64_t PoseStamp = 0;
  Vector3 Scale;
  size_t Index = 0;
};

struct LayerFilter : btOverlapFilterCallback {
  const PhysicsWorld* World = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct PendingEvent {
  bool Trigger = false;
  Ref<Collider> A, B;
  Ref<Rigidbody> BodyA, BodyB;
  std::vector<ContactPoint> PointsOnA;
  // The largest impulse the solver applied at one of the points this step.
  float Impulse = 0;
};

struct PhysicsWorld {
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void MarkChanged(Collider& collider);
  void MarkChanged(Rigidbody& body);
  Rigidbody* FindBody(const Collider& collider) const;

  // Brings the Bullet world up to date with the components and transforms.
  void Prepare();
  void Step(float step);
  bool Allowed(const PhysicsObject& a, const PhysicsObject& b) const;
  bool LayersCollide(int a, int b) const { return (Collides[a & 31] >> (b & 31)) & 1u; }

  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask);
  std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask);

  btDefaultCollisionConfiguration Config;
  btCollisionDispatcher Dispatcher{&Config};
  btDbvtBroadphase Broadphase;
  btSequentialImpulseConstraintSolver Solver;
  btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Config};
  LayerFilter Filter;

  uint32_t Collides[32];
  uint32_t LayersChanged = 0;
  Vector3 Gravity{0, -9.81f, 0};

  std::vector<std::unique_ptr<BodyState>> Bodies;
  std::vector<std::unique_ptr<ColliderState>> Colliders;
  bool AnyPending = false;
  uint32_t NextColliderId = 1;

  PairSet Touching, TouchingBefore, Overlapping, OverlappingBefore;
  std::vector<PendingEvent> Events;
  PhysicsSystem::ContactObserver Observer;

 private:
  void ProcessPending();
  void Detach(ColliderState& state);
  void Attach(ColliderState& state);
  void DetectBodyChanges(BodyState& state);
  void Rebuild(BodyState& state);
  void SyncOwnObject(ColliderState& state);
  void BuildOwnObject(ColliderState& state);
  void ApplyLayerChanges();
  void AddToWorld(PhysicsObject& info);
  void RemoveFromWorld(PhysicsObject& info);
  void Integrate(float step);
  void WriteBack();
  void CollectEvents();
  void DeliverEvents();
};
