/*
 * Counts presses for the tint and runs the click listeners, with IsInteractable gating new presses
 * and clicks.
 */
#include "platform/ui/Button.h"

#include "platform/ui/CanvasGroup.h"

bool Button::IsInteractable() const {
  if (!Interactable) return false;
  // Starts at the button's own object, so a group beside the button counts too.
  for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
    for (CanvasGroup* group : t->GetSceneObject().GetComponents<CanvasGroup>()) {
      if (group->Enabled() && !group->Interactable) return false;
    }
  }
  return true;
}

Color Button::TintFor(bool interactable) const {
  if (!interactable) return DisabledColor;
  return Pressed() ? PressedColor : NormalColor;
}

void Button::Click() {
  if (!IsInteractable()) return;
  // A listener may add or remove listeners (or destroy the button): call a snapshot.
  std::vector<std::function<void()>> listeners = _listeners;
  for (auto& listener : listeners) {
    if (listener) listener();
  }
}

void Button::OnPointerDown(const PointerEvent&) {
  if (IsInteractable()) ++_pressCount;
}

void Button::OnPointerUp(const PointerEvent&) {
  // Not gated by IsInteractable, so a press still ends if the button was switched off meanwhile; a
  // release after OnDisable zeroed the count must not take it below zero.
  if (_pressCount > 0) --_pressCount;
}

void Button::OnPointerClick(const PointerEvent&) {
  if (IsActiveAndEnabled()) Click();
}
