// Hit testing: which element a screen point reaches.
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace {

// Gives the tests a shared screen canvas and short ways to add images and probe points. Images
// added later to the same parent lie on top, so the order of the MakeImage calls matters.
class RaycastTest : public UiFixture {
 protected:
  // The base fixture is constructed before the members, so MakeCanvas can already be used here.
  RaycastTest() : _canvas(MakeCanvas()) {}
  // An image of `size` centred at `anchored` (canvas units from the screen centre).
  SceneObject* MakeImage(const char* name, Vector2 size, Vector2 anchored = {}, RectTransform* parent = nullptr) {
    // A null parent stands for the shared canvas.
    RectTransform* rect = MakeRect(name, parent ? parent : _canvas, size, anchored);
    rect->GetSceneObject().AddComponent<UiImage>();
    return &rect->GetSceneObject();
  }
  // Screen pixels, origin bottom-left.
  SceneObject* At(float x, float y) { return Ui().Raycast({x, y}); }
  RectTransform* _canvas;
};

TEST_F(RaycastTest, PicksTheTopmostElementUnderThePoint) {
  SceneObject* back = MakeImage("Back", {400, 400});
  SceneObject* front = MakeImage("Front", {100, 100});
  // Front covers x 590 to 690 and back 440 to 840, so the centre lies in both and x 800 in back
  // alone.
  EXPECT_EQ(At(640, 360), front);
  EXPECT_EQ(At(800, 360), back);
  EXPECT_EQ(At(10, 10), nullptr);
  // Reordering siblings changes which is on top.
  front->GetTransform().SetSiblingIndex(0);
  // As the first sibling, front now lies beneath back. The new order counts at once, with no frame
  // in between.
  EXPECT_EQ(At(640, 360), back);
}

TEST_F(RaycastTest, ChildrenAreAboveTheirParentAndEdgesCount) {
  SceneObject* parent = MakeImage("Parent", {200, 200});
  SceneObject* child = MakeImage("Child", {50, 50}, {0, 0}, parent->GetComponent<RectTransform>());
  EXPECT_EQ(At(640, 360), child);
  // The child reaches 25 units from the centre. A point exactly on that edge still belongs to it;
  // one pixel further goes to the parent.
  EXPECT_EQ(At(640 + 25, 360), child);
  EXPECT_EQ(At(640 + 26, 360), parent);
}

TEST_F(RaycastTest, CanvasGroupThatBlocksNothingIsSkipped) {
  SceneObject* back = MakeImage("Back", {400, 400});
  // The overlay has no image, so it cannot be hit itself; what the group changes is whether its
  // child can.
  RectTransform* overlay = MakeRect("Overlay", _canvas, {400, 400});
  auto* group = overlay->GetSceneObject().AddComponent<CanvasGroup>();
  SceneObject* inside = MakeImage("Inside", {100, 100}, {}, overlay);
  EXPECT_EQ(At(640, 360), inside);
  // The flag on the group reaches down to the image inside it, and the press falls through to what
  // lies beneath.
  group->BlocksRaycasts = false;
  EXPECT_EQ(At(640, 360), back);
  // Alpha alone does not stop presses.
  group->BlocksRaycasts = true;
  group->Alpha = 0;
  EXPECT_EQ(At(640, 360), inside);
}

TEST_F(RaycastTest, NonInteractableButtonIsSkipped) {
  SceneObject* back = MakeImage("Back", {400, 400});
  SceneObject* buttonObject = MakeImage("Button", {100, 100});
  auto* button = buttonObject->AddComponent<Button>();
  EXPECT_EQ(At(640, 360), buttonObject);
  // The button's own image is skipped along with it, so the press is not swallowed but reaches the
  // image behind.
  button->Interactable = false;
  EXPECT_EQ(At(640, 360), back);
  // Its icons go with it.
  SceneObject* icon = MakeImage("Icon", {20, 20}, {}, buttonObject->GetComponent<RectTransform>());
  // The icon has no button of its own; the one on its parent decides for it.
  EXPECT_EQ(At(640, 360), back);
  button->Interactable = true;
  EXPECT_EQ(At(640, 360), icon);
  // Out of the way, so that the centre would reach the button itself again.
  icon->SetActive(false);
  // A canvas group that turns interaction off does the same.
  back->AddComponent<CanvasGroup>();
  auto* group = buttonObject->AddComponent<CanvasGroup>();
  // The button's own flag is still true from above, so the group alone makes it non-interactable.
  // The default group on the back image leaves that one reachable.
  group->Interactable = false;
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_EQ(At(640, 360), back);
}

TEST_F(RaycastTest, InactiveDisabledAndNonTargetElementsAreNotHit) {
  SceneObject* back = MakeImage("Back", {400, 400});
  SceneObject* front = MakeImage("Front", {100, 100});
  front->SetActive(false);
  EXPECT_EQ(At(640, 360), back);
  // Each switch is put back before the next is tried, so a miss can be put down to a single cause.
  front->SetActive(true);
  front->GetComponent<UiImage>()->SetEnabled(false);
  EXPECT_EQ(At(640, 360), back);
  front->GetComponent<UiImage>()->SetEnabled(true);
  // This one stays off, which keeps front out of the way of the label below.
  front->GetComponent<UiImage>()->RaycastTarget = false;
  EXPECT_EQ(At(640, 360), back);

  // Texts are not targets unless asked.
  RectTransform* label = MakeRect("Label", _canvas, {100, 100});
  auto* text = label->GetSceneObject().AddComponent<Text>();
  text->Value = "label";
  EXPECT_EQ(At(640, 360), back);
  text->RaycastTarget = true;
  EXPECT_EQ(At(640, 360), &label->GetSceneObject());
}

TEST_F(RaycastTest, ScaledToNothingOrRotatedWindowsHitWhereTheyAre) {
  SceneObject* window = MakeImage("Window", {300, 100});
  // Scaled to zero the window collapses to a point, and even a press exactly there must find
  // nothing.
  window->GetTransform().SetLocalScale({0, 0, 0});
  EXPECT_EQ(At(640, 360), nullptr);
  window->GetTransform().SetLocalScale({1, 1, 1});
  // Turned by 90 degrees, the 300 x 100 window covers x 590 to 690 and y 210 to 510. So (640, 500)
  // is inside, while (780, 360), inside before the turn, is now outside.
  window->GetTransform().SetLocalEulerAngles({0, 0, 90});
  EXPECT_EQ(At(640, 360 + 140), window);
  EXPECT_EQ(At(640 + 140, 360), nullptr);
}

TEST_F(RaycastTest, HigherSortOrderCanvasIsOnTop) {
  SceneObject* low = MakeImage("Low", {100, 100});
  RectTransform* popupCanvas = MakeCanvas({1280, 720}, 10);
  // Both images cover the same pixels, so the canvases' sort order decides.
  SceneObject* high = MakeImage("High", {100, 100}, {}, popupCanvas);
  EXPECT_EQ(At(640, 360), high);
  popupCanvas->GetComponent<Canvas>()->SortOrder = -10;
  EXPECT_EQ(At(640, 360), low);
  popupCanvas->GetSceneObject().SetActive(false);
  // Back to the order that won before, so that being inactive is the one reason it loses.
  popupCanvas->GetComponent<Canvas>()->SortOrder = 10;
  EXPECT_EQ(At(640, 360), low);
}

TEST_F(RaycastTest, WorldCanvasIsHitAlongTheRayNearestFirst) {
  // Makes a world-space canvas facing along Z at the given depth, covering -1 to 1 in x and y, and
  // returns its rectangle as a parent for images.
  auto worldCanvas = [&](const char* name, float z) {
    SceneObject* object = GetEngine().CreateObject(name);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SizeDelta = {200, 200};
    object->AddComponent<Canvas>()->RenderMode = CanvasRenderMode::WorldSpace;
    object->GetTransform().SetPosition({0, 0, z});
    object->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});  // 2 x 2 world units
    return rect;
  };
  SceneObject* far = MakeImage("Far", {200, 200}, {}, worldCanvas("FarCanvas", 10));
  // Shifted by 50 units, this image covers x 0 to 1 in world units, leaving the left half of the
  // far one visible past it.
  SceneObject* near = MakeImage("Near", {100, 100}, {50, 0}, worldCanvas("NearCanvas", 5));
  Ray leftOfNear({-0.5f, 0, -10}, {0, 0, 1});
  // Crosses both images, near after 15 units and far after 20, so distance has to choose.
  Ray offCentre({0.5f, 0, -10}, {0, 0, 1});
  Ray missing({5, 0, -10}, {0, 0, 1});
  // Away from the screen canvas's elements (which would win).
  EXPECT_EQ(Ui().Raycast({10, 10}, &offCentre), near);
  EXPECT_EQ(Ui().Raycast({10, 10}, &leftOfNear), far);
  EXPECT_EQ(Ui().Raycast({10, 10}, &missing), nullptr);
  // Without a ray there is nothing to test world canvases with, so they cannot be hit.
  EXPECT_EQ(Ui().Raycast({10, 10}), nullptr);
  // Behind the ray's origin: not hit.
  Ray past({0.5f, 0, 20}, {0, 0, 1});
  EXPECT_EQ(Ui().Raycast({10, 10}, &past), nullptr);
  // Screen-space elements are above the world.
  SceneObject* overlay = MakeImage("Overlay", {100, 100});
  // The ray would still reach the near image, but the screen element at this point comes first.
  EXPECT_EQ(Ui().Raycast({640, 360}, &offCentre), overlay);
}

TEST_F(RaycastTest, HitAreasFollowTheScreenScale) {
  // Twice the 720 reference height gives a scale of 2, so 100 canvas units become 200 pixels. From
  // the bottom-left corner the image reaches x 200: 199 is in, 201 is out.
  Device::SetScreen({2560, 1440});
  SceneObject* corner = MakeImage("Corner", {100, 100});
  corner->GetComponent<RectTransform>()->Place({0, 0}, {100, 100});
  EXPECT_EQ(At(199, 199), corner);
  EXPECT_EQ(At(201, 100), nullptr);
}


// Headless (no draw lists) the frame lays nothing out; a hit test or a bounds query still sees
// the UI as it is now, moves made since the last frame included.
TEST_F(RaycastTest, WithoutDrawListsQueriesStillSeeTheUiAsItIsNow) {
  Ui().SetDrawListsEnabled(false);
  SceneObject* moved = MakeImage("Moved", {100, 100});
  Context().Frame();
  auto* rect = moved->GetComponent<RectTransform>();
  rect->SetAnchoredPosition({300, 0});
  EXPECT_EQ(At(640 + 300, 360), moved);
  EXPECT_EQ(At(640, 360), nullptr);
  // Moved once more after the hit tests, so the bounds query has to bring the layout up to date by
  // itself. The expected centre is 640 - 300 = 340.
  rect->SetAnchoredPosition({-300, 0});
  EXPECT_FLOAT_EQ(Ui().ScreenBounds(*rect).Center().x, 640 - 300);
}
}  // namespace
