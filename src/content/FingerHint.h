#pragma once
// The drag hint beside the ball: while its animator's "Enabled" is on, a hand presses the ball,
// pulls it back down the screen and lets go, over and over, with a ring left at the press point;
// hidden otherwise. Driven by real time, so it plays the same whatever the game's time scale. It
// teaches the first games only: once the player has pressed the ball ShowForPresses times in the
// run, it stays away.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

class CanvasGroup;
class RectTransform;

class FingerHint : public Component<FingerHint> {
 public:
  // The hand (a child rectangle) and the ring marking where it pressed.
  Ref<RectTransform> Hand;
  Ref<RectTransform> PressRing;
  // Canvas units the hand pulls down; seconds of one whole press, pull, release and pause.
  float DragDistance = 220;
  float Period = 1.8f;
  int ShowForPresses = 3;

  void Start() override;
  void Update() override;

  // Where the hand is at `phase` (0 to 1 of a period): its offset down from the press point, its
  // scale (smaller while pressing) and its opacity.
  struct Pose {
    float Down = 0;
    float Scale = 1;
    float Alpha = 1;
  };
  static Pose PoseAt(float phase);
  bool IsShown() const { return _shown; }
  // Forgets the presses seen, as a new run would (tests).
  static void ResetRun() { _pressesSeen = 0; }

 private:
  void SetShown(bool shown);

  static inline int _pressesSeen = 0;
  bool _shown = false;
  float _startTime = 0;
  Vector2 _handRest;
};
