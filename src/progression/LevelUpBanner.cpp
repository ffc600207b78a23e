/*
 * Announces one reached level: Show writes the texts, restarts pop and burst from their starting
 * values, then arms a timer that fades the banner and switches it off. Each call takes a new
 * generation number, which the delayed steps compare with the current one, so an older call cannot
 * end a newer announcement.
 */
#include "progression/LevelUpBanner.h"

#include <fmt/format.h>

#include "common/MoneyText.h"
#include "localisation/Localisation.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"

Ref<LevelUpBanner> LevelUpBanner::Instance;

void LevelUpBanner::Awake() { Instance = this; }

void LevelUpBanner::Start() {
  // A Show that ran before Start has set _shown, and its banner must stay up.
  if (Banner && !_shown) Banner->GetSceneObject().SetActive(false);
}

std::string LevelUpBanner::TitleText(const GrantedKey& key) {
  // Key levels count from 0: a key with Level 4 is announced as 5.
  return fmt::format(fmt::runtime(Localisation::Get("levelup.title")), key.Level + 1);
}

// Money goes before a skin and a skin before a map; an empty result makes Show hide the gift line.
std::string LevelUpBanner::GiftText(const GrantedKey& key) {
  if (key.Value == LevelKeyValue::Money && key.Money > 0) return fmt::format("+{}", MoneyText(key.Money));
  if (key.Skin != kNoItem) return Localisation::Get("levelup.skin");
  if (key.Map != kNoItem) return Localisation::Get("levelup.map");
  return "";
}

void LevelUpBanner::Show(const GrantedKey& key) {
  if (!Banner) return;
  _shown = true;
  int generation = ++_generation;
  if (Title) Title->SetText(TitleText(key));
  std::string gift = GiftText(key);
  if (Gift) {
    Gift->SetText(gift);
    Gift->GetSceneObject().SetActive(!gift.empty());
  }
  SceneObject& banner = Banner->GetSceneObject();
  banner.SetActive(true);
  Transform& transform = Banner->GetTransform();
  Tween::Cancel(transform);
  transform.SetLocalScale({0.2f, 0.2f, 1});
  Tween::Scale(transform, Vector3::One(), PopDuration).SetEase(Ease::OutBack);
  CanvasGroup* group = banner.GetComponent<CanvasGroup>();
  if (group) {
    // A fade left from the previous announcement would keep lowering the alpha set here.
    Tween::Cancel(*group);
    group->SetAlpha(1);
  }
  if (Burst) {
    Transform& ring = Burst->GetTransform();
    Tween::Cancel(ring);
    ring.SetLocalScale({0.4f, 0.4f, 1});
    Tween::Scale(ring, {2.2f, 2.2f, 1}, PopDuration * 2).SetEase(Ease::OutCubic);
    if (UiImage* image = Burst->GetComponent<UiImage>()) {
      Color c = image->GetColor();
      image->SetColor({c.r, c.g, c.b, 1});
      Ref<UiImage> handle = image;
      Tween::Value(Burst->GetSceneObject(), 1, 0, PopDuration * 2, [handle](float a) {
        if (handle) {
          Color now = handle->GetColor();
          handle->SetColor({now.r, now.g, now.b, a});
        }
      });
    }
  }
  if (!group) return;
  // Only the latest announcement fades the banner out.
  Ref<LevelUpBanner> self = this;
  Ref<CanvasGroup> fade = group;
  // With the default durations the fade starts after 0.35 + 1.4 = 1.75 s and the banner goes off
  // at about 2.05 s.
  Timer::After(*this, PopDuration + HoldDuration, [self, fade, generation] {
    if (!self || !fade || self->_generation != generation) return;
    Tween::Fade(*fade, 0, self->FadeDuration).OnComplete([self, generation] {
      if (!self || self->_generation != generation) return;
      self->_shown = false;
      if (self->Banner) self->Banner->GetSceneObject().SetActive(false);
    });
  });
}
