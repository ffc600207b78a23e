#pragma once
// Physics events and queries: what contact and trigger handlers receive, ray casts, box overlaps and
// the layer contact table.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

class SceneObject;

struct ContactPoint {
  Vector3 Point;
  // Points from the other collider towards this one.
  Vector3 Normal;
  // Negative while the shapes overlap.
  float Separation = 0;
};

// One side of a contact begin. Transient: valid only during the handler.
struct Collision {
  // The other collider's rigid body's object when it has one, else the other collider's own object.
  SceneObject* Other = nullptr;
  Collider* OtherCollider = nullptr;
  Rigidbody* OtherRigidbody = nullptr;
  Collider* ThisCollider = nullptr;
  std::vector<ContactPoint> Contacts;
};

struct RaycastHit {
  ::Collider* Collider = nullptr;
  Vector3 Point;
  Vector3 Normal;
  float Distance = 0;
};

// Queries on the current engine's physics. Transforms moved since the last step are taken into account.
namespace Physics {
inline constexpr uint32_t AllLayers = ~0u;

// The nearest collider (triggers included) whose layer is in `layerMask` along the ray, within
// maxDistance. A ray that is not finite or has no direction hits nothing.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
             uint32_t layerMask = AllLayers);
// Every collider (triggers included) overlapping the oriented box, in creation order of the colliders.
std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation = Quaternion::Identity(),
                                  uint32_t layerMask = AllLayers);

Vector3 Gravity();
void SetGravity(Vector3 gravity);
}  // namespace Physics

// The 32 × 32 table of which layers collide (all pairs at first). A change holds from the next step.
namespace PhysicsLayers {
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
}  // namespace PhysicsLayers
