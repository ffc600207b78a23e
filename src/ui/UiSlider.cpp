/*
 * Turns presses, drags and nudges into one stored value. All three end in Change, which stores
 * through SetValue and reports a difference; SetValue called directly stays silent. Show then
 * places the fill and the knob from the stored value.
 */
#include "ui/UiSlider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/PointerEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace {
// Values are kept to hundredths, so a value saved and read back shows the same.
float Rounded(float value) { return std::round(std::clamp(value, 0.0f, 1.0f) * 100.0f) / 100.0f; }
}  // namespace

void UiSlider::SetValue(float value) {
  _value = Rounded(value);
  Show();
}

void UiSlider::Nudge(int steps) {
  if (Step <= 0) return;
  // From 0.55 a step down lands on 0.5, not 0.45.
  float index = _value / Step;
  // The small tolerance absorbs float error: an index of 2.9999 counts as 3, so a step up gives 4
  // rather than 3.
  float next = steps < 0 ? std::ceil(index - 1e-3f) + static_cast<float>(steps)
                         : std::floor(index + 1e-3f) + static_cast<float>(steps);
  Change(next * Step);
}

void UiSlider::OnPointerDown(const PointerEvent& event) { SetFromPointer(event); }

void UiSlider::OnDrag(const PointerEvent& event) { SetFromPointer(event); }

void UiSlider::SetFromPointer(const PointerEvent& event) {
  UiSystem* ui = UiSystem::Existing();
  RectTransform* track = GetSceneObject().GetComponent<RectTransform>();
  if (!ui || !track) return;
  UiRect bounds = ui->ScreenBounds(*track);
  if (bounds.Width <= 0) return;
  // On a track 200 wide starting at 100, a pointer at 250 gives 0.75; a drag past either end is
  // clamped in SetValue.
  Change((event.Position.x - bounds.X) / bounds.Width);
}

void UiSlider::Change(float value) {
  float before = _value;
  SetValue(value);
  // Both values are already rounded, so movement within the same hundredth does not call
  // OnChanged.
  if (_value != before && OnChanged) OnChanged(_value);
}

void UiSlider::Show() {
  if (Fill) Fill->SetFillAmount(_value);
  if (Knob) Knob->SetAnchors({_value, 0.5f}, {_value, 0.5f});
}
