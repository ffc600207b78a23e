#pragma once
// Experience levels and level rewards of a map scene: the cumulative XP thresholds and the reward
// value of every level index, computed once when the component is created.
// Level index 0 is a player with no XP; the number shown is the index + 1. The reward of index L is
// granted on reaching L, so index 0's is never granted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/curve/Curve.h"
#include "platform/math/Color.h"

class Progression : public Component<Progression> {
 public:
  struct RewardDesc {
    // Lower values are tried first when several descriptions match a level; ties keep list order.
    int32_t Priority = 0;
    // The level index it applies to, or the period of the pattern.
    int32_t Position = 0;
    // Applies to every level index divisible by Position (0 included) instead of Position alone.
    bool IsPattern = false;
    int32_t Value = 0;
    // Look of the level key for this value: a picture (by sprite name) or, without one, a text.
    std::string UISprite;
    std::string UIString;
    Color UIColor = Color::White();
  };

  static Ref<Progression> Instance;

  int32_t MaxLvl = 0;
  int32_t XpPerLvlMinValue = 0;
  int32_t XpPerLvlMaxValue = 0;
  // Shapes the XP per level; sampled at level index / MaxLvl (never at 1).
  Curve XpPerLvlCurve;
  std::vector<RewardDesc> RewardDescs;
  // Reward value stored for a level without a reward.
  int32_t InvalidValue = 0;
  bool DebugValues = false;
  bool DebugLvls = false;

  // Level index for a total XP: 0 ... MaxLvl. A threshold itself belongs to the next level.
  int32_t GetLvl(int32_t xp) const;
  // Progress within the current level in [0, 1); 0 in the last level index and beyond.
  float GetLvlRatio(int32_t xp) const;
  // Reward value of level index `lvl`, 0 <= lvl < MaxLvl.
  int32_t GetReward(int32_t lvl) const { return _rewards.at(static_cast<size_t>(lvl)); }
  // The first description with that value, in list order (not priority order).
  const RewardDesc* GetRewardDesc(int32_t value) const;

  const std::vector<int32_t>& Thresholds() const { return _lvls; }
  const std::vector<int32_t>& Rewards() const { return _rewards; }

  void Awake() override;

 private:
  void ComputeRewards();
  void ComputeLvls();
  void PrintRewards() const;
  void PrintLvls() const;

  std::vector<int32_t> _lvls;
  std::vector<int32_t> _rewards;
};
