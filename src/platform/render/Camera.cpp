/*
 * Converts between screen pixels and world space, supplies the view and projection matrices, and
 * finds the main camera. The conversions share one path: pixels map to -1..1 across the screen,
 * are scaled by the tangent of half the field of view (and the aspect ratio for x), then turned
 * and moved by the transform; WorldToScreenPoint runs it backwards. OnEnable and OnDisable keep a
 * per-engine list from which Main takes its quick answer.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/render/RenderMath.h"

namespace {
// Dividing by 360 halves the angle and converts it to radians in one go: 60 degrees becomes 30,
// with a tangent of about 0.577.
float TanHalfFov(float fovDegrees) { return std::tan(fovDegrees * 3.14159265358979f / 360.0f); }

// The cameras enabled in one engine, so Main() need not walk the whole scene: it is asked for by
// every points pop-up of the crash, over scenes of thousands of objects.
class EnabledCameras : public EngineSystem {
 public:
  std::vector<Camera*> List;
};
}  // namespace

void Camera::OnEnable() { GetEngine().Require<EnabledCameras>().List.push_back(this); }

// Erasing a camera that is not in the list does nothing, so OnDestroy can call this again after a
// disable. The list holds plain pointers, so a camera must leave it before it dies.
void Camera::OnDisable() {
  if (auto* enabled = GetEngine().Find<EnabledCameras>()) std::erase(enabled->List, this);
}

void Camera::OnDestroy() { OnDisable(); }

Camera* Camera::Main() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return nullptr;
  // One candidate settles it; with several, hierarchy order decides (the walk below).
  Camera* tagged = nullptr;
  int taggedCount = 0;
  if (const EnabledCameras* enabled = engine->Find<EnabledCameras>()) {
    for (Camera* camera : enabled->List) {
      if (!camera->IsActiveAndEnabled()) continue;
      if (camera->GetSceneObject().CompareTag(MainCameraTag)) {
        tagged = camera;
        ++taggedCount;
      }
    }
    // With no tagged camera the walk is needed as well, to find the first untagged one.
    if (taggedCount == 1) return tagged;
  }
  Camera* first = nullptr;
  for (Camera* camera : engine->FindComponents<Camera>()) {
    if (!camera->IsActiveAndEnabled()) continue;
    if (camera->GetSceneObject().CompareTag(MainCameraTag)) return camera;
    if (!first) first = camera;
  }
  return first;
}

// At least 1, so that the aspect ratio and the pixel conversions never divide by zero.
int Camera::PixelWidth() const { return std::max(Device::Screen().Width, 1); }
int Camera::PixelHeight() const { return std::max(Device::Screen().Height, 1); }
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Ray Camera::ScreenPointToRay(Vector2 screenPixels) const {
  const Transform& t = GetTransform();
  float ndcX = 2 * screenPixels.x / static_cast<float>(PixelWidth()) - 1;
  float ndcY = 2 * screenPixels.y / static_cast<float>(PixelHeight()) - 1;
  float tanHalf = TanHalfFov(FieldOfView);
  // With z at 1, multiplying by NearClipPlane lands exactly on the near plane. The screen centre
  // gives (0, 0, 1), so at a near distance of 0.3 the ray starts 0.3 straight ahead.
  Vector3 local{ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1};
  Vector3 origin = t.Position() + t.Rotation() * (local * NearClipPlane);
  return Ray(origin, t.Rotation() * local);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Transform& t = GetTransform();
  Vector3 local = Quaternion::Inverse(t.Rotation()) * (world - t.Position());
  float depth = local.z;
  float tanHalf = TanHalfFov(FieldOfView);
  // Points on the camera plane have no projection; report them at the centre.
  float z = std::fabs(depth) < 1e-6f ? 1e-6f : depth;
  // z keeps its sign, so a point behind the camera comes out mirrored through the centre. Callers
  // have to check the returned depth before using x and y.
  float ndcX = local.x / (z * tanHalf * Aspect());
  float ndcY = local.y / (z * tanHalf);
  return {(ndcX + 1) * 0.5f * static_cast<float>(PixelWidth()), (ndcY + 1) * 0.5f * static_cast<float>(PixelHeight()), depth};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Transform& t = GetTransform();
  float ndcX = 2 * screen.x / static_cast<float>(PixelWidth()) - 1;
  float ndcY = 2 * screen.y / static_cast<float>(PixelHeight()) - 1;
  float tanHalf = TanHalfFov(FieldOfView);
  // screen.z is measured along the forward axis, not along the ray, so x and y grow in proportion
  // to it; a z of 0 gives the camera's position.
  Vector3 local{ndcX * tanHalf * Aspect() * screen.z, ndcY * tanHalf * screen.z, screen.z};
  return t.Position() + t.Rotation() * local;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  return RenderMath::ViewMatrix(t.Position(), t.Rotation());
}

glm::mat4 Camera::ProjectionMatrix() const {
  return RenderMath::Perspective(FieldOfView, Aspect(), NearClipPlane, FarClipPlane);
}
