#pragma once
// The experience levels: the cumulative XP threshold and the reward value of every level index,
// computed once from the level settings. Level index 0 is a player with no XP; the reward of index L
// is granted on reaching L, so index 0's is never granted. An XP at or past the last threshold gives
// level index MaxLvl, which has no reward.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/curve/Curve.h"

struct LevelReward {
  // Lower values are tried first when several rewards match a level; ties keep list order.
  int32_t Priority = 0;
  // The level index it applies to, or the period of the pattern.
  int32_t Position = 0;
  // Applies to every level index divisible by Position (0 included) instead of Position alone.
  bool IsPattern = false;
  int32_t Value = 0;
};

struct LevelSettings {
  int32_t MaxLvl = 0;
  int32_t XpPerLvlMinValue = 0;
  int32_t XpPerLvlMaxValue = 0;
  // Shapes the XP per level; sampled at level index / MaxLvl (never at 1).
  Curve XpPerLvlCurve;
  std::vector<LevelReward> Rewards;
  // Reward value stored for a level without a reward.
  int32_t InvalidValue = 0;
};

class LevelCurve {
 public:
  LevelCurve() = default;
  explicit LevelCurve(const LevelSettings& settings);

  int32_t MaxLvl() const { return _maxLvl; }
  // Level index for a total XP: 0 ... MaxLvl. A threshold itself belongs to the next level.
  int32_t GetLvl(int32_t xp) const;
  // Progress within the current level in [0, 1); 0 in the last level index and beyond.
  float GetLvlRatio(int32_t xp) const;
  // Reward value of level index `lvl`, 0 <= lvl < MaxLvl.
  int32_t GetReward(int32_t lvl) const { return _rewards.at(static_cast<size_t>(lvl)); }
  // The levels reached when the XP goes from fromXp to toXp, in order; crossing the last threshold
  // reaches no level of the table.
  std::vector<int32_t> LevelsReached(int32_t fromXp, int32_t toXp) const;

  const std::vector<int32_t>& Thresholds() const { return _lvls; }
  const std::vector<int32_t>& Rewards() const { return _rewards; }
  int32_t InvalidValue() const { return _invalidValue; }

 private:
  int32_t _maxLvl = 0;
  int32_t _invalidValue = 0;
  std::vector<int32_t> _lvls;
  std::vector<int32_t> _rewards;
};
