#pragma once
// Settings for a whole UI subtree: an alpha that multiplies every graphic below (nested groups
// multiply), whether the subtree takes pointer presses, and whether its buttons are interactable.
#include "platform/core/SceneObject.h"

class CanvasGroup final : public Component<CanvasGroup> {
 public:
  float Alpha = 1;
  // Off: no element in the subtree takes presses; pointers reach what lies below.
  bool BlocksRaycasts = true;
  // Off: the subtree's buttons are not interactable.
  bool Interactable = true;

  float GetAlpha() const { return Alpha; }
  void SetAlpha(float alpha) { Alpha = alpha; }
};
