#pragma once
// The hint finger beside the ball: bobs while its animator's "Enabled" is on, hidden otherwise.
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

class FingerHint : public Component<FingerHint> {
 public:
  float BobDistance = 60;
  float BobDuration = 0.6f;

  void Start() override;

 private:
  void SetShown(bool shown);
  TweenHandle _bob;
};
