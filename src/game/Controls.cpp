/*
 * Turns touches into the game controller's steering state and slides the buttons between two
 * places. OnEnable records the resting positions once, before the first slide moves anything;
 * OnDisable later sends the buttons to x = 0, and both match buttons to positions by index.
 */
#include "game/Controls.h"

#include "game/Gameplay.h"
#include "platform/core/SceneObject.h"
#include "platform/input/PointerEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "ui/TweenUtils.h"

void Controls::OnEnable() {
  if (!_buttonsPosMade) {
    _buttonsPosMade = true;
    _buttonsPos.clear();
    for (const Ref<RectTransform>& button : Buttons) {
      // An empty slot still gets an entry, so index i means the same button in both lists.
      _buttonsPos.push_back(button ? TweenUtils::GetPositionAndSetZero(*button, true, false, false) : Vector3::Zero());
    }
  }
  if (ButtonsParent) ButtonsParent->GetSceneObject().SetActive(true);
  for (size_t i = 0; i < Buttons.size() && i < _buttonsPos.size(); ++i) {
    if (Buttons[i]) Tween::AnchoredMove(*Buttons[i], _buttonsPos[i], UITransitionDuration).SetEase(UITweenType);
  }
}

void Controls::OnDisable() {
  for (size_t i = 0; i < Buttons.size() && i < _buttonsPos.size(); ++i) {
    if (!Buttons[i]) continue;
    Vector3 hidden{0, _buttonsPos[i].y, _buttonsPos[i].z};
    TweenHandle slide = Tween::AnchoredMove(*Buttons[i], hidden, UITransitionDuration).SetEase(UITweenType);
    // The slides share one duration, so the first one's end can hide the parent for them all.
    if (i == 0) {
      Ref<RectTransform> parent = ButtonsParent;
      slide.OnComplete([parent] {
        if (parent) parent->GetSceneObject().SetActive(false);
      });
    }
  }
}

void Controls::OnPointerDown(const PointerEvent& event) {
  if (Gameplay::Instance) Gameplay::Instance->SetScreenTouch(true, event.Position);
}

// Repeating the pressed state with the new position lets a finger that crosses the middle of the
// screen change the steering side.
void Controls::OnDrag(const PointerEvent& event) {
  if (Gameplay::Instance) Gameplay::Instance->SetScreenTouch(true, event.Position);
}

void Controls::OnPointerUp(const PointerEvent& event) {
  if (Gameplay::Instance) Gameplay::Instance->SetScreenTouch(false, event.Position);
}
