/*
 * Holds one pair of XP values for the next scene, and storing a pair also pays out the level
 * rewards at once.
 */
#include "progression/MainManager.h"

#include "platform/core/SurvivingInstance.h"
#include "progression/Progression.h"

Ref<MainManager> MainManager::Instance;

void MainManager::Awake() { AdoptSurvivingInstance(*this, Instance); }

void MainManager::SetXPOldNew(int32_t oldXP, int32_t newXP) {
  _oldXP = oldXP;
  _newXP = newXP;
  // The pair is stored first, so a reward callback already sees the new hand-over.
  if (Progression::Instance) Progression::Instance->ProcessProgressionKeys(oldXP, newXP);
}

void MainManager::ConsumeXPOldNew(int32_t& oldXP, int32_t& newXP) {
  oldXP = _oldXP;
  newXP = _newXP;
  _oldXP = -1;
  _newXP = -1;
}
