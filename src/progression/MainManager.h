#pragma once
// Carries the experience before and after the last reward across the scene reload (the hand-over),
// so the next scene's level bar can replay the gain. Survives scene loads: the first instance stays,
// later copies remove themselves. The hand-over lives in memory only: a restart loses the
// animation, never the XP (which is saved).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MainManager : public Component<MainManager> {
 public:
  static Ref<MainManager> Instance;

  // Stores the hand-over, then lets the current scene's Progression call its key callback for
  // every level crossed (the rewards granted at the moment XP is paid).
  void SetXPOldNew(int32_t oldXP, int32_t newXP);
  // Gives the stored hand-over (-1, -1 when there is none) and clears it: it is played once.
  void ConsumeXPOldNew(int32_t& oldXP, int32_t& newXP);
  bool HasHandOver() const { return _oldXP != -1 && _newXP != -1; }

  void Awake() override;

 private:
  int32_t _oldXP = -1;
  int32_t _newXP = -1;
};
