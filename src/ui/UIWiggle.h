#pragma once
// Idle motion: rocks its UI rectangle about Z by up to Rotation degrees from where it stands, the
// progress over AnimDuration shaped by Curve (a curve back to 0 ends where it began); once every
// DelayBetweenAnim seconds (paused while disabled), or over and over with no delay.
#include "platform/core/Component.h"
#include "platform/curve/Curve.h"
#include "platform/tween/Tween.h"

class UIWiggle : public Component<UIWiggle> {
 public:
  float AnimDuration = 0.5f;
  float DelayBetweenAnim = 0;
  float Rotation = 10;
  ::Curve Curve;

  void Start() override;
  void OnDisable() override { _descr.Pause(); }
  void OnDestroy() override { _descr.Pause(); }

 private:
  void Wiggle(int loops);

  TimerHandle _descr;
};
