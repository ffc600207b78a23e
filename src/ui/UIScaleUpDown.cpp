/*
 * Start copies the scene settings into working values, which ScaleAnim reads for a pulse and
 * SetValues can replace without touching the settings.
 */
#include "ui/UIScaleUpDown.h"

#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

void UIScaleUpDown::Start() {
  _scale = Scale;
  _animDuration = AnimDuration;
  _animDelay = DelayBetweenAnim;
  _rectTransform = GetComponent<RectTransform>();
  if (_animDelay > 0) {
    ScaleAnim(false);
    _descrLoop = Timer::Every(*this, _animDelay, [this] { ScaleAnim(false); });
  } else {
    ScaleAnim(true);
  }
}

void UIScaleUpDown::ScaleAnim(bool endless) {
  if (!_rectTransform) return;
  // A pulse cut short is dropped rather than left paused: nothing would ever resume it.
  _descrAnim.Cancel();
  _descrAnim = Tween::Scale(_rectTransform->GetTransform(), _scale, _animDuration)
                   .SetEase(TweenType)
                   .SetLoops(endless ? -1 : 2, LoopType::PingPong);
}

void UIScaleUpDown::SetValues(Vector3 scale, float animDuration, float animDelay) {
  _scale = scale;
  _animDuration = animDuration;
  _animDelay = animDelay;
  _descrLoop.SetInterval(animDelay);
}

void UIScaleUpDown::DisableAnim() {
  // The timer stops first-hand new pulses; pausing the tween leaves the rectangle at the scale it
  // has reached.
  _descrLoop.Pause();
  _descrAnim.Pause();
}
