/*
 * Implements the vector operations that need clamping, trigonometry or guarded division, along
 * with the blend for Color. The clamped Lerp functions limit t to 0..1 before blending. Divisions
 * by a length are guarded, so degenerate vectors get a defined result, and Vector3::RotateTowards
 * borrows Quaternion::AngleAxis for the turn itself.
 */
#include "platform/math/Vector.h"

#include <algorithm>

#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

namespace {
constexpr float kNormalizeEpsilon = 1e-5f;
}

Vector2 Vector2::Normalized() const {
  float m = Magnitude();
  return m > kNormalizeEpsilon ? *this / m : Zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::Normalized() const {
  float m = Magnitude();
  return m > kNormalizeEpsilon ? *this / m : Zero();
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would return NaN.
  float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  Vector3 delta = target - current;
  float distance = delta.Magnitude();
  // The zero test matters for a negative step, which would otherwise divide zero by zero.
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + delta / distance * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
  float currentLength = current.Magnitude();
  float targetLength = target.Magnitude();
  float newLength = Mathf::MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
  // Without a direction at either end there is no arc to follow, so the vector moves in a straight
  // line.
  if (currentLength < kNormalizeEpsilon || targetLength < kNormalizeEpsilon) {
    return MoveTowards(current, target, maxMagnitudeDelta);
  }
  Vector3 from = current / currentLength;
  Vector3 to = target / targetLength;
  float angle = std::acos(Mathf::Clamp(Dot(from, to), -1.0f, 1.0f));
  if (angle <= maxRadiansDelta) return to * newLength;

  Vector3 axis = Cross(from, to);
  // Right is the helper unless from lies near the x axis, where that cross product would shrink
  // towards zero; Up then takes over.
  if (axis.SqrMagnitude() < 1e-12f) {
    // Opposite directions: any perpendicular axis is a shortest arc.
    axis = Cross(from, std::fabs(from.x) < 0.9f ? Right() : Up());
  }
  Quaternion turn = Quaternion::AngleAxis(maxRadiansDelta * Mathf::Rad2Deg, axis.Normalized());
  return (turn * from).Normalized() * newLength;
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  float sqr = planeNormal.SqrMagnitude();
  if (sqr < 1e-15f) return v;
  // Dividing by the squared length lets the normal have any length: (1, 2, 3) against (0, 2, 0)
  // gives (1, 0, 3).
  return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float sqr = v.SqrMagnitude();
  // A zero vector leaves here, before the division.
  if (sqr <= maxLength * maxLength) return v;
  return v / std::sqrt(sqr) * maxLength;
}

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
  t = Mathf::Clamp01(t);
  return a + (b - a) * t;
}

Color Color::Lerp(Color a, Color b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
