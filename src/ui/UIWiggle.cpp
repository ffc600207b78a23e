/*
 * Start runs one endless wiggle or a timer of single ones, each turning the object relative to the
 * rotation it had when that wiggle was created.
 */
#include "ui/UIWiggle.h"

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

void UIWiggle::Start() {
  if (DelayBetweenAnim > 0) {
    Wiggle(1);
    _descr = Timer::Every(*this, DelayBetweenAnim, [this] { Wiggle(1); });
  } else {
    Wiggle(-1);
  }
}

void UIWiggle::Wiggle(int loops) {
  Transform& transform = GetTransform();
  Quaternion from = transform.LocalRotation();
  float degrees = Rotation;
  Tween::Value(*this, 0, 1, AnimDuration,
               [&transform, from, degrees](float progress) {
                 // With Rotation at 10, a progress of 0.5 stands 5 degrees from the starting
                 // rotation.
                 transform.SetLocalRotation(from * Quaternion::Euler(0, 0, degrees * progress));
               })
      .SetEase(Curve)
      .SetLoops(loops, LoopType::Restart);
}
