/*
 * Runs the ball through waiting, dragging and launched. Pointer events only set flags and the
 * press point; Update moves the ball, refreshes the pull's visuals and detects the release by
 * comparing this frame's drag flag with the last one's. Once launched, it ignores the pointer and
 * Update returns at once, leaving only contacts to report to Gameplay.
 */
#include "game/Ball.h"

#include "common/Common.h"
#include "game/Gameplay.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/input/PointerEvent.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiImage.h"

namespace {
// On a screen 800 pixels high, one pixel of drag is 0.025 world units.
constexpr float kDragUnitsPerPixel = 0.025f;
constexpr float kReferenceScreenHeight = 800.0f;
}  // namespace

void Ball::Start() {
  _isDragging = _wasDragging = false;
  FacePointsTo();
  _startPos = GetTransform().Position();
  _isLaunched = _hitGround = false;
  SetFingerHint(true);
  // Claims the pull is shown so that the next call does not return early and really hides the
  // objects, whatever state the scene left them in.
  _pullShown = true;
  ShowPull(false);
}

void Ball::FacePointsTo() {
  if (!PointsTo) return;
  Transform& t = GetTransform();
  Vector3 direction = (PointsTo->Position() - t.Position()).Normalized();
  // When the ball stands on the aim point there is no direction to face, so the old rotation
  // stays.
  if (direction.SqrMagnitude() > 0) t.SetRotation(Quaternion::LookRotation(direction));
}

void Ball::SetFingerHint(bool enabled) {
  if (FingerAnimator) FingerAnimator->SetBool("Enabled", enabled);
}

void Ball::Update() {
  if (_isLaunched) return;
  if (_isDragging) {
    Vector2 pointer = Input::PointerPosition();
    Vector2 d{pointer.x - _draggingStartPos.x, pointer.y - _draggingStartPos.y};
    // Scaling by height makes a drag over the same share of the screen count the same: at 1600
    // pixels high, one pixel is 0.0125 units.
    float scale = kDragUnitsPerPixel / (static_cast<float>(Device::Screen().Height) / kReferenceScreenHeight);
    // Dragging down moves the ball along +x and dragging right along +z. At 800 pixels high, 100
    // pixels down is 2.5 units of x.
    Vector3 q = _startPos + Vector3(-d.y, 0, d.x) * scale;
    if (Vector3::Distance(q, _startPos) > MaxDrag) q = _startPos + (q - _startPos).Normalized() * MaxDrag;
    // The ball is never drawn to the -x side of its start. Coming after the length limit, this can
    // only shorten the draw.
    if (q.x < _startPos.x) q.x = _startPos.x;
    GetTransform().SetPosition(q);
    FacePointsTo();
  }
  ShowPull(_isDragging);
  if (_isDragging) UpdatePull();
  // True in the first Update after a release. The ball still stands where the last dragged frame
  // put it, so DrawRatio gives the final pull. A press and release between two updates leaves
  // _wasDragging false and launches nothing.
  if (_wasDragging && !_isDragging) {
    _isLaunched = true;
    ReleaseSquash();
    if (Gameplay::Instance) Gameplay::Instance->SetLaunch(true, DrawRatio());
  }
  _wasDragging = _isDragging;
}

float Ball::DrawRatio() const {
  return MaxDrag > 0 ? Vector3::Distance(GetTransform().Position(), _startPos) / MaxDrag : 0.0f;
}

void Ball::ShowPull(bool shown) {
  if (shown == _pullShown) return;
  _pullShown = shown;
  if (PullView) PullView->SetActive(shown);
  if (PowerGauge) PowerGauge->SetActive(shown);
}

void Ball::UpdatePull() {
  // DrawRatio itself has no upper clamp, and rounding at the full draw could pass 1.
  float ratio = Mathf::Clamp01(DrawRatio());
  const Transform& self = GetTransform();
  Vector3 ball = self.Position();
  for (const Ref<Transform>& band : PullBands) {
    if (!band) continue;
    Vector3 span = ball - band->Position();
    float length = span.Magnitude();
    // Skips the division when the ball is practically on the band's anchor; the band keeps its
    // last rotation.
    if (length > 1e-4f) band->SetRotation(Quaternion::LookRotation(span / length));
    Vector3 scale = band->LocalScale();
    band->SetLocalScale({scale.x, scale.y, length});
  }
  if (AimArrow) {
    Vector3 ahead = self.Forward();
    AimArrow->SetPosition(ball + ahead * AimArrowGap);
    AimArrow->SetRotation(self.Rotation());
    float size = Mathf::Lerp(AimArrowScale.x, AimArrowScale.y, ratio);
    // Upright scale kept: the arrow lies on the ground below the ball's centre.
    AimArrow->SetLocalScale({size, 1, size});
  }
  if (PowerFill) {
    PowerFill->SetFillAmount(ratio);
    PowerFill->SetColor(Color::Lerp(PowerColorLow, PowerColorHigh, ratio));
  }
  // The render holder's axes are the ball's: z points at the aim, so the pull flattens it along z.
  if (RenderTransform) {
    // With PullSquash 0.4 at half draw, squash is 0.2: the look is scaled to 1.1 across and 0.8
    // along the pull.
    float squash = PullSquash * ratio;
    RenderTransform->SetLocalScale({1 + squash * 0.5f, 1 + squash * 0.5f, 1 - squash});
  }
}

// Returns the look to full scale, at once when no duration is set, since UpdatePull no longer runs
// after the release.
void Ball::ReleaseSquash() {
  if (!RenderTransform) return;
  if (PullReleaseDuration > 0) {
    Tween::Scale(*RenderTransform, Vector3::One(), PullReleaseDuration).SetEase(Ease::OutBack);
  } else {
    RenderTransform->SetLocalScale(Vector3::One());
  }
}

void Ball::OnDisable() { ShowPull(false); }

void Ball::OnPointerDown(const PointerEvent& event) {
  if (_isLaunched) return;
  _draggingStartPos = Vector3(event.Position, 0);
  _isDragging = true;
  SetFingerHint(false);
  if (Gameplay::Instance) Gameplay::Instance->LaunchGamePrepareUI();
}

void Ball::OnPointerUp(const PointerEvent& event) {
  if (_isLaunched) return;
  // Only the flag changes here; the next Update turns it into the launch.
  _isDragging = false;
}

void Ball::OnContactBegin(const Collision& collision) {
  Gameplay* gameplay = Gameplay::Instance.Get();
  // The multiply bonus's extra balls are copies of this object, this component included: only the
  // player's own ball reports its contacts.
  if (!gameplay || gameplay->WreckingBall.Get() != &GetSceneObject()) return;
  // Each new contact with a finish object is reported, while the ground report goes out once, on
  // the first contact with anything.
  if (collision.Other && collision.Other->CompareTag(Tags::Finish)) gameplay->BumpOnFinish();
  if (!_hitGround) {
    _hitGround = true;
    gameplay->BallHitGround();
  }
}
