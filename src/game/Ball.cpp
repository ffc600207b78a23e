#include "game/Ball.h"

#include "common/Common.h"
#include "game/Gameplay.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/input/PointerEvent.h"
#include "platform/physics/Physics.h"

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
}

void Ball::FacePointsTo() {
  if (!PointsTo) return;
  Transform& t = GetTransform();
  Vector3 direction = (PointsTo->Position() - t.Position()).Normalized();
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
    float scale = kDragUnitsPerPixel / (static_cast<float>(Device::Screen().Height) / kReferenceScreenHeight);
    Vector3 q = _startPos + Vector3(-d.y, 0, d.x) * scale;
    if (Vector3::Distance(q, _startPos) > MaxDrag) q = _startPos + (q - _startPos).Normalized() * MaxDrag;
    if (q.x < _startPos.x) q.x = _startPos.x;
    GetTransform().SetPosition(q);
    FacePointsTo();
  }
  if (_wasDragging && !_isDragging) {
    _isLaunched = true;
    float ratio = MaxDrag > 0 ? Vector3::Distance(GetTransform().Position(), _startPos) / MaxDrag : 0.0f;
    if (Gameplay::Instance) Gameplay::Instance->SetLaunch(true, ratio);
  }
  _wasDragging = _isDragging;
}

void Ball::OnPointerDown(const PointerEvent& event) {
  if (_isLaunched) return;
  _draggingStartPos = Vector3(event.Position, 0);
  _isDragging = true;
  SetFingerHint(false);
  if (Gameplay::Instance) Gameplay::Instance->LaunchGamePrepareUI();
}

void Ball::OnPointerUp(const PointerEvent& event) {
  if (_isLaunched) return;
  _isDragging = false;
}

void Ball::OnContactBegin(const Collision& collision) {
  Gameplay* gameplay = Gameplay::Instance.Get();
  // The multiply bonus's extra balls are copies of this object, this component included: only the
  // player's own ball reports its contacts.
  if (!gameplay || gameplay->WreckingBall.Get() != &GetSceneObject()) return;
  if (collision.Other && collision.Other->CompareTag(Tags::Finish)) gameplay->BumpOnFinish();
  if (!_hitGround) {
    _hitGround = true;
    gameplay->BallHitGround();
  }
}
