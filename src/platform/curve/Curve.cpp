/*
 * Keeps the keys in time order after construction and every insertion, which lets Evaluate find a
 * segment by binary search and blend its two keys with Hermite weights.
 */
#include "platform/curve/Curve.h"

#include <algorithm>

Curve::Curve(std::initializer_list<Keyframe> keys) : _keys(keys) { Sort(); }

Curve::Curve(std::vector<Keyframe> keys) : _keys(std::move(keys)) { Sort(); }

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
  return Curve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

void Curve::AddKey(Keyframe key) {
  _keys.push_back(key);
  Sort();
}

void Curve::Sort() {
  // Stability lets two keys at the same time form a step: the one added first ends the segment
  // before it, the other starts the segment after.
  std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

float Curve::Evaluate(float t) const {
  if (_keys.empty()) return 0.0f;
  if (t <= _keys.front().Time) return _keys.front().Value;
  if (t >= _keys.back().Time) return _keys.back().Value;

  auto next = std::upper_bound(_keys.begin(), _keys.end(), t,
                               [](float time, const Keyframe& key) { return time < key.Time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  float span = b.Time - a.Time;
  if (span <= 0.0f) return b.Value;

  float s = (t - a.Time) / span;
  float s2 = s * s;
  float s3 = s2 * s;
  // Halfway, at s = 0.5, h00 and h01 are 0.5, h10 is 0.125 and h11 is -0.125, so flat tangents
  // give the mean of both values.
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so they scale with the segment's length.
  return h00 * a.Value + h10 * span * a.OutTangent + h01 * b.Value + h11 * span * b.InTangent;
}
