#pragma once
// The steering area: passes every press, drag and release on it to the game controller as a touch
// state with a screen position, and slides its button graphics in when switched on and out when
// switched off.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/tween/Ease.h"

class RectTransform;

class Controls : public Component<Controls> {
 public:
  // Parent of the button graphics; shown while the controls are on.
  Ref<RectTransform> ButtonsParent;
  // The button graphics that slide in and out.
  std::vector<Ref<RectTransform>> Buttons;
  float UITransitionDuration = 0;
  Ease UITweenType = Ease::Linear;

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

 private:
  // Each button's resting anchored position, recorded the first time the controls come on.
  std::vector<Vector3> _buttonsPos;
  bool _buttonsPosMade = false;
};
