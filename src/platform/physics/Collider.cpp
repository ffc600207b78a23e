/*
 * Validates collider settings and tells the physics world when they change. Enabling registers a
 * collider, which gives it simulation state; disabling or destroying it unregisters it again.
 * Setters store a value only after checking it, then mark the collider changed so that the world
 * rebuilds it later, not during the call. While there is no state, as during construction, that
 * notice does nothing and the settings simply wait for registration.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsSystem.h"

namespace {
// NaN fails the comparison by itself; the finite test is there to reject infinity.
bool Positive(float v) { return std::isfinite(v) && v > 0; }
bool Positive(Vector3 v) { return Positive(v.x) && Positive(v.y) && Positive(v.z); }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Four vertices with indices 0, 1, 2, 0, 2, 3 pass as two triangles; a list of four indices fails
// because one is left over. Every vertex is checked, even one that no triangle uses.
bool ValidMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
  if (triangles.empty() || triangles.size() % 3 != 0) return false;
  for (int index : triangles) {
    if (index < 0 || static_cast<size_t>(index) >= vertices.size()) return false;
  }
  for (Vector3 v : vertices) {
    if (!Finite(v)) return false;
  }
  return true;
}
}  // namespace

// The state pointer stays null in the copy, because the simulation state refers back to one owner.
// A refused collider yields a refused copy.
Collider::Collider(const Collider& other)
    : ComponentBase(other), _center(other._center), _isTrigger(other._isTrigger), _valid(other._valid) {}

Collider::~Collider() {
  // The world's state holds a raw pointer to this collider, so it has to be unregistered before
  // the memory goes away.
  if (_state) _state->World->Unregister(*this);
}

void Collider::OnEnable() { PhysicsSystem::Of(GetEngine()).Register(*this); }

void Collider::OnDisable() {
  if (_state) _state->World->Unregister(*this);
}

void Collider::ShapeChanged() {
  if (_state) _state->World->MarkChanged(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
  // Setting the same value again costs no rebuild.
  if (isTrigger == _isTrigger) return;
  _isTrigger = isTrigger;
  ShapeChanged();
}

// A refused centre leaves the old one in place and does not affect validity. A good one does not
// lift an earlier refusal either, since only the shape setters call Revalidate().
void Collider::SetCenter(Vector3 center) {
  if (!Finite(center)) {
    Log::Error("Collider centre ({}, {}, {}) refused: it is not finite", center.x, center.y, center.z);
    return;
  }
  _center = center;
  ShapeChanged();
}

// A settled state already holds the answer. While a change is pending that stored body may be out
// of date, so the world is asked to look it up; an unregistered collider searches its own object
// hierarchy.
Rigidbody* Collider::AttachedRigidbody() const {
  if (_state && !_state->Pending) return _state->Attached;
  if (_state) return _state->World->FindBody(*this);
  return GetComponentInParent<Rigidbody>();
}

BoxCollider::BoxCollider(Vector3 size, Vector3 center) {
  SetCenter(center);
  if (!Positive(size)) {
    Log::Error("BoxCollider size ({}, {}, {}) refused: every side must be greater than 0; the collider stays out "
               "of the physics",
               size.x, size.y, size.z);
    // The default size stays in place, but the collider is marked invalid until SetSize() receives
    // a good value.
    RefuseAtCreation();
    return;
  }
  _size = size;
}

void BoxCollider::SetSize(Vector3 size) {
  if (!Positive(size)) {
    Log::Error("BoxCollider size ({}, {}, {}) refused: every side must be greater than 0", size.x, size.y, size.z);
    return;
  }
  _size = size;
  Revalidate();
}

SphereCollider::SphereCollider(float radius, Vector3 center) {
  SetCenter(center);
  if (!Positive(radius)) {
    Log::Error("SphereCollider radius {} refused: it must be greater than 0; the collider stays out of the physics",
               radius);
    RefuseAtCreation();
    return;
  }
  _radius = radius;
}

void SphereCollider::SetRadius(float radius) {
  if (!Positive(radius)) {
    Log::Error("SphereCollider radius {} refused: it must be greater than 0", radius);
    return;
  }
  _radius = radius;
  Revalidate();
}

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, Vector3 center) {
  SetCenter(center);
  // One bad argument refuses all three, so the members keep their defaults. After
  // CapsuleCollider(-1, 3), a call to SetRadius(0.2) revalidates the capsule with radius 0.2 and
  // the default height of 2, not 3.
  if (!Positive(radius) || !Positive(height) || direction < 0 || direction > 2) {
    Log::Error("CapsuleCollider radius {}, height {}, direction {} refused: radius and height must be greater than "
               "0 and the direction 0, 1 or 2; the collider stays out of the physics",
               radius, height, direction);
    RefuseAtCreation();
    return;
  }
  _radius = radius;
  _height = height;
  _direction = direction;
}

void CapsuleCollider::SetRadius(float radius) {
  if (!Positive(radius)) {
    Log::Error("CapsuleCollider radius {} refused: it must be greater than 0", radius);
    return;
  }
  _radius = radius;
  Revalidate();
}

// The height is not compared with the radius, so the two can be set in either order.
void CapsuleCollider::SetHeight(float height) {
  if (!Positive(height)) {
    Log::Error("CapsuleCollider height {} refused: it must be greater than 0", height);
    return;
  }
  _height = height;
  Revalidate();
}

void CapsuleCollider::SetDirection(int direction) {
  if (direction < 0 || direction > 2) {
    Log::Error("CapsuleCollider direction {} refused: it must be 0 (x), 1 (y) or 2 (z)", direction);
    return;
  }
  _direction = direction;
  Revalidate();
}

MeshCollider::MeshCollider(std::vector<Vector3> vertices, std::vector<int> triangles) {
  if (!ValidMesh(vertices, triangles)) {
    Log::Error("MeshCollider mesh of {} vertices and {} indices refused: it needs whole triangles with indices in "
               "range and finite vertices; the collider stays out of the physics",
               vertices.size(), triangles.size());
    RefuseAtCreation();
    return;
  }
  // Moving comes after validation and takes over the caller's buffers without copying the mesh.
  _vertices = std::move(vertices);
  _triangles = std::move(triangles);
}

// Both lists are replaced together, because indices are only valid against the vertices they were
// checked with.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  if (!ValidMesh(vertices, triangles)) {
    Log::Error("MeshCollider mesh of {} vertices and {} indices refused: it needs whole triangles with indices in "
               "range and finite vertices",
               vertices.size(), triangles.size());
    return;
  }
  _vertices = std::move(vertices);
  _triangles = std::move(triangles);
  Revalidate();
}
