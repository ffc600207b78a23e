/*
 * Turns the level settings into two tables indexed by level, one of cumulative XP thresholds and
 * one of reward values, when a curve is built. The queries then only read them: GetLvl scans the
 * thresholds, and the progress ratio and the list of reached levels both build on its answer.
 */
#include "economy/LevelCurve.h"

#include <algorithm>

#include "platform/math/Mathf.h"

namespace {
bool Matches(const LevelReward& reward, int32_t level) {
  if (!reward.IsPattern) return level == reward.Position;
  // A period of 0 has no multiples: such a pattern never matches.
  return reward.Position != 0 && level % reward.Position == 0;
}

std::vector<int32_t> ComputeRewards(const LevelSettings& settings) {
  std::vector<LevelReward> ordered = settings.Rewards;
  std::stable_sort(ordered.begin(), ordered.end(), [](const LevelReward& a, const LevelReward& b) { return a.Priority < b.Priority; });
  std::vector<int32_t> rewards(static_cast<size_t>(std::max(settings.MaxLvl, 0)), settings.InvalidValue);
  // The first match in priority order wins: a pattern of period 5 with priority 0 beats a single
  // reward at level 10 with priority 1.
  for (int32_t level = 0; level < settings.MaxLvl; ++level) {
    auto match = std::find_if(ordered.begin(), ordered.end(), [level](const LevelReward& r) { return Matches(r, level); });
    if (match != ordered.end()) rewards[static_cast<size_t>(level)] = match->Value;
  }
  return rewards;
}

// Entry L is the total XP at which level L ends. With MaxLvl 4, values from 100 to 300 and a curve
// equal to its input, the levels cost 100, 150, 200 and 250, giving 100, 250, 450 and 700.
std::vector<int32_t> ComputeThresholds(const LevelSettings& settings) {
  std::vector<int32_t> thresholds(static_cast<size_t>(std::max(settings.MaxLvl, 0)), 0);
  int32_t total = 0;
  for (int32_t level = 0; level < settings.MaxLvl; ++level) {
    float t = static_cast<float>(level) / static_cast<float>(settings.MaxLvl);
    float c = Mathf::Clamp01(settings.XpPerLvlCurve.Evaluate(t));
    float xp = static_cast<float>(settings.XpPerLvlMinValue) +
               (static_cast<float>(settings.XpPerLvlMaxValue) - static_cast<float>(settings.XpPerLvlMinValue)) * c;
    total += static_cast<int32_t>(xp);
    thresholds[static_cast<size_t>(level)] = total;
  }
  return thresholds;
}
}  // namespace

LevelCurve::LevelCurve(const LevelSettings& settings)
    : _maxLvl(std::max(settings.MaxLvl, 0)),
      _invalidValue(settings.InvalidValue),
      _lvls(ComputeThresholds(settings)),
      _rewards(ComputeRewards(settings)) {}

int32_t LevelCurve::GetLvl(int32_t xp) const {
  // Takes the first threshold strictly above the XP: with thresholds 100, 250 and 450, an XP of
  // 250 is level 2.
  for (int32_t level = 0; level < _maxLvl; ++level) {
    if (xp < _lvls[static_cast<size_t>(level)]) return level;
  }
  return _maxLvl;
}

float LevelCurve::GetLvlRatio(int32_t xp) const {
  int32_t level = GetLvl(xp);
  if (level >= _maxLvl - 1) return 0.0f;
  int32_t start = level == 0 ? 0 : _lvls[static_cast<size_t>(level - 1)];
  int32_t span = _lvls[static_cast<size_t>(level)] - start;
  // A level worth no XP cannot be partly filled (and must not divide by zero).
  if (span <= 0) return 0.0f;
  return static_cast<float>(xp - start) / static_cast<float>(span);
}

std::vector<int32_t> LevelCurve::LevelsReached(int32_t fromXp, int32_t toXp) const {
  std::vector<int32_t> reached;
  int32_t to = GetLvl(toXp);
  // Stops below MaxLvl, so each level returned is a valid index for GetReward. Equal or falling XP
  // gives an empty list.
  for (int32_t level = GetLvl(fromXp); level < to && level + 1 < _maxLvl; ++level) reached.push_back(level + 1);
  return reached;
}
