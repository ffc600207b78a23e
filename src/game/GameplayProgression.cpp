// The game controller's two level-key handlers: what each reward value of the level table does.
//   1: a map — unlocked when its XP is granted, announced when the bar reaches it;
//   2: a random missing skin — unlocked and equipped when its XP is granted, shown when the bar
//      reaches it;
//   3: money, 1000 × the level of the saved XP (the level after the whole gain) — paid when its XP
//      is granted, shown when the bar reaches it;
//   any other value (the look of a level without reward): nothing.
// Every grant happens before the reward's one save, so a stop between the reward and the next
// scene's bar animation loses nothing; the animation only shows what was granted.
#include <cstdint>

#include "common/Saturating.h"
#include "game/Gameplay.h"
#include "collection/MapsManager.h"
#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "localisation/Localisation.h"
#include "progression/Progression.h"
#include "save/SaveManager.h"
#include "services/Vibrations.h"

namespace {
constexpr int kUnlockPreset = 1;
constexpr int32_t kMapReward = 1;
constexpr int32_t kSkinReward = 2;
constexpr int32_t kMoneyReward = 3;
constexpr int32_t kMoneyPerLevel = 1000;

// The skin a level key unlocked is the last one the record gained.
void ShowLastUnlockedSkin() {
  SaveManager* save = SaveManager::Instance.Get();
  if (!save || save->Record().Skins.empty() || !Shop::Instance || !Unlock::Instance) return;
  const SceneObject* skin = Shop::Instance->GetSkinObject(save->Record().Skins.back());
  Unlock::Instance->Show(skin, Localisation::Get("unlock.title.skin"), Localisation::Get("unlock.desc.skin"), kUnlockPreset);
}

// Likewise the map a level key unlocked is the last one the record gained.
void ShowLastUnlockedMap() {
  SaveManager* save = SaveManager::Instance.Get();
  if (!save || !MapsManager::Instance) return;
  uint8_t map = save->GetLastUnlockedMap();
  if (map != 255) MapsManager::Instance->ShowUnlock(map);
}

// Changes the live record only: the reward that crossed the level saves once for all its keys.
void GrantMoneyKey() {
  SaveManager* save = SaveManager::Instance.Get();
  if (!save || !Progression::Instance) return;
  int64_t amount = static_cast<int64_t>(Progression::Instance->GetLvl(save->XP())) * kMoneyPerLevel;
  save->SetMoney(SaturatingAdd(save->Money(), amount));
}
}  // namespace

void Gameplay::OnTriggerProgressionKey(int32_t value) {
  switch (value) {
    case kMapReward:
      if (MapsManager::Instance) MapsManager::Instance->UnlockNextMap();
      break;
    case kSkinReward:
      // Saved with the reward, so a stop before the bar animation loses nothing.
      if (Shop::Instance) Shop::Instance->UnlockRandomSkin(false, true, false);
      break;
    case kMoneyReward:
      GrantMoneyKey();
      break;
    default:
      break;
  }
}

void Gameplay::OnTriggerProgressionKeyUI(int32_t value) {
  // The bar reached a level granted before the reload: it is shown, never paid again.
  if (!_isInGameplay) Vibrations::Vibrate(VibrationMode::Small);
  if (value == kSkinReward) ShowLastUnlockedSkin();
  if (value == kMapReward) ShowLastUnlockedMap();
}
