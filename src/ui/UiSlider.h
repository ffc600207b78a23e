#pragma once
// A horizontal slider for a value from 0 to 1: a press on its track or a drag along it sets the
// value under the pointer; Nudge steps it (the minus and plus buttons beside it, which also give
// the keyboard focus and the gamepad a way in). The fill shows the value and the knob sits at it.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class RectTransform;
class UiImage;

class UiSlider : public Component<UiSlider> {
 public:
  // A horizontally filled image over the track.
  Ref<UiImage> Fill;
  // Anchored at the value along the track.
  Ref<RectTransform> Knob;
  // What one Nudge adds or takes.
  float Step = 0.1f;
  // Called with the new value after a press, a drag or a nudge changed it (not after SetValue).
  std::function<void(float)> OnChanged;

  float Value() const { return _value; }
  // Shows `value` (clamped to 0..1) without calling OnChanged.
  void SetValue(float value);
  // Steps the value by `steps` times Step, landing on a whole step.
  void Nudge(int steps);

  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;

 private:
  void SetFromPointer(const PointerEvent& event);
  void Change(float value);
  void Show();

  float _value = 0;
};
