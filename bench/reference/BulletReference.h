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
};

class BulletReferenceWorld {
 public:
  // A static floor box and the bodies, under `gravity`, set up as our layer sets up its bodies (no
  // sleeping, no damping but the angular one).
  BulletReferenceWorld(ReferenceBox floor, const std::vector<ReferenceBody>& bodies, Vector3 gravity,
                       float angularDamping);
  ~BulletReferenceWorld();
  BulletReferenceWorld(const BulletReferenceWorld&) = delete;
  BulletReferenceWorld& operator=(const BulletReferenceWorld&) = delete;

  // Sets every body's horizontal velocity to its `drive` entry (keeping its vertical speed), then
  // steps once by exactly `step`.
  void Step(float step, const std::vector<Vector3>& drive);
  size_t BodyCount() const;
  Vector3 Position(size_t body) const;
  // Manifolds holding at least one contact point.
  int TouchingPairs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};
