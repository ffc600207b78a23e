/*
 * Shows a copy of an object with a title and a text in a pop-up, placed by a numbered preset.
 * Awake must run before the first Show, because it records the window's designed look and the
 * render holder's own placement, which Show overwrites. While the pop-up is open, another Show
 * swaps the content without replaying the opening animation.
 */
#include "collection/Unlock.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"
#include "services/Vibrations.h"
#include "ui/TweenUtils.h"

Ref<Unlock> Unlock::Instance;

void Unlock::Awake() {
  Instance = this;
  if (UnlockBackground) _bgColorA = TweenUtils::GetAlphaAndSetZero(*UnlockBackground);
  if (UnlockWindow) _windowScale = TweenUtils::GetScaleAndSetZero(UnlockWindow->GetTransform());
  _shown = false;
  if (TransformRender) {
    _defaultRenderSettings = {"Default", TransformRender->LocalPosition(), TransformRender->LocalEulerAngles(),
                              TransformRender->LocalScale()};
  }
}

// A negative index asks for the default placement silently, while one past the end also logs. With
// 2 presets, 0 and 1 are valid and 2 falls back.
const Unlock::TransformRenderSettings& Unlock::PresetAt(int settingsIndex) const {
  if (settingsIndex < 0) return _defaultRenderSettings;
  if (static_cast<size_t>(settingsIndex) >= RenderSettings.size()) {
    Log::Info("Unlock has no placement preset {} ({} presets): the default placement is used", settingsIndex,
              RenderSettings.size());
    return _defaultRenderSettings;
  }
  return RenderSettings[static_cast<size_t>(settingsIndex)];
}

void Unlock::Show(const SceneObject* obj, const std::string& title, const std::string& desc, int settingsIndex) {
  // Returns before anything is touched, so a pop-up already open keeps its content.
  if (!obj) {
    Log::Info("passed null obj title={}", title);
    return;
  }
  if (TextTitle) TextTitle->SetText(title);
  if (TextDescription) TextDescription->SetText(desc);
  if (TransformRender) {
    Transform& render = *TransformRender;
    for (Transform* child : render.Children()) GetEngine().Destroy(&child->GetSceneObject());
    const TransformRenderSettings& preset = PresetAt(settingsIndex);
    render.SetLocalPosition(preset.Position);
    render.SetLocalRotation(Quaternion::Euler(preset.Rotation));
    render.SetLocalScale(preset.Scale);
    GetEngine().Instantiate(*obj, &render, false);
  }
  if (UnlockGroup) UnlockGroup->GetSceneObject().SetActive(true);
  // _shown turns false as soon as Hide starts, so a Show during the closing animation gets in
  // here, stops the hide and grows the window again.
  if (!_shown) {
    if (UnlockBackground) Tween::Fade(*UnlockBackground, _bgColorA, UIShowTransitionDuration);
    if (UnlockWindow) TweenUtils::StopHide(UnlockWindow->GetTransform());
    if (UnlockWindow) Tween::Scale(UnlockWindow->GetTransform(), _windowScale, UIShowTransitionDuration).SetEase(Ease::OutBack);
  }
  _shown = true;
}

void Unlock::OnButtonOK() {
  Vibrations::Vibrate(VibrationMode::Tiny);
  Hide();
}

void Unlock::Hide() {
  if (UnlockBackground) Tween::Fade(*UnlockBackground, 0, UIShowTransitionDuration);
  if (UnlockWindow) {
    // The completion holds its own Ref to the group and tests it, so it does not need this
    // component when the shrink ends.
    Ref<RectTransform> group = UnlockGroup;
    Tween::Scale(UnlockWindow->GetTransform(), Vector3::Zero(), UIShowTransitionDuration)
        .SetEase(Ease::InBack)
        .OnComplete([group] {
          if (group) group->GetSceneObject().SetActive(false);
        });
  }
  _shown = false;
}
