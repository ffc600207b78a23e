/*
 * Decides from a static flag whether the logo appears, then runs its pieces through tweens. Awake
 * either shows the logo or switches the pieces off, and the end of a piece's pop-in starts its
 * bob. While _shown is set, Update turns a press into HideLogo, which runs the bound calls, then
 * shrinks the pieces and deactivates them.
 */
#include "ui/UILogo.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"

void UILogo::Awake() {
  if (s_firstTime) {
    s_firstTime = false;
    ShowLogo();
    return;
  }
  for (const Ref<UiImage>& piece : ImageRefs) {
    if (piece) piece->GetSceneObject().SetActive(false);
  }
}

void UILogo::ShowLogo() {
  _shown = true;
  Ref<UILogo> self = this;
  for (size_t i = 0; i < ImageRefs.size(); ++i) {
    Ref<UiImage> piece = ImageRefs[i];
    // A missing piece is skipped but keeps its time slot: piece 2 starts at 0.3 + 0.1 * 2 = 0.5 s
    // whether or not piece 1 exists.
    if (!piece) continue;
    Transform& transform = piece->GetTransform();
    transform.SetLocalScale({0, 0, 1});
    piece->GetSceneObject().SetActive(true);
    Tween::Scale(transform, {1, 1, 1}, ApparitionDuration)
        .SetDelay(ApparitionInitialDelay + ApparitionDelay * static_cast<float>(i))
        .SetEase(ApparitionType)
        .OnComplete([self, piece] {
          if (self) self->OnApparitionCompleted(piece);
        });
  }
}

void UILogo::OnApparitionCompleted(const Ref<UiImage>& piece) {
  RectTransform* rect = piece ? piece->GetComponent<RectTransform>() : nullptr;
  if (!rect) return;
  Vector3 from = rect->AnchoredPosition3D();
  Tween::AnchoredMove(*rect, from + Vector3{0, StandbyAmplitude, 0}, StandbyDuration).SetEase(StandbyType).SetPingPong(-1);
}

void UILogo::Update() {
  if (_shown && Input::PrimaryButtonDown()) HideLogo();
}

void UILogo::HideLogo() {
  // Cleared before the bound calls, so IsShown is already false inside them and a later press does
  // not dismiss the logo again.
  _shown = false;
  // Copied first: a bound call may change the list.
  std::vector<std::function<void()>> calls = HideEvent;
  for (const auto& call : calls) {
    if (call) call();
  }
  size_t count = ImageRefs.size();
  for (size_t i = 0; i < count; ++i) {
    Ref<UiImage> piece = ImageRefs[i];
    if (!piece) continue;
    SceneObject& object = piece->GetSceneObject();
    // A pop-in still waiting or growing would fight the shrink; the bob stops where it is.
    Tween::Cancel(object);
    Tween::Scale(piece->GetTransform(), {0, 0, 1}, HideDuration)
        .SetDelay(HideDelay * static_cast<float>(count - 1 - i))
        .SetEase(HideType)
        .OnComplete([piece] {
          if (piece) piece->GetSceneObject().SetActive(false);
        });
  }
}
