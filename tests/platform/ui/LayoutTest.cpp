/*
 * Checks where UI rectangles end up on screen: anchors, pivots, stretching, canvas scaling,
 * shrinking panels, transforms and horizontal rows. The tests build small trees under a canvas,
 * change the screen size or a property, and compare the resulting bounds with numbers worked out
 * by hand. Screen bounds are in pixels with the origin at the bottom left, and the default setup
 * is 1280 x 720, so there one canvas unit is one pixel and the centre is (640, 360). Some tests
 * query straight after a change, others run a frame first, so both the immediate path and the
 * per-frame layout are covered. Row tests share a fixture that remembers the items in
 * left-to-right order.
 */
#include "platform/ui/Layout.h"

#include "UiFixture.h"
#include "platform/ui/ShrinkToFit.h"
#include "platform/ui/UiImage.h"

namespace {

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchoredPositionPlacesThePivotFromTheAnchorReference) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* rect = MakeRect("Box", canvas, {100, 50}, {10, 20});
  // With the pivot at the bottom-left corner, the anchored position gives that corner directly:
  // 640 + 10 = 650 and 360 + 20 = 380.
  rect->Pivot = {0, 0};
  // Centre anchors: the pivot (bottom-left corner) sits 10, 20 from the screen centre.
  ExpectRectNear(Ui().ScreenBounds(*rect), {650, 380, 100, 50});

  // Anchor and pivot both go to the top-right corner, so negative offsets point inwards. The right
  // edge is at 1280 - 10 = 1270 and the top at 710; taking off the 100 x 50 size gives (1170,
  // 660).
  rect->SetAnchors({1, 1}, {1, 1});
  rect->Pivot = {1, 1};
  rect->SetAnchoredPosition({-10, -10});
  ExpectRectNear(Ui().ScreenBounds(*rect), {1280 - 110, 720 - 60, 100, 50});
}

TEST_F(LayoutTest, StretchedAnchorsFollowTheParentWithInsets) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("Panel", canvas);
  // The insets are left, bottom, right and top. The width is 1280 - 100 - 200 = 980 and the height
  // 720 - 50 - 20 = 650, with the corner at (100, 50).
  panel->Stretch(100, 50, 200, 20);
  ExpectRectNear(Ui().ScreenBounds(*panel), {100, 50, 1280 - 300, 720 - 70});
  EXPECT_EQ(panel->Size(), Vector2(980, 650));

  // A child anchored to its parent's top half, pivot at the top.
  RectTransform* child = MakeRect("Child", panel, {0, 0});
  // With a zero size delta the rectangle is exactly the anchor span. Half of the panel's 650 is
  // 325, so the child covers y from 375 to 700.
  child->SetAnchors({0, 0.5f}, {1, 1});
  child->Pivot = {0.5f, 1};
  child->SetAnchoredPosition({0, 0});
  ExpectRectNear(Ui().ScreenBounds(*child), {100, 50 + 325, 980, 325});
}

TEST_F(LayoutTest, SameRelativeRectanglesInLandscapeAndPortrait) {
  RectTransform* canvas = MakeCanvas({1280, 720});
  RectTransform* stretched = MakeRect("Stretched", canvas, {0, 0});
  stretched->SetAnchors({0.1f, 0.2f}, {0.6f, 0.9f});
  // An off-centre pivot must not shift the result: with no size delta and no offset, the rectangle
  // still fills its anchors, which span 0.5 of the width and 0.7 of the height.
  stretched->Pivot = {0.3f, 0.7f};
  stretched->SetAnchoredPosition({0, 0});

  Device::SetScreen({1280, 720});
  UiRect landscape = Relative(*stretched);
  Device::SetScreen({720, 1280});
  UiRect portrait = Relative(*stretched);
  ExpectRectNear(landscape, {0.1f, 0.2f, 0.5f, 0.7f});
  ExpectRectNear(portrait, landscape);
}

TEST_F(LayoutTest, CornerElementsKeepTheirSizeRelativeToScreenHeight) {
  RectTransform* canvas = MakeCanvas({1280, 720});
  RectTransform* corner = MakeRect("Corner", canvas, {100, 50});
  // The expected bounds put the element's top-right corner 10 units inside the screen's, so the
  // pivot has to follow the anchor passed here.
  corner->Place({1, 1}, {100, 50}, {-10, -10});

  struct Case {
    int Width, Height;
  };
  for (Case c : {Case{1280, 720}, Case{720, 1280}, Case{2560, 1440}, Case{800, 600}}) {
    Device::SetScreen({c.Width, c.Height});
    // Height alone sets the scale, even where the width shrinks. At 720 x 1280 it is 1280 / 720 =
    // 1.78, so the 100 unit width becomes 177.8 pixels; at 800 x 600 it is 0.83 and the width 83.3
    // pixels.
    float scale = static_cast<float>(c.Height) / 720.0f;
    UiRect r = Ui().ScreenBounds(*corner);
    SCOPED_TRACE(::testing::Message() << c.Width << "x" << c.Height);
    ExpectRectNear(r, {static_cast<float>(c.Width) - 110 * scale, static_cast<float>(c.Height) - 60 * scale,
                       100 * scale, 50 * scale}, 1e-2f);
  }
}

TEST_F(LayoutTest, AnExpandingCanvasKeepsTheWholeReferenceInViewOnNarrowScreens) {
  RectTransform* canvasRect = MakeCanvas({720, 1280});
  Canvas* canvas = canvasRect->GetComponent<Canvas>();
  canvas->ScaleMode = CanvasScaleMode::Expand;
  struct Case {
    int Width, Height;
    Vector2 Size;  // canvas units
  };
  // Expand uses the smaller of the width and height ratios. For 1080 x 2340 these are 1.5 and
  // 1.83, so 1.5 wins and the height is 2340 / 1.5 = 1560. For 640 x 1136 they are 0.8889 and
  // 0.8875, so height rules and the width is 640 / 0.8875 = 721.1.
  const Case cases[] = {
      {720, 1280, {720, 1280}},    // the reference
      {1280, 720, {2275.56f, 1280}},  // wider: height rules, as without Expand
      {1080, 2340, {720, 1560}},   // a tall phone: the width stays, the height grows
      {640, 1136, {721.1f, 1280}},  // nearly 9:16, a little wider
  };
  for (const Case& c : cases) {
    Device::SetScreen({c.Width, c.Height});
    SCOPED_TRACE(::testing::Message() << c.Width << "x" << c.Height);
    EXPECT_NEAR(canvas->CanvasSize().x, c.Size.x, 0.5f);
    EXPECT_NEAR(canvas->CanvasSize().y, c.Size.y, 0.5f);
  }
  // The same tall screen with height matching leaves 1080 * 1280 / 2340 = 590.8 units of width,
  // less than the 720 of the reference.
  canvas->ScaleMode = CanvasScaleMode::MatchHeight;
  Device::SetScreen({1080, 2340});
  EXPECT_NEAR(canvas->CanvasSize().x, 1080 * 1280.0f / 2340, 0.5f) << "matching the height loses width on a tall phone";
}

TEST_F(LayoutTest, APanelTooBigForItsParentShrinksAboutItsPivotAndPressesFollow) {
  Device::SetScreen({720, 1280});
  RectTransform* canvas = MakeCanvas({720, 1280});
  RectTransform* panel = MakeRect("Panel", canvas, {800, 400});
  // The margin counts on both sides, leaving 720 - 2 * 40 = 640 units for a panel 800 wide. The
  // 400 height fits easily, so width decides the factor of 0.8, which then applies to both axes.
  panel->GetSceneObject().AddComponent<ShrinkToFit>()->Margin = 40;
  RectTransform* corner = MakeRect("Corner", panel, {100, 100});
  corner->Place({1, 1}, {100, 100});
  corner->GetSceneObject().AddComponent<UiImage>();
  float k = 640.0f / 800.0f;
  ExpectRectNear(Ui().ScreenBounds(*panel), {40, 640 - 200 * k, 640, 400 * k}, 1e-2f);
  // The child shrinks with its panel to 80 x 80 and covers x 600 to 680 and y 720 to 800.
  ExpectRectNear(Ui().ScreenBounds(*corner), {680 - 100 * k, 640 + 200 * k - 100 * k, 100 * k, 100 * k}, 1e-2f);
  EXPECT_EQ(Ui().Raycast({680 - 10, 640 + 200 * k - 10}), &corner->GetSceneObject()) << "a press at the shrunk corner";
  // Unshrunk, the corner would cover x 660 to 760 and y 740 to 840, so (715, 790) would hit it.
  // The panel has no image of its own to catch the press.
  EXPECT_EQ(Ui().Raycast({715, 640 + 200 * k - 10}), nullptr) << "nothing where it was before shrinking";

  // A panel that fits keeps its size.
  panel->SizeDelta = {500, 400};
  ExpectRectNear(Ui().ScreenBounds(*panel), {110, 440, 500, 400}, 1e-2f);
}

TEST_F(LayoutTest, ScaleAndRotationComeFromTheTransform) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* window = MakeRect("Window", canvas, {200, 100});
  // Scaling happens about the centre pivot: 200 x 100 becomes 100 x 50 with the middle still at
  // (640, 360).
  window->SetScale({0.5f, 0.5f, 1});
  ExpectRectNear(Ui().ScreenBounds(*window), {640 - 50, 360 - 25, 100, 50});
  window->SetScale({1, 1, 1});
  // A quarter turn swaps the extents, so the bounds are 100 wide and 200 high around the same
  // centre.
  window->SetRotation(Quaternion::Euler(0, 0, 90));
  ExpectRectNear(Ui().ScreenBounds(*window), {640 - 50, 360 - 100, 100, 200});
}

TEST_F(LayoutTest, AnchoredPositionAndTransformStayInStep) {
  RectTransform* canvas = MakeCanvas();
  RectTransform* rect = MakeRect("Box", canvas, {100, 100});
  rect->SetAnchors({0, 0}, {0, 0});
  rect->SetAnchoredPosition3D({50, 60, 7});
  // The canvas's pivot is its centre: the bottom-left anchor is at (-640, -360).
  EXPECT_EQ(rect->GetTransform().LocalPosition(), Vector3(-590, -300, 7));

  // Writing the transform must feed back into the anchored position: 0 - (-640) = 640 and 0 -
  // (-360) = 360. Z has no anchor part and passes through unchanged.
  rect->GetTransform().SetLocalPosition({0, 0, 1});
  EXPECT_EQ(rect->AnchoredPosition3D(), Vector3(640, 360, 1));

  // Changing the anchors keeps the anchored position and moves the rectangle.
  rect->SetAnchors({1, 1}, {1, 1});
  Context().Frame();
  EXPECT_EQ(rect->AnchoredPosition3D(), Vector3(640, 360, 1));
  // The top-right anchor is at (640, 360) from the canvas centre, so the local position becomes
  // 640 + 640 and 360 + 360.
  EXPECT_EQ(rect->GetTransform().LocalPosition(), Vector3(1280, 720, 1));
}

TEST_F(LayoutTest, ResizingTheScreenKeepsAnchoredPositions) {
  RectTransform* canvas = MakeCanvas({1280, 720});
  RectTransform* rect = MakeRect("Box", canvas, {100, 100});
  rect->Place({0, 0}, {100, 100}, {80, 90});
  // A frame at the old width first, so that the resize has to move a rectangle that was already
  // laid out.
  Context().Frame();
  // The height is unchanged, so the scale stays 1 while the canvas widens to 1920. Its bottom-left
  // anchor moves from x -640 to -960 about the centre, and the box must move with it.
  Device::SetScreen({1920, 720});
  Context().Frame();
  EXPECT_EQ(rect->AnchoredPosition(), Vector2(80, 90));
  ExpectRectNear(Ui().ScreenBounds(*rect), {80, 90, 100, 100});
}

TEST_F(LayoutTest, CopyPlacedAtAWorldPositionKeepsThatPlacement) {
  // A world-space canvas: 100 canvas units per world unit.
  SceneObject* canvasObject = GetEngine().CreateObject("World");
  auto* canvasRect = canvasObject->AddComponent<RectTransform>();
  canvasRect->SizeDelta = {1000, 1000};
  canvasObject->AddComponent<Canvas>()->RenderMode = CanvasRenderMode::WorldSpace;
  canvasObject->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  canvasObject->GetTransform().SetPosition({0, 5, 0});

  RectTransform* prefab = MakeRect("Popup", canvasRect, {50, 20}, {0, 0});
  Context().Frame();
  SceneObject* copy = GetEngine().Instantiate(prefab->GetSceneObject(), Vector3(1, 6, 0), Quaternion::Identity(),
                                              &canvasRect->GetTransform());
  auto* copyRect = copy->GetComponent<RectTransform>();
  // The copy is 1 world unit right of and above the canvas at (0, 5, 0). Divided by the 0.01
  // scale, that is 100 canvas units on both axes.
  EXPECT_EQ(copyRect->AnchoredPosition3D(), Vector3(100, 100, 0));
  // Layout must not pull the copy back to the prefab's anchored position of (0, 0).
  Context().Frame();
  EXPECT_EQ(copy->GetTransform().Position(), Vector3(1, 6, 0));
  // 50 canvas units are 0.5 world units, and the transform shows the move without another frame.
  copyRect->SetAnchoredPosition(copyRect->AnchoredPosition() + Vector2(0, 50));
  EXPECT_EQ(copy->GetTransform().Position(), Vector3(1, 6.5f, 0));
}

// Builds a centred row, 80 high, with one item for every flexible weight passed in. The items are
// kept in `_items` in creation order, which is also their order from left to right, so tests can
// index them.
class HorizontalLayoutTest : public UiFixture {
 protected:
  RectTransform* MakeRow(std::vector<float> flexible, float width = 600) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* row = MakeRect("Row", canvas, {width, 80});
    auto* group = row->GetSceneObject().AddComponent<HorizontalLayoutGroup>();
    group->Spacing = 0;
    for (float flex : flexible) {
      // The 10 x 10 size is a decoy: the expected widths and heights come from the row, so a group
      // that kept or added this size would fail.
      RectTransform* child = MakeRect("Item", row, {10, 10});
      child->GetSceneObject().AddComponent<LayoutElement>()->FlexibleWidth = flex;
      _items.push_back(child);
    }
    return row;
  }
  std::vector<RectTransform*> _items;
};

TEST_F(HorizontalLayoutTest, FlexibleWidthsShareTheRow) {
  MakeRow({1, 2, 1});
  Context().Frame();
  // The weights add up to 4, so 600 / 4 = 150 per unit of weight. The left edges follow by adding
  // up widths: 340, 340 + 150 = 490, 490 + 300 = 790.
  float expectedWidths[] = {150, 300, 150};
  float expectedLeft[] = {340, 490, 790};  // the row spans 340..940 on screen
  for (size_t i = 0; i < _items.size(); ++i) {
    UiRect r = Ui().ScreenBounds(*_items[i]);
    EXPECT_NEAR(r.Width, expectedWidths[i], 1e-3f) << i;
    EXPECT_NEAR(r.X, expectedLeft[i], 1e-3f) << i;
    EXPECT_NEAR(r.Height, 80, 1e-3f);
  }
}

TEST_F(HorizontalLayoutTest, WideningOneChildNarrowsItsNeighbours) {
  MakeRow({1, 1, 1});
  Context().Frame();
  EXPECT_NEAR(Ui().ScreenBounds(*_items[1]).Width, 200, 1e-3f);
  // The change comes after a finished layout, so the next frame must share the row again: from 600
  // / 3 = 200 apiece to 150, 300, 150.
  _items[1]->GetComponent<LayoutElement>()->SetFlexibleWidth(2);
  Context().Frame();
  EXPECT_NEAR(Ui().ScreenBounds(*_items[0]).Width, 150, 1e-3f);
  EXPECT_NEAR(Ui().ScreenBounds(*_items[1]).Width, 300, 1e-3f);
  EXPECT_NEAR(Ui().ScreenBounds(*_items[2]).Width, 150, 1e-3f);
}

TEST_F(HorizontalLayoutTest, PaddingSpacingPreferredWidthsAndInactiveChildren) {
  RectTransform* row = MakeRow({0, 1, 1}, 700);
  auto* group = row->GetComponent<HorizontalLayoutGroup>();
  group->PaddingLeft = 20;
  group->PaddingRight = 30;
  group->Spacing = 10;
  // With a weight of 0 this item takes no spare width and stays at its preferred 100.
  _items[0]->GetComponent<LayoutElement>()->PreferredWidth = 100;
  RectTransform* hidden = MakeRect("Hidden", row, {10, 10});
  hidden->GetSceneObject().AddComponent<LayoutElement>()->FlexibleWidth = 5;
  // If it were counted, the hidden item would take a third gap and 5 of 7 shares, leaving the last
  // two items about 74 wide instead of 265.
  hidden->GetSceneObject().SetActive(false);
  Context().Frame();
  // Inner width 650, spacing 20, preferred 100: 530 spare shared 1:1.
  EXPECT_NEAR(Ui().ScreenBounds(*_items[0]).Width, 100, 1e-3f);
  EXPECT_NEAR(Ui().ScreenBounds(*_items[1]).Width, 265, 1e-3f);
  EXPECT_NEAR(Ui().ScreenBounds(*_items[2]).Width, 265, 1e-3f);
  // The row is 700 wide around x 640. Offsets inside it are 20 for the padding, 20 + 100 + 10 =
  // 130, and 130 + 265 + 10 = 405.
  float rowLeft = 640 - 350;
  EXPECT_NEAR(Ui().ScreenBounds(*_items[0]).X, rowLeft + 20, 1e-3f);
  EXPECT_NEAR(Ui().ScreenBounds(*_items[1]).X, rowLeft + 130, 1e-3f);
  EXPECT_NEAR(Ui().ScreenBounds(*_items[2]).X, rowLeft + 405, 1e-3f);
}

}  // namespace
