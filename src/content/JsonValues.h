#pragma once
// Reading the engine's value types out of the JSON content files in assets/.
//   vectors: [x, y] or [x, y, z]; colours: "#RRGGBB" or "#RRGGBBAA";
//   curves: {"linear": [[t, v], ...]} (straight segments) or {"smooth": [[t, v], ...]} (flat tangents at
//   every key), or [[t, v, inTangent, outTangent], ...]; easing kinds by name ("OutBack").
// A malformed value throws std::runtime_error naming what was expected: content errors show at once.
#include <nlohmann/json.hpp>

#include "platform/curve/Curve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/tween/Ease.h"

namespace JsonValues {
Vector2 ToVector2(const nlohmann::json& value);
Vector3 ToVector3(const nlohmann::json& value);
Color ToColor(const nlohmann::json& value);
Curve ToCurve(const nlohmann::json& value);
Ease ToEase(const nlohmann::json& value);

// `object[key]` read by the matching function, or `fallback` when the key is absent.
template <class T, class Read>
T Get(const nlohmann::json& object, const char* key, T fallback, Read read) {
  auto it = object.find(key);
  return it == object.end() ? fallback : read(*it);
}
}  // namespace JsonValues
