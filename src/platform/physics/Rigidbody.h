#pragma once
// A rigid body: moves its object's transform by physics (dynamic), or follows it (kinematic).
//
// Each step a dynamic body's velocity becomes (v + (gravity + force / mass) × step) / (1 + drag × step)
// before contacts are solved; the angular velocity is divided by (1 + angular drag × step). A
// kinematic body is moved by code (its transform, or SetPosition), pushes dynamic bodies and feels no
// forces. Setting the transform of any body teleports it at the next step.
//
// Values that are not finite (NaN, infinity) never reach the simulation: the call is refused with an
// error line and changes nothing. Mass must be > 0 and drags ≥ 0.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

struct BodyState;
class PhysicsSystem;

// Axes a body may not move along or turn about (world axes). Named through the namespace
// (RigidbodyConstraints::FreezeRotation), so game components may use the same words.
namespace RigidbodyConstraints {
enum : unsigned {
  FreezeNone = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePositionZ = 4,
  FreezeRotationX = 8,
  FreezeRotationY = 16,
  FreezeRotationZ = 32,
  FreezePosition = 7,
  FreezeRotation = 56,
  FreezeAll = 63,
};
}  // namespace RigidbodyConstraints

class Rigidbody : public Component<Rigidbody> {
 public:
  Rigidbody() = default;
  // A copy takes the settings and velocities, none of the simulation state.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  float Mass() const { return _mass; }
  void SetMass(float mass);
  float Drag() const { return _drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float angularDrag);
  bool UseGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  bool IsKinematic() const { return _isKinematic; }
  // Takes effect at the next step; a velocity set while kinematic is the velocity it starts with.
  void SetIsKinematic(bool isKinematic);
  // Continuous collision detection: a fast small body (the ball) does not pass through thin walls.
  bool ContinuousCollision() const { return _continuous; }
  void SetContinuousCollision(bool continuous);
  unsigned Constraints() const { return _constraints; }
  void SetConstraints(unsigned constraints);

  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  // Radians per second, world axes.
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(Vector3 angularVelocity);
  // A continuous force (newtons) applied over the next step; forces add up until then.
  void AddForce(Vector3 force);
  Vector3 PendingForce() const { return _force; }

  // World position and rotation of the body (its object's transform).
  Vector3 Position() const;
  void SetPosition(Vector3 position);
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  friend struct PhysicsWorld;
  bool SimulationOwnsVelocity() const;
  void SettingsChanged();

  BodyState* _state = nullptr;  // simulation state, owned by the PhysicsSystem while registered
  float _mass = 1;
  float _drag = 0;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  bool _continuous = false;
  unsigned _constraints = RigidbodyConstraints::FreezeNone;
  // The velocities while the simulation does not hold them (not registered yet, kinematic, rebuilding).
  Vector3 _velocity;
  Vector3 _angularVelocity;
  Vector3 _force;
};
