/*
 * Adds up to three independent offsets, a shake, a knock and a circling, and writes their sum as
 * the camera's local position every frame. The triggers only record a real-time stamp with a
 * strength or flag, and Update works out each offset from the time passed since. A shake or knock
 * that has run out simply adds nothing, so the camera comes back to its local origin without a
 * clean-up step.
 */
#include "game/CameraEffects.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundSettings.h"
#include "platform/core/Transform.h"
#include "platform/time/GameClock.h"

Ref<CameraEffects> CameraEffects::Instance;

namespace {
// The circling starts at the bottom of its circle (3/2 pi), so switching it on does not move the camera.
constexpr float kCircleStartAngle = 4.712389f;
constexpr float kPi = 3.14159265f;
}  // namespace

void CameraEffects::Awake() { Instance = this; }

void CameraEffects::Start() {
  _circleEnabled = false;
  _shakeStartTime = NoShake;
  _impulseStartTime = NoShake;
}

void CameraEffects::Impulse(float strength) {
  if (SoundSettings::InEffect().ReducedMotion) return;
  strength = std::clamp(strength, 0.0f, 1.0f);
  float now = Time::RealTime();
  float left = 0;
  // What is left of the running knock follows the same squared fade as in Update: one of 0.8 at
  // half time has 0.8 * 0.25 = 0.2 left, so 0.3 replaces it and 0.1 is dropped.
  if (ImpulseDuration > 0 && now >= _impulseStartTime && now < _impulseStartTime + ImpulseDuration) {
    float k = (now - _impulseStartTime) / ImpulseDuration;
    left = _impulseStrength * (1 - k) * (1 - k);
  }
  if (strength <= left) return;
  _impulseStartTime = now;
  _impulseStrength = strength;
}

void CameraEffects::Shake() {
  if (SoundSettings::InEffect().ReducedMotion) return;
  _shakeStartTime = Time::RealTime();
  _shakePeriod = 0;
}

void CameraEffects::EnableCircle(bool enabled) {
  _circleEnabled = enabled && !SoundSettings::InEffect().ReducedMotion;
  _circleTime = Time::RealTime();
}

void CameraEffects::Update() {
  float t = Time::RealTime();

  Vector3 shake;
  if (t >= _shakeStartTime && t < _shakeStartTime + ShakeDuration) {
    // The sign flips with each frame drawn, so the shake's speed follows the frame rate while its
    // strength and length follow real time.
    float sign = _shakePeriod % 2 == 0 ? 1.0f : -1.0f;
    shake.y = ShakeAnimation.Evaluate((t - _shakeStartTime) / ShakeDuration) * ShakeForce * sign;
    ++_shakePeriod;
  }

  // Down first, then a rebound, fading out; a touch sideways so it reads as a knock, not a bob.
  Vector3 knock;
  if (ImpulseDuration > 0 && t >= _impulseStartTime && t < _impulseStartTime + ImpulseDuration) {
    float k = (t - _impulseStartTime) / ImpulseDuration;
    float envelope = _impulseStrength * ImpulseForce * (1 - k) * (1 - k);
    knock = {0.4f * envelope * std::sin(5 * kPi * k), -envelope * std::cos(3 * kPi * k), 0};
  }

  Vector3 circle;
  if (_circleEnabled) {
    float theta = kCircleStartAngle + (t - _circleTime) * CircleSpeed;
    circle = {CircleRadius * std::cos(theta), CircleRadius + CircleRadius * std::sin(theta), 0};
  }

  GetTransform().SetLocalPosition(shake + knock + circle);
}
