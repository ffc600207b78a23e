#pragma once
// The wrecking ball before and after the launch: pressed and dragged back like a sling (within
// MaxDrag of where it stood, always facing PointsTo), released to ask for the launch with a force
// ratio; afterwards it only reports its contacts (the first one enables steering, "Finish" bounces).
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"

class Animator;

class Ball : public Component<Ball> {
 public:
  // Aim point: the ball faces it while waiting and being dragged; the launch follows that facing.
  Ref<Transform> PointsTo;
  // Largest distance the ball can be drawn from its start; also a full-strength draw.
  float MaxDrag = 0;
  // Hint finger; its Boolean "Enabled" is true while the ball waits for the first press.
  Ref<Animator> FingerAnimator;

  bool IsLaunched() const { return _isLaunched; }
  bool IsDragging() const { return _isDragging; }

  void Start() override;
  void Update() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnContactBegin(const Collision& collision) override;

 private:
  void FacePointsTo();
  void SetFingerHint(bool enabled);

  bool _isDragging = false;
  bool _wasDragging = false;
  Vector3 _draggingStartPos;
  Vector3 _startPos;
  bool _isLaunched = false;
  bool _hitGround = false;
};
