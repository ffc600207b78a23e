/*
 * Runs the two fades of the curtain image. Start's fade ends by deactivating the object, so
 * TriggerSceneReload activates it again before fading back; without an image it reloads at once.
 */
#include "game/SceneChange.h"

#include "game/Gameplay.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"

void SceneChange::Start() {
  _image = GetComponentInChildren<UiImage>(true);
  if (!_image) return;
  _rectTransform = _image->GetComponent<RectTransform>();
  _image->SetColor(Color::Black());
  // The callback holds a reference it can test, as the object may be gone when the fade ends.
  Ref<SceneObject> self = &GetSceneObject();
  Tween::Fade(*_image, 0, UITransitionDuration).SetEase(Ease::Linear).OnComplete([self] {
    if (self) self->SetActive(false);
  });
}

void SceneChange::TriggerSceneReload() {
  GetSceneObject().SetActive(true);
  if (!_image) {
    if (Gameplay::Instance) Gameplay::Instance->ReloadScene();
    return;
  }
  Tween::Fade(*_image, 1, UITransitionDuration).SetEase(Ease::Linear).OnComplete([] {
    if (Gameplay::Instance) Gameplay::Instance->ReloadScene();
  });
}
