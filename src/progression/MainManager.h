#pragma once
// Carries the experience before and after the last reward, with the level keys it granted, across
// the scene reload (the hand-over), so the next scene's level bar can replay the gain and announce
// each key. Survives scene loads: the first instance stays, later copies remove themselves. The
// hand-over lives in memory only: a restart loses the animation, never the XP or what the keys
// gave (which are saved).
#include <cstdint>
#include <vector>

#include "economy/Economy.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MainManager : public Component<MainManager> {
 public:
  static Ref<MainManager> Instance;

  void SetXPOldNew(int32_t oldXP, int32_t newXP, std::vector<GrantedKey> keys = {});
  // Gives the stored hand-over (-1, -1 and no keys when there is none) and clears it: it is played once.
  void ConsumeXPOldNew(int32_t& oldXP, int32_t& newXP, std::vector<GrantedKey>& keys);
  bool HasHandOver() const { return _oldXP != -1 && _newXP != -1; }

  void Awake() override;

 private:
  int32_t _oldXP = -1;
  int32_t _newXP = -1;
  std::vector<GrantedKey> _keys;
};
