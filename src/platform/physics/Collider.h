#pragma once
// Colliders: the shapes the physics collides. A collider belongs to the Rigidbody on its own object or
// on the nearest ancestor with one (its attached body); without one it is static. The non-trigger
// colliders of one body form one compound body. Colliders follow their transforms: position,
// rotation and scale, read before every step.
//
// Sizes must be finite and greater than 0: a bad size given at creation is refused with an error line
// and the collider stays out of the simulation; a bad size set later is refused and the old one kept.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class Rigidbody;
class PhysicsSystem;
struct ColliderState;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public ComponentBase {
 public:
  Collider() = default;
  // A copy takes the settings, none of the simulation state.
  Collider(const Collider& other);
  ~Collider() override;

  virtual ColliderShape Shape() const = 0;

  // A trigger reports entries (OnTriggerEnter) and never pushes anything.
  bool IsTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool isTrigger);
  // Offset of the shape's centre in the collider object's local space.
  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 center);
  // False when the collider was refused at creation; it then never enters the simulation.
  bool Valid() const { return _valid; }

  // The body this collider moves with, or nullptr when it is static (resolved at the latest before the
  // next step or query).
  Rigidbody* AttachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The shape changed: it is rebuilt before the next step.
  void ShapeChanged();
  void RefuseAtCreation() { _valid = false; }
  // A good value was set: the collider takes part again.
  void Revalidate() {
    _valid = true;
    ShapeChanged();
  }

 private:
  friend class PhysicsSystem;
  friend struct PhysicsWorld;
  ColliderState* _state = nullptr;  // simulation state, owned by the PhysicsSystem while registered
  Vector3 _center;
  bool _isTrigger = false;
  bool _valid = true;
};

class BoxCollider : public Component<BoxCollider, Collider> {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vector3 size, Vector3 center = Vector3::Zero());
  ColliderShape Shape() const override { return ColliderShape::Box; }
  // Full side lengths in local units (default 1, 1, 1).
  Vector3 Size() const { return _size; }
  void SetSize(Vector3 size);

 private:
  Vector3 _size = Vector3::One();
};

class SphereCollider : public Component<SphereCollider, Collider> {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, Vector3 center = Vector3::Zero());
  ColliderShape Shape() const override { return ColliderShape::Sphere; }
  // Scaled by the largest axis of the object's scale (default 0.5).
  float Radius() const { return _radius; }
  void SetRadius(float radius);

 private:
  float _radius = 0.5f;
};

class CapsuleCollider : public Component<CapsuleCollider, Collider> {
 public:
  CapsuleCollider() = default;
  // direction: 0 = x, 1 = y, 2 = z axis of the object.
  CapsuleCollider(float radius, float height, int direction = 1, Vector3 center = Vector3::Zero());
  ColliderShape Shape() const override { return ColliderShape::Capsule; }
  float Radius() const { return _radius; }
  // Total length including both caps; a height below 2 × radius gives a sphere.
  float Height() const { return _height; }
  int Direction() const { return _direction; }
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(int direction);

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

// A triangle mesh for static scenery (or a kinematic body): it never moves a dynamic body's compound.
class MeshCollider : public Component<MeshCollider, Collider> {
 public:
  MeshCollider() = default;
  // Three indices per triangle into `vertices` (local space).
  MeshCollider(std::vector<Vector3> vertices, std::vector<int> triangles);
  ColliderShape Shape() const override { return ColliderShape::Mesh; }
  const std::vector<Vector3>& Vertices() const { return _vertices; }
  const std::vector<int>& Triangles() const { return _triangles; }
  // Refused with an error line (the old mesh kept) when empty, not a whole number of triangles, an
  // index out of range or a vertex not finite.
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

 private:
  std::vector<Vector3> _vertices;
  std::vector<int> _triangles;
};
