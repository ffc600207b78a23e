/*
 * Runs a one-shot countdown into a fade. OnRollStarted only sets a due time, Update waits for it
 * and starts the show, and Hide cancels it or fades the group out. A negative _showAt means
 * nothing is due, and _showing tells a visible hint from a pending one.
 */
#include "ui/Tutorial.h"

#include "platform/core/SceneObject.h"
#include "platform/time/GameClock.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

Ref<Tutorial> Tutorial::Instance;

namespace {
constexpr float kHideDuration = 0.15f;
}  // namespace

void Tutorial::Awake() { Instance = this; }

void Tutorial::Start() {
  for (const Ref<Text>& text : {TextLeft, TextRight}) {
    if (RectTransform* rect = text ? text->GetComponent<RectTransform>() : nullptr) WiggleAnim(*rect);
  }
  _groupCanvas = GroupTutorial ? GroupTutorial->GetComponent<CanvasGroup>() : nullptr;
  if (_groupCanvas) _groupCanvas->SetAlpha(0);
  if (GroupTutorial) GroupTutorial->GetSceneObject().SetActive(false);
  _showAt = -1;
  _showing = false;
}

void Tutorial::WiggleAnim(RectTransform& rect) {
  Tween::Value(rect.GetSceneObject(), -TextWiggleRotation, TextWiggleRotation, TextWiggleDuration,
               [&rect](float degrees) { rect.SetRotation(Quaternion::Euler(0, 0, degrees)); })
      .SetEase(Ease::InOutSine)
      .SetPingPong(-1);
}

void Tutorial::OnRollStarted() {
  if (_steered) return;
  // A roll starting at game time 12 with TimeApparition 0.3 is due at 12.3.
  _showAt = Time::GameTime() + TimeApparition;
}

void Tutorial::NotifySteered() {
  if (_steered) return;
  // Recorded even when no instance exists, since the static flag outlives the component and
  // OnRollStarted reads it later.
  _steered = true;
  if (Instance) Instance->Hide();
}

void Tutorial::Update() {
  if (_showAt < 0 || Time::GameTime() < _showAt) return;
  _showAt = -1;
  if (_steered) return;
  _showing = true;
  if (GroupTutorial) GroupTutorial->GetSceneObject().SetActive(true);
  if (_groupCanvas) Tween::Fade(*_groupCanvas, 1, ApparitionDuration).SetEase(Ease::InOutSine);
}

void Tutorial::Hide() {
  _showAt = -1;
  if (!_showing) return;
  _showing = false;
  Ref<RectTransform> group = GroupTutorial;
  if (_groupCanvas) {
    // The lambda holds its own Ref and tests it again, because the fade completes after Hide has
    // returned.
    Tween::Fade(*_groupCanvas, 0, kHideDuration).SetEase(Ease::InOutSine).OnComplete([group] {
      if (group) group->GetSceneObject().SetActive(false);
    });
  } else if (group) {
    group->GetSceneObject().SetActive(false);
  }
}
