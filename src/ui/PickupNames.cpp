/*
 * Pops up a pick-up kind's name on its first taking, holds it, then fades it out and deactivates
 * it. A newer name takes over the same pop-up at once, and a generation number keeps the older
 * name's callbacks from closing it.
 */
#include "ui/PickupNames.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"

Ref<PickupNames> PickupNames::Instance;

void PickupNames::Awake() { Instance = this; }

void PickupNames::Start() {
  // A name already showing when Start runs is left up.
  if (Popup && !_shown) Popup->GetSceneObject().SetActive(false);
}

bool PickupNames::OnTaken(BonusType type) {
  size_t kind = static_cast<size_t>(type);
  if (kind >= _named.size() || _named[kind]) return false;
  _named[kind] = true;
  if (!Popup) return false;
  _shown = true;
  // If a second kind is taken while the first still holds, the number goes from 1 to 2, and the
  // first timer, carrying 1, does nothing.
  int generation = ++_generation;
  if (Label) {
    Label->SetText(Names[kind]);
    Label->SetColor(NameColors[kind]);
  }
  if (Symbol) {
    Symbol->SpriteRef = Symbols[kind];
    Symbol->SetColor(NameColors[kind]);
  }
  SceneObject& popup = Popup->GetSceneObject();
  popup.SetActive(true);
  Transform& transform = Popup->GetTransform();
  Tween::Cancel(transform);
  transform.SetLocalScale({0.3f, 0.3f, 1});
  // Real time: the slow motion of the crash must not hold a name on the screen.
  Tween::Scale(transform, Vector3::One(), PopDuration).SetEase(Ease::OutBack).SetRealTime();
  CanvasGroup* group = popup.GetComponent<CanvasGroup>();
  if (!group) return true;
  Tween::Cancel(*group);
  // An interrupted fade leaves the group partly transparent.
  group->SetAlpha(1);
  Ref<PickupNames> self = this;
  Ref<CanvasGroup> fade = group;
  Timer::After(*this, PopDuration + HoldDuration, [self, fade, generation] {
    if (!self || !fade || self->_generation != generation) return;
    Tween::Fade(*fade, 0, self->FadeDuration).SetRealTime().OnComplete([self, generation] {
      if (!self || self->_generation != generation) return;
      self->_shown = false;
      if (self->Popup) self->Popup->GetSceneObject().SetActive(false);
    });
  }).SetRealTime();
  return true;
}
