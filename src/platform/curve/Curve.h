#pragma once
// A keyframed float-to-float function: cubic Hermite between neighbouring keys, constant before the
// first key and after the last, constant for a single key, and 0 without keys.
#include <initializer_list>
#include <vector>

struct Keyframe {
  float Time = 0;
  float Value = 0;
  float InTangent = 0;
  float OutTangent = 0;
};

class Curve {
 public:
  Curve() = default;
  // Keys may come in any order; they are kept sorted by time.
  Curve(std::initializer_list<Keyframe> keys);
  explicit Curve(std::vector<Keyframe> keys);

  // Straight line from (t0, v0) to (t1, v1), flat outside.
  static Curve Linear(float t0, float v0, float t1, float v1);
  // Smooth step from (t0, v0) to (t1, v1) with flat tangents at both ends.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);
  static Curve Constant(float value) { return Curve({Keyframe{0, value, 0, 0}}); }

  float Evaluate(float t) const;
  const std::vector<Keyframe>& Keys() const { return _keys; }
  void AddKey(Keyframe key);
  bool Empty() const { return _keys.empty(); }

 private:
  void Sort();
  std::vector<Keyframe> _keys;
};
