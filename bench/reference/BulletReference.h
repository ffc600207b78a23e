#pragma once
// Bare Bullet stepping plain box compounds on a static floor, with nothing of the engine around it:
// the reference our physics layer is measured against, side by side (benchmarks only).
#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

struct ReferenceBox {
  Vector3 Center;  // in the body's frame
  Vector3 HalfExtents;
};

struct ReferenceBody {
  Vector3 Position;
  Quaternion Rotation;
  float Mass = 1;
  std::vector<ReferenceBox> Boxes;
  // A sphere instead of the boxes when above zero (the ball).
  float SphereRadius = 0;
  Vector3 Velocity, AngularVelocity;
  int Layer = 0;
};

struct ReferenceStatic {
  ReferenceBox Box;  // centre in the world
  Quaternion Rotation;
  int Layer = 0;
  // Overlaps are found but never solved (a trigger volume).
  bool Trigger = false;
};

// A whole scene: static boxes and bodies under gravity, with a layer table: bit b of Collides[a]
// set when layers a and b collide (the pair test our layer table makes, and nothing more).
struct ReferenceScene {
  std::vector<ReferenceStatic> Statics;
  std::vector<ReferenceBody> Bodies;
  Vector3 Gravity;
  float AngularDamping = 0;
  uint32_t Collides[32];
};

class BulletReferenceWorld {
 public:
  // A static floor box and the bodies, under `gravity`, set up as our layer sets up its bodies (no
  // sleeping, no damping but the angular one).
  BulletReferenceWorld(ReferenceBox floor, const std::vector<ReferenceBody>& bodies, Vector3 gravity,
                       float angularDamping);
  // The scene's statics and bodies, each body starting at its velocities, pairs filtered by layer.
  explicit BulletReferenceWorld(const ReferenceScene& scene);
  ~BulletReferenceWorld();
  BulletReferenceWorld(const BulletReferenceWorld&) = delete;
  BulletReferenceWorld& operator=(const BulletReferenceWorld&) = delete;

  // Sets every body's horizontal velocity to its `drive` entry (keeping its vertical speed), then
  // steps once by exactly `step`.
  void Step(float step, const std::vector<Vector3>& drive);
  // One step of exactly `step`, the bodies left to themselves.
  void Step(float step);
  size_t BodyCount() const;
  Vector3 Position(size_t body) const;
  // Manifolds holding at least one contact point.
  int TouchingPairs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};
