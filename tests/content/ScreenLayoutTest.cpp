// The first map's screens laid out on screens from a small phone held upright to a large landscape
// monitor: on each screen the buttons a player can press lie on the screen, clear of its edges, and
// clear of each other; the menu's buttons stand off the road the ball rolls down and off the ball,
// and the blast button sits in the bottom thumb area off the crossroads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/GameScenes.h"
#include "content/ServicesContent.h"
#include "game/Gameplay.h"
#include "game/PauseMenu.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/sdk/Advertising.h"
#include "platform/sdk/GameServicesPackage.h"
#include "platform/sdk/LocalAdPlayer.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/sdk/SdkCallbacks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "progression/MainManager.h"
#include "progression/Progression.h"
#include "progression/Rewards.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "ui/ButtonIdentity.h"

namespace {
struct Pressable {
  const Button* Face;
  std::string Name;
  UiRect Box;  // screen pixels, y up
};

bool IsAncestor(const Transform& maybe, const Transform& of) {
  for (const Transform* t = of.Parent(); t; t = t->Parent()) {
    if (t == &maybe) return true;
  }
  return false;
}

bool Overlap(const UiRect& a, const UiRect& b) {
  float w = std::min(a.X + a.Width, b.X + b.Width) - std::max(a.X, b.X);
  float h = std::min(a.Y + a.Height, b.Y + b.Height) - std::max(a.Y, b.Y);
  return w > 0.5f && h > 0.5f;
}

class ScreenLayoutTest : public ::testing::TestWithParam<Device::ScreenSize> {
 protected:
  void SetUp() override {
    Device::SetScreen(GetParam());
    SdkCallbacks::Clear();
    _previousServices = GameServicesPlatform::SetPackage(
        std::make_unique<LocalGameServices>(LocalSignIn::Accept, data.File(LocalLeaderboard::FileName)));
    _previousAds = Advertisement::SetSdk(
        std::make_unique<LocalAdPlayer>(LocalAdMode::Local, ServicesContent::LocalPlacements(ServicesContent::Data())));
    GameScenes::AddAll(ctx.GetEngine());
    ctx.GetEngine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(1.0);
  }
  void TearDown() override {
    SdkCallbacks::Clear();
    ctx.GetEngine().LoadScene(GameScenes::DowntownScene);
    ctx.Frame();
    Advertisement::SetSdk(std::move(_previousAds));
    GameServicesPlatform::SetPackage(std::move(_previousServices));
    Device::SetScreen({});
  }

  // Taps the button up now with that identity and lets its panel settle.
  void Tap(ButtonId id, int index = 0) {
    Button* button = FindButton(ctx.GetEngine(), id, index);
    ASSERT_NE(button, nullptr) << "button " << static_cast<int>(id) << " is up";
    button->Click();
    ctx.Simulate(1.0);
  }

  // The buttons a press can reach now: up, interactable, and the topmost thing at their centre.
  std::vector<Pressable> Reachable() {
    UiSystem& ui = UiSystem::Current();
    ui.Layout();
    std::vector<Pressable> found;
    for (Button* button : ctx.GetEngine().FindComponents<Button>()) {
      if (!button->IsActiveAndEnabled() || !button->IsInteractable()) continue;
      const auto* image = button->GetComponent<UiImage>();
      const auto* rect = button->GetComponent<RectTransform>();
      if (!image || !image->IsActiveAndEnabled() || !image->RaycastTarget || !rect) continue;
      UiRect box = ui.ScreenBounds(*rect);
      if (box.Width < 1 || box.Height < 1) continue;
      SceneObject* hit = ui.Raycast(box.Center());
      if (hit != &button->GetSceneObject()) continue;
      found.push_back({button, button->GetSceneObject().Name, box});
    }
    return found;
  }

  // Canvas units to pixels of the game's canvases.
  float Scale() {
    for (Canvas* canvas : ctx.GetEngine().FindComponents<Canvas>()) {
      if (canvas->IsRoot() && !canvas->IsWorldSpace()) return canvas->ScaleFactor();
    }
    return 1;
  }

  // Every reachable button on the screen, `margin` canvas units clear of its edges (a full-screen
  // backdrop aside), and none overlapping another unless one holds the other.
  void ExpectClearLayout(const char* screen) {
    Device::ScreenSize size = GetParam();
    std::vector<Pressable> buttons = Reachable();
    EXPECT_FALSE(buttons.empty()) << screen;
    float margin = kEdgeMargin * Scale() - 0.5f;
    for (const Pressable& b : buttons) {
      bool fullScreen = b.Box.Width >= static_cast<float>(size.Width) - 1 && b.Box.Height >= static_cast<float>(size.Height) - 1;
      if (fullScreen) continue;
      EXPECT_TRUE(b.Box.X >= margin && b.Box.Y >= margin && b.Box.X + b.Box.Width <= static_cast<float>(size.Width) - margin &&
                  b.Box.Y + b.Box.Height <= static_cast<float>(size.Height) - margin)
          << screen << ": " << b.Name << " at (" << b.Box.X << ", " << b.Box.Y << ") size " << b.Box.Width << "x" << b.Box.Height
          << " is within " << kEdgeMargin << " units of the edge or off the screen";
    }
    for (const Pressable& b : buttons) {
      EXPECT_GE(std::min(b.Box.Width, b.Box.Height), kMinTarget * Scale() - 0.5f)
          << screen << ": " << b.Name << " is " << b.Box.Width << "x" << b.Box.Height << " pixels, under a thumb's "
          << kMinTarget << " units";
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const Transform& a = buttons[i].Face->GetTransform();
        const Transform& c = buttons[j].Face->GetTransform();
        if (IsAncestor(a, c) || IsAncestor(c, a)) continue;
        EXPECT_FALSE(Overlap(buttons[i].Box, buttons[j].Box)) << screen << ": " << buttons[i].Name << " and " << buttons[j].Name << " overlap";
      }
    }
  }

  static Vector2 OnScreen(Vector3 world) {
    Vector3 p = Camera::Main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }

  static constexpr float kEdgeMargin = 40;
  static constexpr float kMinTarget = 88;
  TempDataDir data{"screen-layout"};
  GameTestContext ctx;

 private:
  std::unique_ptr<GameServicesPackage> _previousServices;
  std::unique_ptr<AdsSdk> _previousAds;
};

TEST_P(ScreenLayoutTest, EveryScreenKeepsItsButtonsOnScreenAndApart) {
  ExpectClearLayout("menu");

  // The menu's buttons stand off the ball and off the road ahead of it (from a tenth of the way on,
  // past the platform the ball waits on), out to the rails beyond the band the ball may roll in; the
  // road runs down from under the ball to the ground at the line.
  Gameplay& gameplay = *Gameplay::Instance;
  Vector3 ball = gameplay.WreckingBall->GetTransform().Position();
  std::vector<Pressable> menu = Reachable();
  constexpr float kRail = 1.5f;
  for (float z : {gameplay.ZMinMax.x - kRail, 0.0f, gameplay.ZMinMax.y + kRail}) {
    for (int i = 1; i <= 10; ++i) {
      float t = static_cast<float>(i) / 10;
      float x = ball.x + (gameplay.PreCrashX - ball.x) * t;
      Vector3 world{x, (ball.y - 1) * (1 - t), z};
      if (Camera::Main()->WorldToScreenPoint(world).z <= 0) continue;
      Vector2 at = OnScreen(world);
      for (const Pressable& b : menu) {
        EXPECT_FALSE(b.Box.Contains(at)) << b.Name << " covers the road at x " << x << ", z " << z;
      }
    }
  }
  Vector2 ballAt = OnScreen(ball);
  for (const Pressable& b : menu) EXPECT_FALSE(b.Box.Contains(ballAt)) << b.Name << " covers the ball";
  // The drag hint presses where the ball waits.
  for (RectTransform* rect : ctx.GetEngine().FindComponents<RectTransform>(true)) {
    if (rect->GetSceneObject().Name != "Finger Hint") continue;
    Vector2 hint = UiSystem::Current().ScreenBounds(*rect).Center();
    EXPECT_LT((hint - ballAt).Magnitude(), 0.06f * static_cast<float>(GetParam().Height))
        << "the hand presses at (" << hint.x << ", " << hint.y << "), the ball is at (" << ballAt.x << ", " << ballAt.y << ")";
  }

  Tap(ButtonId::MenuToggle);
  ExpectClearLayout("menu panel");
  Tap(ButtonId::MenuToggle);
  Tap(ButtonId::Upgrade, 2);
  ExpectClearLayout("upgrade details");
  Tap(ButtonId::Shop);
  ExpectClearLayout("shop");
  Tap(ButtonId::ShopClose);
  Tap(ButtonId::Maps);
  ExpectClearLayout("maps");
  Tap(ButtonId::MapsClose);
  Tap(ButtonId::Leaderboard);
  ExpectClearLayout("leaderboard");
  Tap(ButtonId::LeaderboardClose);
  ASSERT_TRUE(PauseMenu::Instance);
  PauseMenu::Instance->Pause();
  ctx.Simulate(0.5);
  ExpectClearLayout("pause");
  Tap(ButtonId::PauseResume);

  // A game, launched by a drag on the ball, to the crash.
  auto& input = ctx.GetEngine().Require<InputSystem>();
  float drag = static_cast<float>(GetParam().Height) * 0.2f;
  input.FeedPointer({PointerEvent::MouseId, PointerPhase::Down, ballAt});
  ctx.Frame();
  input.FeedPointer({PointerEvent::MouseId, PointerPhase::Move, ballAt - Vector2(0, drag)});
  ctx.Frame();
  input.FeedPointer({PointerEvent::MouseId, PointerPhase::Up, ballAt - Vector2(0, drag)});
  ASSERT_TRUE(ctx.RunUntil([&] { return gameplay.CurrentPhase() == Phase::Crash; }, 15)) << "the press reached the ball";
  ctx.Simulate(0.3);
  ExpectClearLayout("crash");
  Button* blast = FindButton(ctx.GetEngine(), ButtonId::Blast);
  ASSERT_NE(blast, nullptr);
  UiRect box = UiSystem::Current().ScreenBounds(*blast->GetComponent<RectTransform>());
  EXPECT_LT(box.Center().y, static_cast<float>(GetParam().Height) / 3) << "the blast button is in the bottom third";
  EXPECT_FALSE(box.Contains(OnScreen(gameplay.TrafficCenter->Position()))) << "the blast button covers the crossroads";

  ASSERT_TRUE(Rewards::Instance && Rewards::Instance->RewardScreen);
  ASSERT_TRUE(ctx.RunUntil([&] { return Rewards::Instance->RewardScreen->ActiveInHierarchy(); }, 30)) << "the game ends";
  ctx.Simulate(1.5);
  ExpectClearLayout("reward");
}

std::string SizeName(const ::testing::TestParamInfo<Device::ScreenSize>& info) {
  return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayoutTest,
                         ::testing::Values(Device::ScreenSize{640, 1136}, Device::ScreenSize{720, 1280},
                                           Device::ScreenSize{1080, 1920}, Device::ScreenSize{1080, 2340},
                                           Device::ScreenSize{768, 1024}, Device::ScreenSize{1024, 768},
                                           Device::ScreenSize{1136, 640}, Device::ScreenSize{1280, 720},
                                           Device::ScreenSize{1920, 1080}, Device::ScreenSize{2560, 1440}),
                         SizeName);
}  // namespace

namespace {
// A phone turned on its side shows the menu's buttons as large as held upright: the landscape
// layout is not the upright one shrunk to the screen's height.
TEST(ScreenOrientationTest, ButtonsAreAsLargeOnTheScreenHeldEitherWay) {
  auto upgradeHeight = [](Device::ScreenSize size) {
    TempDataDir data{"screen-orientation"};
    GameTestContext ctx;
    Device::SetScreen(size);
    GameScenes::AddAll(ctx.GetEngine());
    ctx.GetEngine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(0.5);
    Button* button = FindButton(ctx.GetEngine(), ButtonId::Upgrade, 0);
    float height = button ? UiSystem::Current().ScreenBounds(*button->GetComponent<RectTransform>()).Height : 0;
    Device::SetScreen({});
    return height;
  };
  for (Device::ScreenSize upright : {Device::ScreenSize{720, 1280}, Device::ScreenSize{1080, 1920}, Device::ScreenSize{640, 1136}}) {
    float held = upgradeHeight(upright);
    float turned = upgradeHeight({upright.Height, upright.Width});
    ASSERT_GT(held, 0);
    EXPECT_NEAR(turned, held, held * 0.02f) << upright.Width << "x" << upright.Height << " turned on its side";
  }
}

// The game canvas's reference: how the scene in play was laid out.
Vector2 GameCanvasReference(Engine& engine) {
  for (Canvas* canvas : engine.FindComponents<Canvas>()) {
    if (canvas->GetSceneObject().Name == "Game Canvas") return canvas->ReferenceResolution;
  }
  return {};
}

// A phone turned while the menu waits gets the menu laid out the new way; one turned during a game
// keeps the game's layout until the game's own reload.
TEST(ScreenOrientationTest, TurningTheScreenInTheMenuRebuildsTheSceneForIt) {
  TempDataDir data{"screen-turn"};
  GameTestContext ctx;
  Device::SetScreen({1280, 720});
  GameScenes::AddAll(ctx.GetEngine());
  ctx.GetEngine().LoadSceneNow(GameScenes::DowntownScene);
  ctx.Simulate(1.0);
  ASSERT_EQ(GameCanvasReference(ctx.GetEngine()), Vector2(1280, 720));

  ASSERT_TRUE(Gameplay::Instance);
  Gameplay::Instance->SetIsInGameplay(true);
  Device::SetScreen({720, 1280});
  ctx.Simulate(2.0);
  EXPECT_EQ(GameCanvasReference(ctx.GetEngine()), Vector2(1280, 720)) << "a game under way keeps its layout";

  Gameplay::Instance->SetIsInGameplay(false);
  ctx.Simulate(2.0);
  EXPECT_EQ(GameCanvasReference(ctx.GetEngine()), Vector2(720, 1280)) << "the menu is rebuilt upright";
  Device::SetScreen({});
}

// The alpha of everything above and on `object` multiplied together (canvas groups).
float SeenAlpha(const Transform& object) {
  float alpha = 1;
  for (const Transform* t = &object; t; t = t->Parent()) {
    if (const auto* group = t->GetSceneObject().GetComponent<CanvasGroup>(); group && group->Enabled()) alpha *= group->Alpha;
  }
  return alpha;
}

// The level bar playing a hand-over of several levels at once: at no frame do two of its numbers or
// reward marks that can be seen lie over each other, on a landscape or a portrait screen.
TEST(LevelBarAnimationTest, ItsNumbersNeverRunOverEachOtherWhileLevelsAreGained) {
  for (Device::ScreenSize size : {Device::ScreenSize{1280, 720}, Device::ScreenSize{720, 1280}}) {
    SCOPED_TRACE(::testing::Message() << size.Width << "x" << size.Height);
    TempDataDir data{"level-bar"};
    GameTestContext ctx;
    Device::SetScreen(size);
    GameScenes::AddAll(ctx.GetEngine());
    ctx.GetEngine().LoadSceneNow(GameScenes::DowntownScene);
    ctx.Simulate(0.5);
    ASSERT_TRUE(MainManager::Instance && Progression::Instance);
    int32_t target = 0;
    while (Progression::Instance->GetLvl(target) < 4) target += 50;
    MainManager::Instance->SetXPOldNew(0, target);
    ctx.GetEngine().LoadSceneNow(GameScenes::DowntownScene);
    ASSERT_TRUE(Progression::Instance && Progression::Instance->ProgressionParent);
    const RectTransform& bar = *Progression::Instance->ProgressionParent;
    UiSystem& ui = UiSystem::Current();
    int overlaps = 0;
    for (int frame = 0; frame < 60 * 7; ++frame) {
      ctx.Frame();
      std::vector<std::pair<std::string, UiRect>> marks;
      for (Text* text : bar.GetSceneObject().GetComponentsInChildren<Text>()) {
        if (!text->IsActiveAndEnabled() || text->Value.empty() || SeenAlpha(text->GetTransform()) < 0.05f) continue;
        const auto* rect = text->GetComponent<RectTransform>();
        UiRect lines = Text::LinesBox(text->Fitted(), text->Alignment, rect->Rect());
        Vector2 a = ui.LocalToScreen(*rect, lines.Min()), b = ui.LocalToScreen(*rect, lines.Max());
        marks.emplace_back(text->Value, UiRect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
      }
      for (UiImage* image : bar.GetSceneObject().GetComponentsInChildren<UiImage>()) {
        if (!image->IsActiveAndEnabled() || image->GetSceneObject().Name != "Reward Picture" ||
            SeenAlpha(image->GetTransform()) < 0.05f) {
          continue;
        }
        marks.emplace_back("picture", ui.ScreenBounds(*image->GetComponent<RectTransform>()));
      }
      for (size_t i = 0; i < marks.size(); ++i) {
        for (size_t j = i + 1; j < marks.size(); ++j) {
          if (!Overlap(marks[i].second, marks[j].second) || overlaps++ > 5) continue;
          ADD_FAILURE() << "frame " << frame << ": \"" << marks[i].first << "\" and \"" << marks[j].first << "\" overlap";
        }
      }
    }
    EXPECT_FALSE(Progression::Instance->IsAnimating()) << "the animation is over";
    Device::SetScreen({});
  }
}
}  // namespace
