#pragma once
// Sits on the game camera below its rig and owns the camera's local position: a short vertical shake
// (after the blast), a shorter knock on heavy hits and a slow circling once the game ends. All run
// on real time, so they keep their pace during the closing slow motion. With the reduced-motion
// setting in effect none of them starts: the camera holds still and the effects play on screen.
#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/curve/Curve.h"

class CameraEffects : public Component<CameraEffects> {
 public:
  static Ref<CameraEffects> Instance;

  // Length of a shake, in real seconds.
  float ShakeDuration = 0;
  // Largest vertical displacement of a shake, in world units.
  float ShakeForce = 0;
  // Shake strength over the normalised shake time 0-1.
  Curve ShakeAnimation;
  float CircleRadius = 0;
  // Radians per real second.
  float CircleSpeed = 0;
  // A hit's knock: a dip that rebounds and dies away over ImpulseDuration real seconds, at most
  // ImpulseForce world units; kept well under the blast's shake.
  float ImpulseDuration = 0.22f;
  float ImpulseForce = 0.3f;

  // Starts a shake now; restarts a running one.
  void Shake();
  void EnableCircle(bool enabled);
  // A knock of `strength` (0-1) now; a weaker one does not cut a stronger one short.
  void Impulse(float strength);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  static constexpr float NoShake = std::numeric_limits<float>::lowest();
  float _shakeStartTime = NoShake;
  int32_t _shakePeriod = 0;
  float _impulseStartTime = NoShake;
  float _impulseStrength = 0;
  bool _circleEnabled = false;
  float _circleTime = 0;
};
