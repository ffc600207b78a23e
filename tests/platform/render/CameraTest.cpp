#include <gtest/gtest.h>

#include "support/GameTestContext.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"

namespace {
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _savedScreen = Device::Screen();
    Device::SetScreen({1280, 720});
    SceneObject* object = context.GetEngine().CreateObject("Main Camera");
    object->Tag = Camera::MainCameraTag;
    camera = object->AddComponent<Camera>();
    camera->FieldOfView = 60;
    object->GetTransform().SetPosition({2, 5, -10});
    object->GetTransform().LookAt({0, 1, 0});
  }
  void TearDown() override { Device::SetScreen(_savedScreen); }

  GameTestContext context;
  Camera* camera = nullptr;

 private:
  Device::ScreenSize _savedScreen;
};

// Distance from point p to the line of a ray.
float DistanceToRay(const Ray& ray, Vector3 p) {
  Vector3 d = p - ray.Origin;
  return (d - ray.Direction * Vector3::Dot(d, ray.Direction)).Magnitude();
}
}  // namespace

TEST_F(CameraTest, ScreenCentreRayLooksAlongForward) {
  Ray ray = camera->ScreenPointToRay({640, 360});
  EXPECT_LT((ray.Direction - camera->GetTransform().Forward()).Magnitude(), 1e-5f);
  // The ray starts on the near plane, in front of the camera.
  EXPECT_NEAR(Vector3::Distance(ray.Origin, camera->GetTransform().Position()), camera->NearClipPlane, 1e-4f);
}

TEST_F(CameraTest, ScreenEdgesSpanTheFieldOfView) {
  Ray top = camera->ScreenPointToRay({640, 720});
  Ray bottom = camera->ScreenPointToRay({640, 0});
  EXPECT_NEAR(Vector3::Angle(top.Direction, bottom.Direction), 60.0f, 0.01f);
  // y up: the top edge looks above the centre.
  EXPECT_GT(Vector3::Dot(top.Direction - bottom.Direction, camera->GetTransform().Up()), 0);
  Ray right = camera->ScreenPointToRay({1280, 360});
  EXPECT_GT(Vector3::Dot(right.Direction, camera->GetTransform().Right()), 0);
}

TEST_F(CameraTest, WorldToScreenAndBackAgree) {
  const Vector3 points[] = {{0, 1, 0}, {3, 0, 2}, {-4, 2, 6}, {1.5f, 4, -3}, {0, 0, 40}};
  for (Vector3 p : points) {
    Vector3 screen = camera->WorldToScreenPoint(p);
    ASSERT_GT(screen.z, 0) << "in front of the camera";
    // The ray through the projected pixel passes through the point: the picking contract.
    Ray ray = camera->ScreenPointToRay(screen.XY());
    EXPECT_LT(DistanceToRay(ray, p), 1e-3f * (1 + screen.z));
    EXPECT_LT((camera->ScreenToWorldPoint(screen) - p).Magnitude(), 1e-3f * (1 + screen.z));
  }
  Vector3 lookedAt = camera->WorldToScreenPoint({0, 1, 0});
  EXPECT_NEAR(lookedAt.x, 640, 0.01f);
  EXPECT_NEAR(lookedAt.y, 360, 0.01f);
}

TEST_F(CameraTest, PointsBehindHaveNegativeDepth) {
  Vector3 behind = camera->GetTransform().Position() - camera->GetTransform().Forward() * 5;
  EXPECT_NEAR(camera->WorldToScreenPoint(behind).z, -5, 1e-4f);
}

TEST_F(CameraTest, FollowsTheScreenSize) {
  Device::SetScreen({720, 1280});
  EXPECT_FLOAT_EQ(camera->Aspect(), 720.0f / 1280.0f);
  Vector3 centre = camera->WorldToScreenPoint({0, 1, 0});
  EXPECT_NEAR(centre.x, 360, 0.01f);
  EXPECT_NEAR(centre.y, 640, 0.01f);
  // Portrait: the horizontal field is narrower than the vertical one.
  Ray left = camera->ScreenPointToRay({0, 640}), right = camera->ScreenPointToRay({720, 640});
  EXPECT_LT(Vector3::Angle(left.Direction, right.Direction), 60.0f);
}

TEST_F(CameraTest, ProjectionMatrixMatchesWorldToScreen) {
  Vector3 p{3, 0, 2};
  glm::vec4 clip = camera->ProjectionMatrix() * camera->ViewMatrix() * glm::vec4(p.x, p.y, p.z, 1);
  Vector3 screen = camera->WorldToScreenPoint(p);
  EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 1280, screen.x, 0.01f);
  EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 720, screen.y, 0.01f);
  EXPECT_NEAR(clip.w, screen.z, 1e-4f);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  SceneObject* other = context.GetEngine().CreateObject("Other");
  Camera* untagged = other->AddComponent<Camera>();
  // Hierarchy order puts "Main Camera" first either way; move the untagged one before it.
  other->GetTransform().SetSiblingIndex(0);
  EXPECT_EQ(Camera::Main(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), untagged);
  other->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

namespace {
// Main() keeps the enabled cameras rather than walking the scene: cameras that come, go and
// change their tag must still give the same answer as the walk.
TEST_F(CameraTest, MainFollowsCamerasComingGoingAndRetagged) {
  Engine& engine = context.GetEngine();
  SceneObject* second = engine.CreateObject("Second Main");
  second->Tag = Camera::MainCameraTag;
  Camera* later = second->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), camera) << "of two tagged cameras, the first in hierarchy order";
  second->GetTransform().SetSiblingIndex(0);
  EXPECT_EQ(Camera::Main(), later);
  engine.Destroy(second);
  context.Frame();
  EXPECT_EQ(Camera::Main(), camera) << "a destroyed camera is gone";
  camera->GetSceneObject().Tag = "Untagged";
  SceneObject* third = engine.CreateObject("Third");
  Camera* untagged = third->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), camera) << "no tagged camera: the first enabled one";
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), untagged);
  third->Tag = Camera::MainCameraTag;
  camera->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), untagged) << "retagged: the only tagged camera";
}
}  // namespace
