#include "progression/Progression.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/math/Mathf.h"

Ref<Progression> Progression::Instance;

namespace {
bool Matches(const Progression::RewardDesc& desc, int32_t level) {
  if (!desc.IsPattern) return level == desc.Position;
  // A period of 0 has no multiples: such a pattern never matches.
  return desc.Position != 0 && level % desc.Position == 0;
}
}  // namespace

void Progression::Awake() {
  Instance = this;
  ComputeRewards();
  ComputeLvls();
  if (DebugValues) PrintRewards();
  if (DebugLvls) PrintLvls();
}

void Progression::ComputeRewards() {
  std::vector<RewardDesc> ordered = RewardDescs;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const RewardDesc& a, const RewardDesc& b) { return a.Priority < b.Priority; });
  _rewards.assign(static_cast<size_t>(std::max(MaxLvl, 0)), InvalidValue);
  for (int32_t level = 0; level < MaxLvl; ++level) {
    auto match = std::find_if(ordered.begin(), ordered.end(), [level](const RewardDesc& d) { return Matches(d, level); });
    if (match != ordered.end()) _rewards[static_cast<size_t>(level)] = match->Value;
  }
}

void Progression::ComputeLvls() {
  _lvls.assign(static_cast<size_t>(std::max(MaxLvl, 0)), 0);
  int32_t total = 0;
  for (int32_t level = 0; level < MaxLvl; ++level) {
    float t = static_cast<float>(level) / static_cast<float>(MaxLvl);
    float c = Mathf::Clamp01(XpPerLvlCurve.Evaluate(t));
    float xp = static_cast<float>(XpPerLvlMinValue) +
               (static_cast<float>(XpPerLvlMaxValue) - static_cast<float>(XpPerLvlMinValue)) * c;
    total += static_cast<int32_t>(xp);
    _lvls[static_cast<size_t>(level)] = total;
  }
}

int32_t Progression::GetLvl(int32_t xp) const {
  for (int32_t level = 0; level < MaxLvl; ++level) {
    if (xp < _lvls[static_cast<size_t>(level)]) return level;
  }
  return MaxLvl;
}

float Progression::GetLvlRatio(int32_t xp) const {
  int32_t level = GetLvl(xp);
  if (level >= MaxLvl - 1) return 0.0f;
  int32_t start = level == 0 ? 0 : _lvls[static_cast<size_t>(level - 1)];
  int32_t span = _lvls[static_cast<size_t>(level)] - start;
  // A level worth no XP cannot be partly filled (and must not divide by zero).
  if (span <= 0) return 0.0f;
  return static_cast<float>(xp - start) / static_cast<float>(span);
}

const Progression::RewardDesc* Progression::GetRewardDesc(int32_t value) const {
  for (const RewardDesc& desc : RewardDescs) {
    if (desc.Value == value) return &desc;
  }
  return nullptr;
}

void Progression::PrintRewards() const {
  for (int32_t level = 0; level < MaxLvl; ++level) {
    int32_t value = _rewards[static_cast<size_t>(level)];
    if (value != InvalidValue) Log::Info("lvl={0} value={1}", level, value);
  }
}

void Progression::PrintLvls() const {
  for (int32_t level = 0; level < MaxLvl; ++level) {
    int32_t total = _lvls[static_cast<size_t>(level)];
    int32_t previous = level == 0 ? 0 : _lvls[static_cast<size_t>(level - 1)];
    Log::Info("lvl={0} xp={1} totalXp={2}", level, total - previous, total);
  }
}
