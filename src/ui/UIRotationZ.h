#pragma once
// Idle motion: turns its object about Z from 0 to Rotation degrees over AnimDuration, either once
// every DelayBetweenAnim seconds (the timer pauses while the component is disabled) or, with no
// delay, over and over without end.
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

class UIRotationZ : public Component<UIRotationZ> {
 public:
  float AnimDuration = 1;
  float DelayBetweenAnim = 0;
  float Rotation = 360;
  Ease TweenType = Ease::Linear;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // loops: 1 for one turn, -1 for endless turns, each restarting from 0.
  void Rotate(int loops);

  TimerHandle _descr;
};
