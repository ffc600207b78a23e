/*
 * Keeps a body's settings, velocities and pending force, and ties them to the physics world.
 * OnEnable registers the body and OnDisable takes it out again; once registered, it reaches its
 * Bullet body through _state. SimulationOwnsVelocity decides where a velocity is read: from the
 * Bullet body while that is dynamic and up to date, otherwise from the fields here. A new mass,
 * kinematic flag, continuous flag or constraint set marks the body as changed in its world, while
 * drags and gravity are just stored.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsSystem.h"

namespace {
// The squared length is tested too, because finite components can still overflow once squared:
// (1e20, 0, 0) gives 1e40, beyond the float range, and is refused.
bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.SqrMagnitude());
}
}  // namespace

// Velocities are read through the getters, since the source's own fields may be stale while the
// simulation holds its velocity. _state and _force keep their defaults, so the copy starts
// unregistered and without pending force.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component<Rigidbody>(other),
      _mass(other._mass),
      _drag(other._drag),
      _angularDrag(other._angularDrag),
      _useGravity(other._useGravity),
      _isKinematic(other._isKinematic),
      _continuous(other._continuous),
      _constraints(other._constraints),
      _velocity(other.Velocity()),
      _angularVelocity(other.AngularVelocity()) {}

Rigidbody::~Rigidbody() {
  if (_state) _state->World->Unregister(*this);
}

void Rigidbody::OnEnable() { PhysicsSystem::Of(GetEngine()).Register(*this); }

void Rigidbody::OnDisable() {
  if (_state) _state->World->Unregister(*this);
}

// Info.Dynamic is asked instead of _isKinematic, which may already hold a value that applies from
// the next step. A dirty state counts as not owning, so reads and writes then use the fields.
bool Rigidbody::SimulationOwnsVelocity() const {
  return _state && !_state->Dirty && _state->Body && _state->Info.Dynamic;
}

void Rigidbody::SettingsChanged() {
  if (_state) _state->World->MarkChanged(*this);
}

void Rigidbody::SetMass(float mass) {
  if (!std::isfinite(mass) || mass <= 0) {
    Log::Error("Rigidbody mass {} refused: it must be finite and greater than 0", mass);
    return;
  }
  if (mass == _mass) return;
  _mass = mass;
  SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
  if (!std::isfinite(drag) || drag < 0) {
    Log::Error("Rigidbody drag {} refused: it must be finite and at least 0", drag);
    return;
  }
  _drag = drag;
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  if (!std::isfinite(angularDrag) || angularDrag < 0) {
    Log::Error("Rigidbody angular drag {} refused: it must be finite and at least 0", angularDrag);
    return;
  }
  _angularDrag = angularDrag;
}

void Rigidbody::SetUseGravity(bool useGravity) { _useGravity = useGravity; }

void Rigidbody::SetIsKinematic(bool isKinematic) {
  if (isKinematic == _isKinematic) return;
  SettingsChanged();
  _isKinematic = isKinematic;
}

void Rigidbody::SetContinuousCollision(bool continuous) {
  if (continuous == _continuous) return;
  SettingsChanged();
  _continuous = continuous;
}

void Rigidbody::SetConstraints(unsigned constraints) {
  if (constraints == _constraints) return;
  SettingsChanged();
  _constraints = constraints;
}

Vector3 Rigidbody::Velocity() const {
  return SimulationOwnsVelocity() ? FromBt(_state->Body->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  if (!Finite(velocity)) {
    Log::Error("Rigidbody velocity ({}, {}, {}) refused: it is not finite", velocity.x, velocity.y, velocity.z);
    return;
  }
  _velocity = velocity;
  // The factor scales each axis, and 0 blocks it: with factor (1, 0, 1), velocity (2, 3, 4)
  // reaches the body as (2, 0, 4), while _velocity keeps the full value.
  if (SimulationOwnsVelocity()) _state->Body->setLinearVelocity(ToBt(velocity) * _state->Body->getLinearFactor());
}

Vector3 Rigidbody::AngularVelocity() const {
  return SimulationOwnsVelocity() ? FromBt(_state->Body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity) {
  if (!Finite(angularVelocity)) {
    Log::Error("Rigidbody angular velocity ({}, {}, {}) refused: it is not finite", angularVelocity.x,
               angularVelocity.y, angularVelocity.z);
    return;
  }
  _angularVelocity = angularVelocity;
  if (SimulationOwnsVelocity()) {
    _state->Body->setAngularVelocity(ToBt(angularVelocity) * _state->Body->getAngularFactor());
  }
}

void Rigidbody::AddForce(Vector3 force) {
  // The sum is checked before it is stored, as two acceptable forces can add up to one that is
  // not: 1.5e19 twice along x gives 3e19, whose square overflows. The earlier total then stays.
  Vector3 total = _force + force;
  if (!Finite(force) || !Finite(total)) {
    Log::Error("Rigidbody force ({}, {}, {}) refused: it is not finite", force.x, force.y, force.z);
    return;
  }
  _force = total;
}

Vector3 Rigidbody::Position() const { return GetTransform().Position(); }

void Rigidbody::SetPosition(Vector3 position) {
  if (!Finite(position)) {
    Log::Error("Rigidbody position ({}, {}, {}) refused: it is not finite", position.x, position.y, position.z);
    return;
  }
  GetTransform().SetPosition(position);
}

Quaternion Rigidbody::Rotation() const { return GetTransform().Rotation(); }

void Rigidbody::SetRotation(Quaternion rotation) {
  bool finite = std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
                std::isfinite(rotation.w);
  float norm = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
  // norm is the squared length, so anything up to a length of about 1e-6 is refused as having no
  // direction. Unit length is not required: (0, 0, 0, 2) has norm 4 and passes.
  if (!finite || !(norm > 1e-12f) || !std::isfinite(norm)) {
    Log::Error("Rigidbody rotation ({}, {}, {}, {}) refused: it is not a finite rotation", rotation.x, rotation.y,
               rotation.z, rotation.w);
    return;
  }
  GetTransform().SetRotation(rotation);
}
