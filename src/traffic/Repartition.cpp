/*
 * Samples every row's curve at t, turns the result into a whole count and appends that many copies
 * of the row's value. The debug table calls the same function, so it prints the very lists that
 * callers get.
 */
#include "traffic/Repartition.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"

namespace {
// A fixed table rather than repeated additions, so the printed t values are exactly 0.1, 0.2, ...
constexpr float kTableSteps[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
}  // namespace

std::vector<int32_t> Repartition::GetRepartition(float t) const {
  std::vector<int32_t> result;
  for (const ValueDesc& desc : Descs) {
    // The clamp keeps the count between the row's two ends even where the curve overshoots.
    float c = Mathf::Clamp01(desc.Curve.Evaluate(t));
    float v = desc.MinMax.x + (desc.MinMax.y - desc.MinMax.x) * c;
    // With MinMax (1, 4) and a curve value of 0.5, v is 2.5: two copies, or three with RoundUp.
    float n = RoundUp ? std::ceil(v) : std::trunc(v);
    for (int i = 0; i < static_cast<int>(n); ++i) result.push_back(desc.Value);
  }
  return result;
}

std::vector<std::string> Repartition::DebugTable() const {
  std::vector<std::string> lines;
  lines.push_back("=== " + GetSceneObject().Name + " ===");
  for (float t : kTableSteps) {
    std::string line = fmt::format("{}  ", t);
    for (int32_t value : GetRepartition(t)) line += fmt::format("{};", value);
    lines.push_back(std::move(line));
  }
  lines.push_back(std::string(31, '='));
  return lines;
}

void Repartition::Start() {
  if (!Log) return;
  for (const std::string& line : DebugTable()) Log::Info(line);
}
