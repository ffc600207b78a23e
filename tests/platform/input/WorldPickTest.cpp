// The default 3D fallback: the main camera's ray against real colliders.
#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "support/GameTestContext.h"

namespace {

// Log has to be set before a pointer event arrives, since both handlers use it unchecked; the
// tests set it in the same statement that adds the component.
class PressLog : public Component<PressLog> {
 public:
  EventLog* Log = nullptr;
  void OnPointerDown(const PointerEvent& e) override { Log->Add(GetSceneObject().Name + " down"); }
  void OnPointerClick(const PointerEvent& e) override { Log->Add(GetSceneObject().Name + " click"); }
};

class WorldPickTest : public ::testing::Test {
 protected:
  // The numbers used below come from this setup: on a 1280 by 720 screen the centre is (640, 360),
  // so a ray through that pixel runs from z -10 along the z axis and meets whatever stands at x 0,
  // y 0.
  WorldPickTest() {
    Device::SetScreen({1280, 720});
    SceneObject* camera = GetEngine().CreateObject("Camera");
    camera->Tag = Camera::MainCameraTag;
    camera->AddComponent<Camera>();
    camera->GetTransform().SetPosition({0, 0, -10});  // looking along +z at the origin
  }
  Engine& GetEngine() { return _context.GetEngine(); }
  SceneObject* Ball(Vector3 position) {
    SceneObject* ball = GetEngine().CreateObject("Ball");
    ball->GetTransform().SetPosition(position);
    ball->AddComponent<SphereCollider>(0.5f);
    ball->AddComponent<PressLog>()->Log = &_log;
    return ball;
  }
  // Down and up are both queued before the single frame that handles them, so one call yields a
  // whole click. The log is emptied just before that frame, so it then holds only this press's
  // lines.
  void Press(float x, float y) {
    auto& input = GetEngine().Require<InputSystem>();
    input.FeedPointer({PointerEvent::MouseId, PointerPhase::Down, {x, y}});
    input.FeedPointer({PointerEvent::MouseId, PointerPhase::Up, {x, y}});
    _log.Clear();
    _context.Frame();
  }

  GameTestContext _context;
  EventLog _log;
};

TEST_F(WorldPickTest, PressAtTheColliderOnScreenReachesIt) {
  SceneObject* ball = Ball({0, 0, 0});
  EXPECT_EQ(InputSystem::PickWithMainCamera({640, 360}), ball);
  EXPECT_EQ(InputSystem::PickWithMainCamera({100, 100}), nullptr);
  Press(640, 360);
  EXPECT_EQ(_log.Lines, (std::vector<std::string>{"Ball down", "Ball click"}));
  Press(100, 100);
  EXPECT_TRUE(_log.Lines.empty());
}

TEST_F(WorldPickTest, NearestColliderWinsAndTriggersArePassedThrough) {
  SceneObject* ball = Ball({0, 0, 0});
  SceneObject* wall = GetEngine().CreateObject("Wall");
  wall->GetTransform().SetPosition({0, 0, -3});
  // The wall is 0.2 thick, so its front is at z -3.1, 6.9 from the camera, while the ball's front
  // at z -0.5 is 9.5 away.
  auto* box = wall->AddComponent<BoxCollider>(Vector3(4, 4, 0.2f));
  EXPECT_EQ(InputSystem::PickWithMainCamera({640, 360}), wall);
  box->SetIsTrigger(true);
  EXPECT_EQ(InputSystem::PickWithMainCamera({640, 360}), ball);
}

TEST_F(WorldPickTest, ElementOnAWorldCanvasTakesThePressBeforeTheWorld) {
  Ball({0, 0, 2});
  SceneObject* canvas = GetEngine().CreateObject("WorldCanvas");
  canvas->AddComponent<RectTransform>()->SizeDelta = {200, 200};
  canvas->AddComponent<Canvas>()->RenderMode = CanvasRenderMode::WorldSpace;
  // At this scale the 200 unit canvas is 2 world units wide and the sign 1. They stand at z 0,
  // nearer than the ball, whose front is at z 1.5.
  canvas->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  SceneObject* sign = GetEngine().CreateObject("Sign", &canvas->GetTransform());
  sign->AddComponent<RectTransform>()->SizeDelta = {100, 100};
  sign->AddComponent<UiImage>();
  sign->AddComponent<PressLog>()->Log = &_log;
  Press(640, 360);
  EXPECT_EQ(_log.Lines, (std::vector<std::string>{"Sign down", "Sign click"}));
  // With the image out of the way the same press reaches the ball, so the canvas itself does not
  // stop it.
  sign->GetComponent<UiImage>()->RaycastTarget = false;
  Press(640, 360);
  EXPECT_EQ(_log.Lines, (std::vector<std::string>{"Ball down", "Ball click"}));
}

TEST_F(WorldPickTest, NoMainCameraPicksNothing) {
  Ball({0, 0, 0});
  // Only the Camera component goes, and the frame after it lets the removal take effect. The ball
  // stays in the middle of the view, so the null result comes from the missing camera.
  Destroy(Camera::Main()->GetSceneObject().GetComponent<Camera>());
  _context.Frame();
  EXPECT_EQ(InputSystem::PickWithMainCamera({640, 360}), nullptr);
}

}  // namespace
