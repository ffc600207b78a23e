// The game controller's two level-key handlers: what each reward value of the level table does.
//   1: a map — unlocked when its XP is granted, announced when the bar reaches it;
//   2: a random missing skin, unlocked when the bar reaches it (equipped and shown in the menu);
//   3: money, 1000 × the level of the saved XP (the level after the whole gain);
//   any other value (the look of a level without reward): nothing.
#include <algorithm>
#include <cstdint>

#include "game/Gameplay.h"
#include "progression/Progression.h"
#include "save/SaveManager.h"
#include "services/Vibrations.h"

namespace {
constexpr int32_t kMapReward = 1;
constexpr int32_t kSkinReward = 2;
constexpr int32_t kMoneyReward = 3;
constexpr int32_t kMoneyPerLevel = 1000;
}  // namespace

void Gameplay::OnTriggerProgressionKey(int32_t value) {
  // Value 1 will unlock (and save) the next locked map once the maps manager exists; no other value
  // acts at the moment XP is granted.
  (void)value;
}

void Gameplay::OnTriggerProgressionKeyUI(int32_t value) {
  if (!_isInGameplay) Vibrations::Vibrate(VibrationMode::Small);
  switch (value) {
    case kMapReward:
      // Announcing the map unlocked last waits for the maps manager and its unlock pop-up.
      break;
    case kSkinReward:
      // Unlocking a random skin waits for the skin shop.
      break;
    case kMoneyReward: {
      SaveManager* save = SaveManager::Instance.Get();
      if (!save || !Progression::Instance) break;
      int64_t money = static_cast<int64_t>(save->Money()) +
                      static_cast<int64_t>(Progression::Instance->GetLvl(save->XP())) * kMoneyPerLevel;
      save->SetMoney(static_cast<int32_t>(std::min<int64_t>(money, INT32_MAX)));
      save->Save();
      break;
    }
    default:
      break;
  }
}
