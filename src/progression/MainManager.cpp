/*
 * Holds one XP gain and its keys until the next reader takes them.
 */
#include "progression/MainManager.h"

#include "platform/core/SurvivingInstance.h"

Ref<MainManager> MainManager::Instance;

void MainManager::Awake() { AdoptSurvivingInstance(*this, Instance); }

void MainManager::SetXPOldNew(int32_t oldXP, int32_t newXP, std::vector<GrantedKey> keys) {
  _oldXP = oldXP;
  _newXP = newXP;
  _keys = std::move(keys);
}

void MainManager::ConsumeXPOldNew(int32_t& oldXP, int32_t& newXP, std::vector<GrantedKey>& keys) {
  oldXP = _oldXP;
  newXP = _newXP;
  keys = std::move(_keys);
  _oldXP = -1;
  _newXP = -1;
  // A moved-from vector has no promised contents, so it is emptied explicitly.
  _keys.clear();
}
