/*
 * Takes the pulse's base values once in Start, then each frame drives the image's colour and the
 * pulse from one clamped progress value.
 */
#include "ui/Countdown.h"

#include "platform/math/Mathf.h"
#include "platform/ui/UiImage.h"
#include "ui/UIScaleUpDown.h"

void Countdown::Start() {
  _image = GetComponent<UiImage>();
  if (UIScaleUpDownRef) {
    _scale = UIScaleUpDownRef->Scale;
    _animDuration = UIScaleUpDownRef->AnimDuration;
    _animDelay = UIScaleUpDownRef->DelayBetweenAnim;
  }
}

void Countdown::Update() {
  float t = Mathf::Clamp01(Progress ? Progress() : 0);
  if (_image) _image->SetColor(Color::Lerp(StartColor, EndColor, t));
  if (!UIScaleUpDownRef) return;
  // Scales the bases kept from Start, so nothing compounds: a base duration of 0.4 with ratios 1
  // and 0.5 gives 0.3 at t = 0.5.
  UIScaleUpDownRef->SetValues(Vector3::Lerp(_scale * StartScaleRatio, _scale * EndScaleRatio, t),
                              Mathf::Lerp(_animDuration * StartDurationRatio, _animDuration * EndDurationRatio, t),
                              Mathf::Lerp(_animDelay * StartDelayRatio, _animDelay * EndDelayRatio, t));
}
