/*
 * Waits for game time to cross a threshold, then fades the hint group in. While the logo is shown,
 * Update keeps pushing that threshold ahead, so the wait starts from the logo's last visible
 * frame. Hide sets a flag that rules out any later appearance until Start runs again.
 */
#include "ui/Tutorial.h"

#include "platform/core/SceneObject.h"
#include "platform/time/GameClock.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "ui/UILogo.h"

Ref<Tutorial> Tutorial::Instance;

namespace {
constexpr float kHideDuration = 0.1f;
}  // namespace

void Tutorial::Awake() { Instance = this; }

void Tutorial::Start() {
  for (const Ref<Text>& text : {TextLeft, TextRight}) {
    if (RectTransform* rect = text ? text->GetComponent<RectTransform>() : nullptr) WiggleAnim(*rect);
  }
  _groupCanvas = GroupTutorial ? GroupTutorial->GetComponent<CanvasGroup>() : nullptr;
  if (_groupCanvas) _groupCanvas->SetAlpha(0);
  _ingame = false;
  ResetTime();
}

void Tutorial::ResetTime() {
  // Both times restart together, so the crossing test in Update never compares against a stale
  // frame.
  _startTime = _previousTime = Time::GameTime();
  _apparitionTime = _startTime + TimeApparition;
}

void Tutorial::WiggleAnim(RectTransform& rect) {
  Tween::Value(rect.GetSceneObject(), -TextWiggleRotation, TextWiggleRotation, TextWiggleDuration,
               [&rect](float degrees) { rect.SetRotation(Quaternion::Euler(0, 0, degrees)); })
      .SetEase(Ease::InOutSine)
      .SetPingPong(-1);
}

void Tutorial::Update() {
  if (LogoRef && LogoRef->IsShown()) {
    ResetTime();
    return;
  }
  float now = Time::GameTime();
  // True only on the frame that crosses the threshold, so the fade starts once: with a threshold
  // of 13, a step from 12.99 to 13.01 fires and the next does not. TimeApparition must be above
  // zero, or no crossing occurs.
  if (_previousTime < _apparitionTime && _apparitionTime <= now && !_ingame) {
    if (_groupCanvas) Tween::Fade(*_groupCanvas, 1, ApparitionDuration).SetEase(Ease::InOutSine);
    if (GroupTutorial) GroupTutorial->GetSceneObject().SetActive(true);
  }
  _previousTime = now;
}

void Tutorial::Hide() {
  // Set even if the hint has not appeared yet, which stops Update from fading it in during the
  // game.
  _ingame = true;
  Ref<RectTransform> group = GroupTutorial;
  if (_groupCanvas) {
    Tween::Fade(*_groupCanvas, 0, kHideDuration).SetEase(Ease::InOutSine).OnComplete([group] {
      if (group) group->GetSceneObject().SetActive(false);
    });
  } else if (group) {
    // With no canvas group there is nothing to fade, so the group goes at once.
    group->GetSceneObject().SetActive(false);
  }
}
