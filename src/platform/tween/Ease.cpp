/*
 * Maps progress from 0 to 1 onto an eased curve and converts curve kinds to and from their names.
 * Evaluate handles the ends, splits the kind into a family and a direction, and passes the
 * family's "in" member to the helper for that direction. The name table shares the enum's order,
 * so its indexes serve as kinds.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
constexpr float Pi = std::numbers::pi_v<float>;

// Each kind is written once as its "in" form; "out" and "in-out" are built from it.
float In(Ease family, float t) {
  switch (family) {
    case Ease::InQuad: return t * t;
    case Ease::InCubic: return t * t * t;
    case Ease::InQuart: return t * t * t * t;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::InSine: return 1 - std::cos(t * Pi / 2);
    // At 0 the formula would give 2^-10, about 0.001, instead of 0.
    case Ease::InExpo: return t <= 0 ? 0 : std::exp2(10 * t - 10);
    // The max keeps rounding from handing sqrt a negative number.
    case Ease::InCirc: return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
    case Ease::InBack: {
      constexpr float c1 = Easing::BackOvershoot;
      return (c1 + 1) * t * t * t - c1 * t * t;
    }
    case Ease::InElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * Pi / 3));
    }
    case Ease::InBounce: {
      // The bounce is naturally written as its "out" form.
      float u = 1 - t;
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      float out;
      // Four parabolas that meet at 1, since n1 equals d1 squared: at u = 1/d1 the first gives 1,
      // and the second gives 0.25 + 0.75.
      if (u < 1 / d1) {
        out = n1 * u * u;
      } else if (u < 2 / d1) {
        u -= 1.5f / d1;
        out = n1 * u * u + 0.75f;
      } else if (u < 2.5f / d1) {
        u -= 2.25f / d1;
        out = n1 * u * u + 0.9375f;
      } else {
        u -= 2.625f / d1;
        out = n1 * u * u + 0.984375f;
      }
      return 1 - out;
    }
    default: return t;
  }
}

// Turns the curve half a circle about its centre: OutQuad at 0.25 is 1 - 0.75² = 0.4375.
float Out(Ease family, float t) { return 1 - In(family, 1 - t); }

float InOut(Ease family, float t) {
  // Back and elastic keep the classic in-out shapes (a wider overshoot, a longer period) rather
  // than two halves of their "in" forms.
  if (family == Ease::InBack) {
    constexpr float c2 = Easing::BackOvershoot * 1.525f;
    float u = 2 * t;
    // Both halves give 0.5 at the middle, so the curve has no jump.
    return t < 0.5f ? u * u * ((c2 + 1) * u - c2) / 2 : ((u - 2) * (u - 2) * ((c2 + 1) * (u - 2) + c2) + 2) / 2;
  }
  if (family == Ease::InElastic) {
    constexpr float c5 = 2 * Pi / 4.5f;
    float wave = std::sin((20 * t - 11.125f) * c5);
    return t < 0.5f ? -(std::exp2(20 * t - 10) * wave) / 2 : std::exp2(-20 * t + 10) * wave / 2 + 1;
  }
  // InOutQuad gives 0.5² / 2 = 0.125 at 0.25 and 1 - 0.125 = 0.875 at 0.75.
  return t < 0.5f ? In(family, 2 * t) / 2 : 1 - In(family, 2 - 2 * t) / 2;
}

constexpr std::array<std::string_view, static_cast<size_t>(Ease::Count)> Names = {
    "Linear",
    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",
    "InQuart",   "OutQuart",   "InOutQuart",
    "InQuint",   "OutQuint",   "InOutQuint",
    "InSine",    "OutSine",    "InOutSine",
    "InExpo",    "OutExpo",    "InOutExpo",
    "InCirc",    "OutCirc",    "InOutCirc",
    "InBack",    "OutBack",    "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};
}  // namespace

namespace Easing {
float Evaluate(Ease kind, float t) {
  // Negated so that NaN yields 0 as well.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  if (kind == Ease::Linear || kind >= Ease::Count) return t;
  // Kinds come in threes after Linear: In, Out, InOut of one family.
  int index = static_cast<int>(kind) - 1;
  // Integer division finds the family's first kind: InOutCubic is 6, index 5, so 1 + 5 / 3 * 3 =
  // 4, InCubic, and 5 % 3 = 2 selects InOut.
  Ease family = static_cast<Ease>(1 + index / 3 * 3);
  switch (index % 3) {
    case 0: return In(family, t);
    case 1: return Out(family, t);
    default: return InOut(family, t);
  }
}

std::string_view Name(Ease kind) {
  size_t index = static_cast<size_t>(kind);
  // The fallback agrees with Evaluate, which treats kinds out of range as linear.
  return index < Names.size() ? Names[index] : std::string_view("Linear");
}

// Exact, case-sensitive match; an unknown name gives nullopt, not Linear.
std::optional<Ease> FromName(std::string_view name) {
  for (size_t i = 0; i < Names.size(); ++i) {
    if (Names[i] == name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}
}  // namespace Easing
