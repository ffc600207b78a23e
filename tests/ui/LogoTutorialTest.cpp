// The logo's pop-in, bobbing and dismissal, once per run; the steering hint: only in a roll, and
// only until the player has steered.
#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"
#include "platform/time/GameClock.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "support/GameTestContext.h"
#include "ui/Tutorial.h"
#include "ui/UILogo.h"

namespace {
// A scene with a three-piece logo (pop-in 0.5 s after creation, 0.1 s apart, 0.2 s each) and a
// steering hint that fades in 2 s into a roll.
struct MenuScene {
  explicit MenuScene(GameTestContext& context) : Context(context) {
    Engine& engine = context.GetEngine();
    DeferredCreation batch(engine);
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    Logo = engine.CreateObject("Logo")->AddComponent<UILogo>();
    Logo->ApparitionInitialDelay = 0.5f;
    Logo->ApparitionDelay = 0.1f;
    Logo->ApparitionDuration = 0.2f;
    Logo->StandbyAmplitude = 10;
    Logo->StandbyDuration = 1;
    Logo->HideDuration = 0.2f;
    Logo->HideDelay = 0.1f;
    Logo->HideEvent.push_back([this] { ++HideEvents; });
    for (int i = 0; i < 3; ++i) {
      SceneObject* piece = engine.CreateObject("Piece", &canvas->GetTransform());
      piece->AddComponent<RectTransform>()->SetAnchoredPosition({0, 100.0f * static_cast<float>(i)});
      Logo->ImageRefs.emplace_back(piece->AddComponent<UiImage>());
    }
    SceneObject* group = engine.CreateObject("Overlay", &canvas->GetTransform());
    group->AddComponent<RectTransform>();
    Group = group->AddComponent<CanvasGroup>();
    Guide = engine.CreateObject("Tutorial")->AddComponent<Tutorial>();
    Guide->GroupTutorial = group->GetComponent<RectTransform>();
    Guide->TimeApparition = 2;
    Guide->ApparitionDuration = 0.2f;
    Guide->TextWiggleRotation = 5;
    Guide->TextWiggleDuration = 1;
    for (Ref<Text>* text : {&Guide->TextLeft, &Guide->TextRight}) {
      SceneObject* label = engine.CreateObject("Hint", &group->GetTransform());
      label->AddComponent<RectTransform>();
      *text = label->AddComponent<Text>();
    }
  }

  float Scale(int piece) const { return Logo->ImageRefs[static_cast<size_t>(piece)]->GetTransform().LocalScale().x; }
  bool PieceActive(int piece) const { return Logo->ImageRefs[static_cast<size_t>(piece)]->GetSceneObject().ActiveSelf(); }
  void Tap() {
    Context.GetEngine().Require<InputSystem>().FeedPointer({PointerEvent::MouseId, PointerPhase::Down, {10, 10}});
    Context.Frame();
    Context.GetEngine().Require<InputSystem>().FeedPointer({PointerEvent::MouseId, PointerPhase::Up, {10, 10}});
  }
  // Seconds of frames until the hint starts fading in (it is activated then), at most `limit`.
  double SecondsUntilHint(double limit) {
    double start = Time::GameTime();
    Context.Frame();
    Context.RunUntil([this] { return Group->Alpha > 0; }, limit);
    return Time::GameTime() - start;
  }
  bool HintUp() const { return Group->GetSceneObject().ActiveSelf() && Group->Alpha > 0; }

  GameTestContext& Context;
  UILogo* Logo = nullptr;
  Tutorial* Guide = nullptr;
  CanvasGroup* Group = nullptr;
  int HideEvents = 0;
};

class LogoTutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UILogo::ResetRun();
    Tutorial::ResetRun();
  }
  void TearDown() override {
    UILogo::ResetRun();
    Tutorial::ResetRun();
  }
  GameTestContext _context;
};
}  // namespace

TEST_F(LogoTutorialTest, PiecesPopInOneAfterAnotherThenBob) {
  MenuScene scene(_context);
  EXPECT_TRUE(scene.Logo->IsShown());
  EXPECT_EQ(scene.Scale(0), 0);
  // Each piece starts at 0.5 + 0.1 i and is full-size 0.2 s later.
  const double checks[] = {0.55, 0.65, 0.75};
  for (int i = 0; i < 3; ++i) {
    _context.RunUntil([&] { return Time::GameTime() >= checks[i]; }, 2);
    SCOPED_TRACE(i);
    EXPECT_GT(scene.Scale(i), 0) << "growing";
    if (i + 1 < 3) {
      EXPECT_EQ(scene.Scale(i + 1), 0) << "the next one waits";
    }
  }
  _context.Simulate(0.5);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(scene.Scale(i), 1);
  float y = scene.Logo->ImageRefs[0]->GetComponent<RectTransform>()->AnchoredPosition().y;
  EXPECT_GT(y, 0) << "bobbing up from where it stood";
  EXPECT_LE(y, 10);
}

TEST_F(LogoTutorialTest, AnEarlyTapDismissesAndThePiecesLeaveLastFirst) {
  MenuScene scene(_context);
  _context.Simulate(0.62);  // piece 0 in, piece 1 growing, piece 2 not started
  scene.Tap();
  EXPECT_FALSE(scene.Logo->IsShown());
  EXPECT_EQ(scene.HideEvents, 1);
  // Hide delays: piece 2 at once, piece 1 after 0.1 s, piece 0 after 0.2 s; each takes 0.2 s.
  _context.Simulate(0.22);
  EXPECT_FALSE(scene.PieceActive(2));
  EXPECT_TRUE(scene.PieceActive(0));
  _context.Simulate(0.3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(scene.PieceActive(i));
  _context.Simulate(1);
  EXPECT_FALSE(scene.PieceActive(2)) << "a pop-in cut short does not come back";
  scene.Tap();
  EXPECT_EQ(scene.HideEvents, 1) << "a second tap does nothing";
}

TEST_F(LogoTutorialTest, TheSteeringHintNeverShowsInTheMenuAndShowsIntoARollUntilTheFirstSteer) {
  {
    MenuScene first(_context);
    first.Tap();
    _context.Simulate(8);
    EXPECT_FALSE(first.HintUp()) << "idling in the menu shows no steering hint";

    first.Guide->OnRollStarted();
    EXPECT_NEAR(first.SecondsUntilHint(5), 2, 0.05) << "TimeApparition into the roll";
    _context.Simulate(0.5);
    EXPECT_FLOAT_EQ(first.Group->Alpha, 1);
    EXPECT_TRUE(first.Guide->IsShowing());

    Tutorial::NotifySteered();
    _context.Simulate(0.5);
    EXPECT_FALSE(first.Group->GetSceneObject().ActiveSelf()) << "the first steer sends it away";
  }
  // A later scene of the same run: the player has steered, so no roll shows it again.
  MenuScene later(_context);
  _context.Frame();
  later.Guide->OnRollStarted();
  _context.Simulate(4);
  EXPECT_FALSE(later.HintUp());
}

TEST_F(LogoTutorialTest, ARollEndedWithoutSteeringTakesTheHintAwayAndTheNextRollBringsItBack) {
  {
    MenuScene first(_context);
    first.Tap();
    first.Guide->OnRollStarted();
    _context.Simulate(1);
    first.Guide->Hide();  // the roll ended before the hint was due
    _context.Simulate(3);
    EXPECT_FALSE(first.HintUp()) << "a hint due after the roll's end does not show";

    first.Guide->OnRollStarted();
    _context.Simulate(2.5);
    EXPECT_TRUE(first.HintUp());
    first.Guide->Hide();
    _context.Simulate(0.5);
    EXPECT_FALSE(first.Group->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(Tutorial::HasSteered());
  }
  MenuScene later(_context);
  _context.Frame();
  later.Guide->OnRollStarted();
  EXPECT_NEAR(later.SecondsUntilHint(5), 2, 0.05) << "never steered: every roll shows it";
}
