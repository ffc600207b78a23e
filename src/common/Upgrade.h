#pragma once
// The five upgrades, in the order of the save record's upgrade levels, the upgrades' data file and
// the panel's buttons.
#include <cstdint>

enum class Upgrade : int32_t { TrafficSpeed = 0, BlastSize = 1, BonusCount = 2, VehicleMix = 3, RewardFactor = 4, Count = 5 };

// The position of an upgrade in those lists.
constexpr int UpgradeIndex(Upgrade upgrade) { return static_cast<int>(upgrade); }
