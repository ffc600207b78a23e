// The camera's framing for the screen's shape: as set up on a screen as wide as the reference or
// wider; on a narrower one, a wider field and a pull back along the view that keep the ground point
// in the middle of the screen and at least the reference's width of ground across it.
#include "game/CameraFraming.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "support/GameTestContext.h"

namespace {
class CameraFramingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine& engine = ctx.GetEngine();
    DeferredCreation batch(engine);
    SceneObject* rig = engine.CreateObject("Rig");
    rig->GetTransform().SetPosition({16, 21, 0});
    rig->GetTransform().SetEulerAngles({24, -90, 0});
    SceneObject* holder = engine.CreateObject("Framing", &rig->GetTransform());
    SceneObject* cameraObject = engine.CreateObject("Camera", &holder->GetTransform());
    camera = cameraObject->AddComponent<Camera>();
    framing = holder->AddComponent<CameraFraming>();
    framing->Target = camera;
    framing->FieldOfView = 55;
    framing->ReferenceAspect = 4.0f / 3.0f;
    framing->MaxFieldOfView = 75;
    labels = &engine.CreateObject("Labels")->GetTransform();
    labels->SetLocalScale({0.5f, 0.5f, 0.5f});
    framing->WorldLabels = labels;
  }
  void TearDown() override { Device::SetScreen({}); }

  // Where the ray through a screen point meets the ground.
  Vector3 Ground(float x, float y) {
    Ray ray = camera->ScreenPointToRay({x, y});
    float t = -ray.Origin.y / ray.Direction.y;
    return ray.GetPoint(t);
  }
  struct Seen {
    Vector3 Centre;
    float Across;  // ground width between the screen's side edges, through its middle row
    float FieldOfView;
  };
  Seen On(int width, int height) {
    Device::SetScreen({width, height});
    ctx.Frame();
    float w = static_cast<float>(width), h = static_cast<float>(height);
    return {Ground(w * 0.5f, h * 0.5f), Vector3::Distance(Ground(0, h * 0.5f), Ground(w, h * 0.5f)), camera->FieldOfView};
  }

  GameTestContext ctx;
  Camera* camera = nullptr;
  CameraFraming* framing = nullptr;
  Transform* labels = nullptr;
};

TEST_F(CameraFramingTest, WideScreensKeepTheSetUpViewAndNarrowOnesKeepTheReferenceWidthOfGround) {
  Seen landscape = On(1280, 720);
  EXPECT_FLOAT_EQ(landscape.FieldOfView, 55);
  EXPECT_EQ(framing->GetTransform().LocalPosition(), Vector3::Zero());
  EXPECT_EQ(labels->LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
  Seen reference = On(1024, 768);
  EXPECT_FLOAT_EQ(reference.FieldOfView, 55) << "the reference shape itself";

  struct Case {
    int Width, Height;
  };
  for (Case c : {Case{720, 1280}, Case{1080, 2340}, Case{768, 1024}}) {
    SCOPED_TRACE(::testing::Message() << c.Width << "x" << c.Height);
    Seen portrait = On(c.Width, c.Height);
    EXPECT_GT(portrait.FieldOfView, 55);
    EXPECT_LE(portrait.FieldOfView, 75 + 1e-3f);
    EXPECT_LT(framing->GetTransform().LocalPosition().z, 0) << "pulled back, behind the rig";
    EXPECT_LT(Vector3::Distance(portrait.Centre, reference.Centre), 1e-2f) << "the same ground point in the middle";
    EXPECT_GE(portrait.Across, reference.Across * 0.99f) << "as much ground across as the reference shows";
    EXPECT_GT(labels->LocalScale().x, 0.5f) << "the labels grow as the camera backs away";
  }
  On(1280, 720);
  EXPECT_EQ(framing->GetTransform().LocalPosition(), Vector3::Zero()) << "turned back to landscape";
  EXPECT_FLOAT_EQ(camera->FieldOfView, 55);
  EXPECT_EQ(labels->LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
}
}  // namespace
