#pragma once
// Idle pulse: scales its UI rectangle to Scale and back, either once every DelayBetweenAnim seconds
// or, with no delay, continuously. SetValues retunes the pulse while it runs (the crash countdown
// quickens it). DisableAnim, disabling or destroying stop it for good: enabling again does not
// bring it back.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

class RectTransform;

class UIScaleUpDown : public Component<UIScaleUpDown> {
 public:
  float AnimDuration = 0.5f;
  float DelayBetweenAnim = 0;
  Vector3 Scale{1.1f, 1.1f, 1};
  Ease TweenType = Ease::InOutSine;

  // The next pulse uses these; the repeat timer takes the new interval at once.
  void SetValues(Vector3 scale, float animDuration, float animDelay);
  void DisableAnim();

  Vector3 CurrentScaleTarget() const { return _scale; }
  float CurrentDuration() const { return _animDuration; }
  float CurrentDelay() const { return _animDelay; }

  void Start() override;
  void OnDisable() override { DisableAnim(); }
  void OnDestroy() override { DisableAnim(); }

 private:
  // One pulse there and back, or (endless) a ping-pong without end.
  void ScaleAnim(bool endless);

  TimerHandle _descrLoop;
  TweenHandle _descrAnim;
  Vector3 _scale;
  float _animDuration = 0;
  float _animDelay = 0;
  Ref<RectTransform> _rectTransform;
};
