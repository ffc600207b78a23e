/*
 * Start launches separate tweens on one object, and the end of the fade is what destroys it.
 */
#include "scoring/UIPointsAnim.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

void UIPointsAnim::Start() {
  if (Camera* camera = Camera::Main()) {
    GetTransform().SetRotation(Quaternion::LookRotation(camera->GetTransform().Forward()));
  }
  if (PopInDuration > 0) {
    Transform& t = GetTransform();
    Vector3 full = t.LocalScale();
    // The full scale is read before the shrink because it is the tween's target: from 1 with
    // PopInScale 0.5, it grows from 0.5 back to 1.
    t.SetLocalScale(full * PopInScale);
    Tween::Scale(t, full, PopInDuration).SetEase(Ease::OutBack);
  }
  if (auto* rect = GetComponent<RectTransform>()) {
    Tween::AnchoredMove(*rect, rect->AnchoredPosition3D() + PositionOffset, AnimDuration).SetEase(Ease::Linear);
  }
  SceneObject* self = &GetSceneObject();
  Text* text = GetComponent<Text>();
  // With no text there is no fade whose end would remove the object.
  if (!text) {
    GetEngine().Destroy(self);
    return;
  }
  Engine* engine = &GetEngine();
  Ref<SceneObject> handle = self;
  Tween::Fade(*text, 0, AnimDuration).SetEase(Ease::Linear).OnComplete([engine, handle] {
    if (handle) engine->Destroy(handle.Get());
  });
}
