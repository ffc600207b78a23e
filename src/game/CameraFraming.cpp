#include "game/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace {
constexpr float kDeg2Rad = 3.14159265f / 180.0f;
constexpr float kRad2Deg = 180.0f / 3.14159265f;
}  // namespace

CameraFraming::Frame CameraFraming::FrameFor(float aspect, float distance) const {
  Frame frame{FieldOfView, 0};
  if (!(aspect > 0) || !(ReferenceAspect > 0) || aspect >= ReferenceAspect) return frame;
  // Half the width the reference screen shows at unit distance, and the field that alone would keep it.
  float halfWidth = std::tan(FieldOfView * 0.5f * kDeg2Rad) * ReferenceAspect;
  float wanted = 2 * std::atan(halfWidth / aspect) * kRad2Deg;
  frame.FieldOfView = std::clamp(wanted, FieldOfView, std::max(FieldOfView, MaxFieldOfView));
  float shownHalfWidth = std::tan(frame.FieldOfView * 0.5f * kDeg2Rad) * aspect;
  // (distance + pull) * shown = distance * wanted width.
  if (shownHalfWidth > 0 && distance > 0) frame.PullBack = std::max(0.0f, distance * (halfWidth / shownHalfWidth - 1));
  // Vertically, a thing at the ground point spans this much less of the screen than on the reference.
  float reference = std::tan(FieldOfView * 0.5f * kDeg2Rad), shown = std::tan(frame.FieldOfView * 0.5f * kDeg2Rad);
  if (distance > 0 && reference > 0) frame.Shrink = shown * (distance + frame.PullBack) / (reference * distance);
  return frame;
}

float CameraFraming::GroundDistance() const {
  const Transform* rig = GetTransform().Parent();
  if (!rig) return FallbackDistance;
  Vector3 forward = rig->Rotation() * Vector3::Forward();
  float drop = rig->Position().y - GroundY;
  if (forward.y >= -1e-3f || drop <= 0) return FallbackDistance;
  return drop / -forward.y;
}

void CameraFraming::Start() {
  if (Transform* labels = WorldLabels.Get()) _labelsScale = labels->LocalScale();
  Apply();
}

void CameraFraming::LateUpdate() { Apply(); }

void CameraFraming::Apply() {
  Camera* camera = Target.Get();
  if (!camera) return;
  Frame frame = FrameFor(camera->Aspect(), GroundDistance());
  camera->FieldOfView = frame.FieldOfView;
  Vector3 back{0, 0, -frame.PullBack};
  if (!(GetTransform().LocalPosition() == back)) GetTransform().SetLocalPosition(back);
  if (Transform* labels = WorldLabels.Get()) {
    Vector3 scale = _labelsScale * frame.Shrink;
    if (!(labels->LocalScale() == scale)) labels->SetLocalScale(scale);
  }
}
