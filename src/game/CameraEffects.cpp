/*
 * Writes the camera's local position every frame as the sum of a shake and a circling offset,
 * replacing any position set elsewhere. Shake and EnableCircle only record when their motion
 * began; Update derives the rest from real time.
 */
#include "game/CameraEffects.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/time/GameClock.h"

Ref<CameraEffects> CameraEffects::Instance;

namespace {
// The circling starts at the bottom of its circle (3/2 pi), so switching it on does not move the camera.
constexpr float kCircleStartAngle = 4.712389f;
}  // namespace

void CameraEffects::Awake() { Instance = this; }

void CameraEffects::Start() {
  _circleEnabled = false;
  _shakeStartTime = NoShake;
}

void CameraEffects::Shake() {
  _shakeStartTime = Time::RealTime();
  _shakePeriod = 0;
}

void CameraEffects::EnableCircle(bool enabled) {
  _circleEnabled = enabled;
  _circleTime = Time::RealTime();
}

void CameraEffects::Update() {
  float t = Time::RealTime();

  Vector3 shake;
  // NoShake lies so far in the past that this window is closed until Shake is called.
  if (t >= _shakeStartTime && t < _shakeStartTime + ShakeDuration) {
    float sign = _shakePeriod % 2 == 0 ? 1.0f : -1.0f;
    shake.y = ShakeAnimation.Evaluate((t - _shakeStartTime) / ShakeDuration) * ShakeForce * sign;
    ++_shakePeriod;
  }

  Vector3 circle;
  if (_circleEnabled) {
    float theta = kCircleStartAngle + (t - _circleTime) * CircleSpeed;
    // At the starting angle the sine is -1 and both offsets are zero; the top of the circle is 2 *
    // CircleRadius higher.
    circle = {CircleRadius * std::cos(theta), CircleRadius + CircleRadius * std::sin(theta), 0};
  }

  GetTransform().SetLocalPosition(shake + circle);
}
