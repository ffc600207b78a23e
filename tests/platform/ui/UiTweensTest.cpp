// Tweens of anchored positions and alphas.
#include "UiFixture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"

namespace {

// Starts tweens on UI elements, advances the test context's clock and reads the elements back.
// Simulated times run past a tween's duration when its end is checked, so the final values can be
// compared exactly.
class UiTweensTest : public UiFixture {
 protected:
  UiTweensTest() : _canvas(MakeCanvas()) {}
  RectTransform* _canvas;
};

TEST_F(UiTweensTest, AnchoredMoveLandsOnItsEndAndMovesTheRectangle) {
  RectTransform* window = MakeRect("Window", _canvas, {100, 100}, {0, 100});
  window->SetAnchoredPosition3D({0, 100, 3});
  bool done = false;
  // The three-component form also moves z, here from 3 to 0.
  Tween::AnchoredMove(*window, Vector3(0, 200, 0), 0.5f).OnComplete([&] { done = true; });
  Context().Simulate(0.25);
  float y = window->AnchoredPosition().y;
  // Halfway in time only a value between the ends is required, whatever the easing.
  EXPECT_GT(y, 100);
  EXPECT_LT(y, 200);
  Context().Simulate(0.5);
  EXPECT_TRUE(done);
  EXPECT_EQ(window->AnchoredPosition3D(), Vector3(0, 200, 0));
  // The centre is at 360 + 200 and half the height is 50, so the lower edge is at 510.
  EXPECT_NEAR(Ui().ScreenBounds(*window).Y, 360 + 200 - 50, 1e-3f);

  // The two-float form keeps z.
  window->SetAnchoredPosition3D({0, 0, 4});
  Tween::AnchoredMove(*window, Vector2(30, 40), 0.1f);
  Context().Simulate(0.2);
  EXPECT_EQ(window->AnchoredPosition3D(), Vector3(30, 40, 4));
}

TEST_F(UiTweensTest, FadesClampOvershootAndKeepTheColour) {
  RectTransform* panel = MakeRect("Panel", _canvas);
  auto* group = panel->GetSceneObject().AddComponent<CanvasGroup>();
  auto* image = panel->GetSceneObject().AddComponent<UiImage>();
  image->SetColor(Color(0.2f, 0.4f, 0.6f, 0));
  // InBack first moves away from its goal, so a fade from 1 to 0 would rise above 1. OutBack
  // passes its goal before settling.
  Tween::Fade(*group, 0, 0.2f).SetEase(Ease::InBack);
  Tween::Fade(*image, 0.8f, 0.2f).SetEase(Ease::OutBack);
  for (int i = 0; i < 20; ++i) {
    Context().Frame();
    EXPECT_GE(group->Alpha, 0);
    EXPECT_LE(group->Alpha, 1);
    EXPECT_GE(image->Alpha(), 0);
    EXPECT_LE(image->Alpha(), 1);
  }
  EXPECT_FLOAT_EQ(group->Alpha, 0);
  EXPECT_FLOAT_EQ(image->Alpha(), 0.8f);
  EXPECT_FLOAT_EQ(image->GetColor().g, 0.4f);

  Tween::Colour(*image, Color(1, 0, 0, 1), 0.1f);
  Context().Simulate(0.2);
  EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 1));
}

TEST_F(UiTweensTest, TweenOfADestroyedElementIsDropped) {
  RectTransform* rect = MakeRect("Popup", _canvas);
  bool done = false;
  Tween::AnchoredMove(*rect, Vector3(0, 50, 0), 0.3f).OnComplete([&] { done = true; });
  // One frame lets the tween run before its target goes. The 0.5 s afterwards exceed its 0.3 s, so
  // a surviving tween would have called back.
  Context().Frame();
  GetEngine().Destroy(&rect->GetSceneObject());
  Context().Simulate(0.5);
  EXPECT_FALSE(done);
}

}  // namespace
