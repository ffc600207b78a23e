/*
 * Turns JSON values into vectors, colours, curves and easing kinds. Each reader checks the shape
 * of its value before using it, and all of them report a mismatch through Fail, which throws; the
 * vector readers also serve the curve keys.
 */
#include "content/JsonValues.h"

#include <stdexcept>
#include <string>

namespace {
// Marked noreturn, so a reader such as ToCurve can end in a call to it without returning a value.
[[noreturn]] void Fail(const std::string& expected, const nlohmann::json& value) {
  throw std::runtime_error("content: expected " + expected + ", got " + value.dump());
}

float Number(const nlohmann::json& value) {
  if (!value.is_number()) Fail("a number", value);
  return value.get<float>();
}

// Gives -1 for any other character, which the caller has to test before combining digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

namespace JsonValues {
Vector2 ToVector2(const nlohmann::json& value) {
  if (!value.is_array() || value.size() != 2) Fail("[x, y]", value);
  return {Number(value[0]), Number(value[1])};
}

Vector3 ToVector3(const nlohmann::json& value) {
  if (!value.is_array() || value.size() != 3) Fail("[x, y, z]", value);
  return {Number(value[0]), Number(value[1]), Number(value[2])};
}

Color ToColor(const nlohmann::json& value) {
  if (!value.is_string()) Fail("a colour \"#RRGGBB\"", value);
  std::string text = value.get<std::string>();
  if (text.size() != 7 && text.size() != 9) Fail("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", value);
  if (text[0] != '#') Fail("a colour starting with #", value);
  // Alpha stays at 1 when the text has only six digits.
  float channels[4] = {1, 1, 1, 1};
  // Takes two digits at a time, starting after the #. In "#FF8000" the second pair is 8 * 16 + 0 =
  // 128, and 128 / 255 gives a green of about 0.5.
  for (size_t i = 1, channel = 0; i + 1 < text.size(); i += 2, ++channel) {
    int high = HexDigit(text[i]);
    int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) Fail("hexadecimal digits in a colour", value);
    channels[channel] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

Curve ToCurve(const nlohmann::json& value) {
  auto points = [&](const nlohmann::json& list) {
    // Reports the whole curve, not just the list, so the message shows where the bad part belongs.
    if (!list.is_array() || list.empty()) Fail("a list of [t, v] keys", value);
    std::vector<Vector2> result;
    for (const auto& key : list) result.push_back(ToVector2(key));
    return result;
  };
  if (value.is_object() && value.contains("linear")) {
    std::vector<Vector2> keys = points(value["linear"]);
    std::vector<Keyframe> frames;
    for (size_t i = 0; i < keys.size(); ++i) {
      // Each tangent is the slope of the segment on that side. For the keys [0, 0], [2, 1], [3, 4]
      // the middle one gets 0.5 in and 3 out; the outer sides of the first and last key get 0.
      float in = i == 0 ? 0 : (keys[i].y - keys[i - 1].y) / (keys[i].x - keys[i - 1].x);
      float out = i + 1 == keys.size() ? 0 : (keys[i + 1].y - keys[i].y) / (keys[i + 1].x - keys[i].x);
      frames.push_back({keys[i].x, keys[i].y, in, out});
    }
    return Curve(std::move(frames));
  }
  if (value.is_object() && value.contains("smooth")) {
    std::vector<Keyframe> frames;
    for (Vector2 key : points(value["smooth"])) frames.push_back({key.x, key.y, 0, 0});
    return Curve(std::move(frames));
  }
  if (value.is_array()) {
    std::vector<Keyframe> frames;
    for (const auto& key : value) {
      if (!key.is_array() || key.size() != 4) Fail("[t, v, inTangent, outTangent]", key);
      frames.push_back({Number(key[0]), Number(key[1]), Number(key[2]), Number(key[3])});
    }
    return Curve(std::move(frames));
  }
  Fail("a curve", value);
}

Ease ToEase(const nlohmann::json& value) {
  if (!value.is_string()) Fail("an easing name", value);
  auto ease = Easing::FromName(value.get<std::string>());
  if (!ease) Fail("a known easing name", value);
  return *ease;
}
}  // namespace JsonValues
