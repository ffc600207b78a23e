// The renderer's frame as a device sees it, through a device that records what it is given.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "support/GameTestContext.h"

namespace {
// Stores one Call per Draw, so the tests can index the calls by frame.
struct RecordingDevice : RenderDevice {
  struct Call {
    int DrawCalls = 0;
    // Lists are kept as addresses and compared by identity, so a test has to keep its lists alive
    // over the frames that draw them.
    std::vector<const UiDrawList*> Lists;
    std::vector<size_t> PreviewCounts;
  };
  // Points to the fixture's vector because the renderer takes ownership of the device, and the
  // records must be reachable from the test.
  std::vector<Call>* Calls;
  explicit RecordingDevice(std::vector<Call>& calls) : Calls(&calls) {}
  void Draw(const FramePlan& plan, const RenderSettings&, const std::vector<UiLayer>& ui, RenderStats& stats) override {
    Call call{plan.Stats.DrawCalls, {}, {}};
    for (const UiLayer& layer : ui) {
      call.Lists.push_back(layer.List);
      call.PreviewCounts.push_back(layer.Previews.size());
    }
    // Only the UI count is written, which lets a test tell the device's contribution from the
    // renderer's own draw call count.
    stats.UiDrawCalls = static_cast<int>(ui.size());
    Calls->push_back(call);
  }
};

class RendererTest : public ::testing::Test {
 protected:
  // Leaves one camera and one box in view, the source of the single main view draw call the tests
  // expect.
  void SetUp() override {
    SceneObject* cameraObject = engine().CreateObject("Camera");
    cameraObject->AddComponent<Camera>();
    cameraObject->GetTransform().SetPosition({0, 2, -10});
    renderer().AttachDevice(std::make_unique<RecordingDevice>(calls));
    SceneObject* shape = engine().CreateObject("Box");
    AddMeshRenderer(*shape, Primitives::Box(), std::make_shared<Material>());
  }
  Engine& engine() { return context.GetEngine(); }
  Renderer& renderer() { return engine().Require<Renderer>(); }

  GameTestContext context;
  std::vector<RecordingDevice::Call> calls;
};

UiDrawList ListWithOrder(int order) {
  UiDrawList list;
  list.SortOrder = order;
  return list;
}
}  // namespace

TEST_F(RendererTest, DrawsSubmittedAndSourcedListsInSortOrderForOneFrameOnly) {
  // Submitted out of order, with the middle one coming from a source, so the expected order of -5,
  // 0, 10 can only come from sorting both kinds together.
  UiDrawList top = ListWithOrder(10), bottom = ListWithOrder(-5), middle = ListWithOrder(0);
  renderer().SubmitUi(top);
  renderer().SubmitUi(bottom);
  int source = renderer().AddUiSource([&](std::vector<const UiDrawList*>& lists) {
    lists.push_back(&middle);
    lists.push_back(nullptr);  // ignored
  });
  context.Frame();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Lists, (std::vector<const UiDrawList*>{&bottom, &middle, &top}));
  EXPECT_EQ(calls[0].DrawCalls, 1);
  EXPECT_EQ(renderer().Stats().DrawCalls, 1);
  EXPECT_EQ(renderer().Stats().UiDrawCalls, 3) << "the device's UI count is kept";

  // Submissions last one frame; sources stay until removed.
  context.Frame();
  EXPECT_EQ(calls[1].Lists, (std::vector<const UiDrawList*>{&middle}));
  // The number returned by AddUiSource is the handle for removal. The source captures the local
  // list by reference, so it must not be called after the list is gone.
  renderer().RemoveUiSource(source);
  context.Frame();
  EXPECT_TRUE(calls[2].Lists.empty());
}

TEST_F(RendererTest, PreviewStagesLeaveTheMainViewAndDrawInTheirLayer) {
  SceneObject* stage = engine().CreateObject("Stage");
  // Being a child of the stage is what makes the sphere part of the preview.
  AddMeshRenderer(*engine().CreateObject("Skin", &stage->GetTransform()), Primitives::Sphere(), std::make_shared<Material>());
  UiDrawList list;
  UiPreview preview;
  preview.Rect = {10, 10, 100, 100};
  preview.Stage = &stage->GetTransform();
  preview.CameraPosition = {0, 0, -4};
  list.Previews.push_back(preview);
  UiPreview empty = preview;
  empty.Rect.Width = 0;  // nothing to draw into, but the stage still stays out of the main view
  list.Previews.push_back(empty);
  renderer().SubmitUi(list);
  context.Frame();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].DrawCalls, 1) << "only the box in the main view";
  // Two previews were submitted and the one with zero width was dropped before reaching the
  // device.
  EXPECT_EQ(calls[0].PreviewCounts, std::vector<size_t>{1});
  // One call for the box plus one for the sphere, while the plan handed to the device counts only
  // the first.
  EXPECT_EQ(renderer().Stats().DrawCalls, 2) << "the preview's call counts in the statistics";
}

TEST_F(RendererTest, NoCameraStillDrawsTheUi) {
  // With its object inactive the camera no longer counts, so the box is not drawn either. The
  // device must still get its Draw call, or the UI would vanish with the camera.
  engine().FindComponents<Camera>().front()->GetSceneObject().SetActive(false);
  UiDrawList list;
  renderer().SubmitUi(list);
  context.Frame();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].DrawCalls, 0);
  EXPECT_EQ(calls[0].Lists.size(), 1u);
}
