// The game controller and the level keys: a skin granted with the reward is put on the ball, and
// what a key gave is announced when the next scene's level bar reaches it. What each reward value
// gives, and its one save with the reward, belong to the economy.
#include "collection/MapsManager.h"
#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "game/Gameplay.h"
#include "localisation/Localisation.h"
#include "save/SaveManager.h"
#include "services/Vibrations.h"

namespace {
constexpr int kUnlockPreset = 1;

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
}  // namespace

void Gameplay::OnTriggerProgressionKey(const GrantedKey& key) {
  if (key.Skin != kNoItem && Shop::Instance) Shop::Instance->ShowGrantedSkin(key.Skin);
}

void Gameplay::OnTriggerProgressionKeyUI(const GrantedKey& key) {
  // The bar reached a level granted before the reload: it is shown, never paid again.
  if (!_isInGameplay) Vibrations::Vibrate(VibrationMode::Small);
  if (key.Value == LevelKeyValue::Skin) ShowLastUnlockedSkin();
  if (key.Value == LevelKeyValue::Map) ShowLastUnlockedMap();
}
