#pragma once
// The persisted record: everything the player keeps between runs. Stored as class "Save" with its
// members in this order (see Serialization.h for the stream).
#include <cstdint>
#include <vector>

#include "save/AppSettings.h"

struct Save {
  // All experience earned so far.
  int32_t XP = 0;
  int32_t Money = 0;
  // Equipped skin id; 255: none.
  uint8_t CurrentSkin = 255;
  // Owned skin ids, in the order they were obtained.
  std::vector<uint8_t> Skins;
  // Map to play; 255: none chosen.
  uint8_t CurrentMap = 255;
  // Unlocked map ids in unlock order; the last one is the most recent unlock.
  std::vector<uint8_t> Maps;
  // Level of each upgrade, indexed by upgrade index.
  std::vector<uint8_t> Upgrades;
  AppSettings Settings;

  bool operator==(const Save&) const = default;
};
