#pragma once
// The level-up announcement under the level bar: "LEVEL N" and what that level's key gave (money,
// a skin, a map), popping in with a burst, held a moment and fading. Each level the bar reaches
// replaces the previous announcement. One per map scene, reached through Instance.
#include <string>

#include "economy/Economy.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CanvasGroup;
class RectTransform;
class Text;

class LevelUpBanner : public Component<LevelUpBanner> {
 public:
  static Ref<LevelUpBanner> Instance;

  // Carries a CanvasGroup; inactive while nothing is announced.
  Ref<RectTransform> Banner;
  Ref<Text> Title;
  Ref<Text> Gift;
  // The ring that bursts out behind the banner.
  Ref<RectTransform> Burst;
  float PopDuration = 0.35f;
  float HoldDuration = 1.4f;
  float FadeDuration = 0.3f;

  void Show(const GrantedKey& key);

  // "LEVEL N", N counted from 1 as the bar shows it.
  static std::string TitleText(const GrantedKey& key);
  // What the key gave: "+$amount", the localised new skin or new map, or nothing.
  static std::string GiftText(const GrantedKey& key);

  bool IsShown() const { return _shown; }

  void Awake() override;
  void Start() override;

 private:
  bool _shown = false;
  int _generation = 0;
};
