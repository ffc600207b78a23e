#pragma once
// A half-line from Origin along Direction (kept normalised).
#include "platform/math/Vector.h"

struct Ray {
  Vector3 Origin;
  Vector3 Direction = Vector3::Forward();

  Ray() = default;
  Ray(Vector3 origin, Vector3 direction) : Origin(origin), Direction(direction.Normalized()) {}
  Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};
