/*
 * Drives a DebugOverlay headlessly, with the renderer taken from a fresh GameTestContext. The
 * button tests build the overlay's draw list, find a button in it by its tint, and send pointer
 * phases at that spot through HandlePointer, whose result says whether the overlay claims the
 * event. A press on a button changes state in the overlay or in the renderer, which the tests then
 * read back. Pointer coordinates have y up while the list has y down, so each point has to go
 * through the flip in CentreOfQuad first.
 */
#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Renderer.h"
#include "support/GameTestContext.h"

namespace {
// Screen point (y up) at the centre of the first command quad whose tint is (r, g, b).
Vector2 CentreOfQuad(const UiDrawList& list, float r, float g, float b, int screenHeight) {
  // Vertices are taken four at a time, one quad each, and the first corner's tint stands for the
  // whole quad. The bound i + 3 < size keeps the read of corner i + 2 inside the list, also when
  // it is empty.
  for (size_t i = 0; i + 3 < list.Vertices.size(); i += 4) {
    const UiVertex& v = list.Vertices[i];
    if (std::fabs(v.R - r) < 1e-3f && std::fabs(v.G - g) < 1e-3f && std::fabs(v.B - b) < 1e-3f) {
      const UiVertex& w = list.Vertices[i + 2];
      // Corners 0 and 2 are diagonal, so their midpoint is the centre. The flip turns a quad
      // spanning y 20 to 40 on a 720 high screen into 720 - 30 = 690.
      return {(v.X + w.X) / 2, static_cast<float>(screenHeight) - (v.Y + w.Y) / 2};
    }
  }
  // ADD_FAILURE does not stop the test, so the caller carries on with the point (0, 0).
  ADD_FAILURE() << "no quad of that colour";
  return {};
}

PointerInput Press(PointerInput::Phase phase, Vector2 at, int id = PointerInput::MouseId) { return {phase, id, at, 1}; }
}  // namespace

TEST(DebugOverlay, StartsHiddenAndLetsPressesOnItsButtonsPass) {
  GameTestContext context;
  Renderer& renderer = context.GetEngine().Require<Renderer>();
  DebugOverlay overlay(renderer);
  EXPECT_FALSE(overlay.Visible);
  // Build still lays out the buttons while Visible is false, so the refusals below come from the
  // flag and not from a missed button.
  Vector2 stats = CentreOfQuad(overlay.Build(1280, 720), 0.15f, 0.35f, 0.75f, 720);
  EXPECT_FALSE(overlay.HandlePointer(Press(PointerInput::Phase::Down, stats))) << "the press goes to the game";
  EXPECT_FALSE(overlay.ShowStats());
  // A Down that was refused must not capture the pointer, or this Up would be claimed.
  EXPECT_FALSE(overlay.HandlePointer(Press(PointerInput::Phase::Up, stats)));

  overlay.Visible = true;
  EXPECT_TRUE(overlay.HandlePointer(Press(PointerInput::Phase::Down, stats)));
  EXPECT_TRUE(overlay.ShowStats());
}

TEST(DebugOverlay, ButtonsToggleStatisticsAndBatchingAndKeepTheirPointer) {
  GameTestContext context;
  Renderer& renderer = context.GetEngine().Require<Renderer>();
  DebugOverlay overlay(renderer);
  overlay.Visible = true;
  const UiDrawList& list = overlay.Build(1280, 720);
  ASSERT_FALSE(list.Commands.empty());
  Vector2 stats = CentreOfQuad(list, 0.15f, 0.35f, 0.75f, 720);
  Vector2 batching = CentreOfQuad(list, 0.15f, 0.55f, 0.3f, 720);

  EXPECT_TRUE(overlay.HandlePointer(Press(PointerInput::Phase::Down, stats)));
  EXPECT_TRUE(overlay.ShowStats());
  // The release (and any drag before it) of that press belongs to the overlay too, wherever it is.
  EXPECT_TRUE(overlay.HandlePointer(Press(PointerInput::Phase::Move, {600, 300})));
  EXPECT_TRUE(overlay.HandlePointer(Press(PointerInput::Phase::Up, {600, 300})));
  // The first Up ended the capture, so the same event now passes.
  EXPECT_FALSE(overlay.HandlePointer(Press(PointerInput::Phase::Up, {600, 300})));

  ASSERT_TRUE(renderer.Batching());
  // Captures are kept per pointer id: 3 is held here while the mouse id stays free for the game.
  EXPECT_TRUE(overlay.HandlePointer(Press(PointerInput::Phase::Down, batching, 3)));
  EXPECT_FALSE(renderer.Batching());
  EXPECT_FALSE(overlay.HandlePointer(Press(PointerInput::Phase::Down, {600, 300}))) << "other pointers pass";
  EXPECT_TRUE(overlay.HandlePointer(Press(PointerInput::Phase::Up, batching, 3)));

  // The same point was a hit earlier in this test, so only the flag can turn the press away.
  overlay.Visible = false;
  EXPECT_FALSE(overlay.HandlePointer(Press(PointerInput::Phase::Down, stats)));
}

TEST(DebugOverlay, CountsFramesPerSecondOverHalfSecondWindows) {
  GameTestContext context;
  DebugOverlay steady(context.GetEngine().Require<Renderer>());
  EXPECT_EQ(steady.FramesPerSecond(), 0) << "nothing shown before the first window closes";
  // One second of frames covers two windows, and 30 frames in 0.5 s give 60.
  for (int i = 0; i < 60; ++i) steady.CountFrame(1.0 / 60.0);
  EXPECT_NEAR(steady.FramesPerSecond(), 60, 0.5f);
  DebugOverlay slow(context.GetEngine().Require<Renderer>());
  // Ten frames of 0.05 s fill a window, and 10 / 0.5 gives 20.
  for (int i = 0; i < 30; ++i) slow.CountFrame(0.05);
  EXPECT_NEAR(slow.FramesPerSecond(), 20, 0.5f);
}

TEST(DebugOverlay, BoxesButtonDrawsTheSourcesBoxesInFrontOfTheMainCameraOnly) {
  GameTestContext context;
  Engine& engine = context.GetEngine();
  SceneObject* eye = engine.CreateObject("Camera");
  eye->Tag = Camera::MainCameraTag;
  eye->AddComponent<Camera>();  // at the origin, looking along +z
  Renderer& renderer = engine.Require<Renderer>();
  DebugOverlay overlay(renderer);
  overlay.Visible = true;
  const Color ahead(0, 1, 0, 0.1f), behind(0, 1, 1, 0.3f);
  overlay.GizmoSource = [&] {
    return std::vector<GizmoBox>{{Bounds({0, 0, 10}, {2, 2, 2}), ahead}, {Bounds({0, 0, -10}, {2, 2, 2}), behind}};
  };
  auto verticesOf = [](const UiDrawList& list, Color c) {
    std::vector<UiVertex> found;
    for (const UiVertex& v : list.Vertices) {
      // The exact comparison relies on the overlay writing the source's colour into its vertices
      // unchanged, alpha included.
      if (v.R == c.r && v.G == c.g && v.B == c.b && v.A == c.a) found.push_back(v);
    }
    return found;
  };
  const UiDrawList& before = overlay.Build(1280, 720);
  EXPECT_TRUE(verticesOf(before, ahead).empty()) << "off until asked for";
  // The button is looked up before the second Build, while the first list is still the current
  // one.
  Vector2 button = CentreOfQuad(before, 0.55f, 0.35f, 0.15f, 720);
  ASSERT_TRUE(overlay.HandlePointer(Press(PointerInput::Phase::Down, button)));
  EXPECT_TRUE(overlay.ShowGizmos());

  const UiDrawList& after = overlay.Build(1280, 720);
  std::vector<UiVertex> box = verticesOf(after, ahead);
  ASSERT_EQ(box.size(), 24u) << "six faces of four corners";
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const UiVertex& v : box) {
    // The extent is taken over all the corners, so their order does not matter. Box and camera
    // share the z axis, so the middle lands at 1280 / 2 = 640 and 720 / 2 = 360, which is the same
    // with y up or down.
    minX = std::min(minX, v.X), maxX = std::max(maxX, v.X), minY = std::min(minY, v.Y), maxY = std::max(maxY, v.Y);
  }
  EXPECT_NEAR((minX + maxX) / 2, 640, 1) << "centred ahead of the camera";
  EXPECT_NEAR((minY + maxY) / 2, 360, 1);
  EXPECT_TRUE(verticesOf(after, behind).empty()) << "a box behind the camera is not drawn";
}
