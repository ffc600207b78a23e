#pragma once
// The pulse of the crash countdown: as the crash runs out, its image shifts from StartColor to
// EndColor and the pulse of UIScaleUpDownRef grows, quickens and comes more often, each from its
// base value times a start ratio to the base times an end ratio.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

class UiImage;
class UIScaleUpDown;

class Countdown : public Component<Countdown> {
 public:
  Ref<UIScaleUpDown> UIScaleUpDownRef;
  Color StartColor = Color::White();
  Color EndColor = Color::White();
  float StartDelayRatio = 1, EndDelayRatio = 1;
  float StartScaleRatio = 1, EndScaleRatio = 1;
  float StartDurationRatio = 1, EndDurationRatio = 1;
  // The crash's progress: 0 when it starts, 1 when its time is up (values outside are clamped).
  // Wired by the scene to the game controller; without it the start values hold.
  std::function<float()> Progress;

  void Start() override;
  void Update() override;

 private:
  Ref<UiImage> _image;
  Vector3 _scale;
  float _animDuration = 0;
  float _animDelay = 0;
};
