// The game controller and the level keys: a skin granted with the reward is put on the ball, and
// what a key gave is announced when the next scene's level bar reaches it. What each reward value
// gives, and its one save with the reward, belong to the economy.
#include "collection/MapsManager.h"
#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "game/Gameplay.h"
#include "localisation/Localisation.h"
#include "services/Vibrations.h"

namespace {
constexpr int kUnlockPreset = 1;

void AnnounceSkin(uint8_t skin) {
  if (!Shop::Instance || !Unlock::Instance) return;
  Unlock::Instance->Show(Shop::Instance->GetSkinObject(skin), Localisation::Get("unlock.title.skin"),
                         Shop::Instance->UnlockDescription(skin), kUnlockPreset);
}
}  // namespace

void Gameplay::OnTriggerProgressionKey(const GrantedKey& key) {
  if (key.Skin != kNoItem && Shop::Instance) Shop::Instance->ShowGrantedSkin(key.Skin);
}

void Gameplay::OnTriggerProgressionKeyUI(const GrantedKey& key) {
  // The bar reached a level granted before the reload: it is shown, never paid again. A key that
  // found nothing left to give (every map unlocked, every skin owned) announces nothing.
  if (!_isInGameplay) Vibrations::Vibrate(VibrationMode::Small);
  if (key.Skin != kNoItem) AnnounceSkin(key.Skin);
  if (key.Map != kNoItem && MapsManager::Instance) MapsManager::Instance->ShowUnlock(key.Map);
}
