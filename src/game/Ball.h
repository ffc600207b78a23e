#pragma once
// The wrecking ball before and after the launch: pressed and dragged back like a sling (within
// MaxDrag of where it stood, always facing PointsTo), released to ask for the launch with a force
// ratio; afterwards it only reports its contacts (the first one enables steering, "Finish" bounces).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

class Animator;
class UiImage;

class Ball : public Component<Ball> {
 public:
  // Aim point: the ball faces it while waiting and being dragged; the launch follows that facing.
  Ref<Transform> PointsTo;
  // Largest distance the ball can be drawn from its start; also a full-strength draw.
  float MaxDrag = 0;
  // Hint finger; its Boolean "Enabled" is true while the ball waits for the first press.
  Ref<Animator> FingerAnimator;

  // --- The pull, shown while the ball is held (looks only: no colliders, the body never scaled) ---
  // Shown while held, hidden otherwise: the sling's posts, bands and aim arrow.
  Ref<SceneObject> PullView;
  // Each band stays where it stands and is turned to the ball, its z scale the distance to it
  // (its mesh runs from z = 0 to 1).
  std::vector<Ref<Transform>> PullBands;
  // Laid in front of the ball along its facing, its length and width scaled from AimArrowScale.x at
  // no draw to .y at a full one; AimArrowGap is its distance from the ball's centre.
  Ref<Transform> AimArrow;
  Vector2 AimArrowScale{1, 1};
  float AimArrowGap = 0;
  // The power gauge: shown while held; its fill amount is the draw ratio and its colour runs from
  // PowerColorLow to PowerColorHigh.
  Ref<SceneObject> PowerGauge;
  Ref<UiImage> PowerFill;
  Color PowerColorLow;
  Color PowerColorHigh;
  // The ball's look, squashed along the pull by up to PullSquash (a share of its length) at a full
  // draw, and sprung back over PullReleaseDuration once let go.
  Ref<Transform> RenderTransform;
  float PullSquash = 0;
  float PullReleaseDuration = 0;

  bool IsLaunched() const { return _isLaunched; }
  bool IsDragging() const { return _isDragging; }
  // How far the ball is drawn back, 0-1: the force ratio a release now would launch with.
  float DrawRatio() const;

  void Start() override;
  void Update() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnContactBegin(const Collision& collision) override;
  void OnDisable() override;

 private:
  void FacePointsTo();
  void SetFingerHint(bool enabled);
  void ShowPull(bool shown);
  void UpdatePull();
  void ReleaseSquash();

  bool _isDragging = false;
  bool _wasDragging = false;
  Vector3 _draggingStartPos;
  Vector3 _startPos;
  bool _isLaunched = false;
  bool _hitGround = false;
  bool _pullShown = false;
};
