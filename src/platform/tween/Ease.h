#pragma once
// Easing kinds: functions from normalised time t in [0, 1] to progress, each with f(0) = 0 and
// f(1) = 1. Back and elastic overshoot in between (back by the classic 1.70158), bounce stays in [0, 1].
#include <optional>
#include <string_view>

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Count
};

namespace Easing {
constexpr float BackOvershoot = 1.70158f;

// Progress at t; t is clamped to [0, 1].
float Evaluate(Ease kind, float t);
// The kind's name as written in scene settings: "Linear", "InQuad", "OutBack", "InOutSine", ...
std::string_view Name(Ease kind);
std::optional<Ease> FromName(std::string_view name);
}  // namespace Easing
