// Scoring: points per hit, the count-up of the on-screen total on real time, the end of scoring, and
// the points pop-ups rising and fading in a world canvas.
#include "scoring/Scoring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/time/GameClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scoring/PopupLayout.h"
#include "scoring/UIPointsAnim.h"
#include "support/GameTestContext.h"

namespace {
// Each test gets a screen label, a world canvas and a pop-up template wired into one Scoring.
// Tests call RegisterHit, step frames through Start, Quarters or Simulate, then read the total,
// the label's text and the canvas's children. Call Start before a hit whose count-up is checked,
// or the quarter steps no longer line up.
class ScoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeferredCreation batch(engine);
    SceneObject* screen = engine.CreateObject("Screen");
    screen->AddComponent<RectTransform>();
    screen->AddComponent<Canvas>();
    SceneObject* label = engine.CreateObject("Score", &screen->GetTransform());
    label->AddComponent<RectTransform>();
    text = label->AddComponent<Text>();
    text->SetText("0");

    world = engine.CreateObject("World Canvas");
    world->AddComponent<RectTransform>();
    world->AddComponent<Canvas>()->RenderMode = CanvasRenderMode::WorldSpace;
    // At a scale of 0.1, ten canvas units make one world unit, so the template's offset of 30 is a
    // rise of 3 in the world. Tests that mix local and world positions depend on this factor.
    world->GetTransform().SetLocalScale({0.1f, 0.1f, 0.1f});

    SceneObject* templates = engine.CreateObject("Templates");
    // The template lives under an inactive parent outside the world canvas, so it is never counted
    // among the pop-ups.
    templates->SetActive(false);
    popup = engine.CreateObject("Points", &templates->GetTransform());
    popup->AddComponent<RectTransform>();
    popup->AddComponent<Text>();
    anim = popup->AddComponent<UIPointsAnim>();
    anim->AnimDuration = 1;
    anim->PositionOffset = {0, 30, 0};

    scoring = engine.CreateObject("Scoring")->AddComponent<Scoring>();
    scoring->VehicleScoring = {{VehicleType::Simple, 10}, {VehicleType::Large, 100}, {VehicleType::Special, 250}};
    // Row order matters: tests reach the Effect factor as HitScoring[3] and cut the table by
    // position.
    scoring->HitScoring = {{HitType::Ball, 1}, {HitType::Vehicle, 0.33f}, {HitType::Building, 1.5f},
                           {HitType::Effect, 0}, {HitType::Floor, -0.5f}};
    scoring->TextScore = text;
    scoring->ScoreUpdateDuration = 1;
    scoring->CanvasWorld = world;
    scoring->PointsPrefab = popup;
  }
  // Real time starts at 0.25 s and moves in quarters from there, so the count-up's times are exact
  // (a frame is at most 1/3 s long).
  void Start() { ctx.Frame(0.25); }
  void Quarters(int count) {
    for (int i = 0; i < count; ++i) ctx.Frame(0.25);
  }
  // The list is returned by value, so it is a snapshot. Fetch it again after frames have run,
  // because a pop-up that has faded out is destroyed and its pointer is then stale.
  std::vector<Transform*> Popups() const { return world->GetTransform().Children(); }

  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  Text* text = nullptr;
  SceneObject* world = nullptr;
  SceneObject* popup = nullptr;
  UIPointsAnim* anim = nullptr;
  Scoring* scoring = nullptr;
};

TEST_F(ScoringTest, PointsAreTheFactorTimesTheBasePointsTruncated) {
  struct Case {
    VehicleType Vehicle;
    HitType Hit;
    int32_t Points;
  };
  Start();
  const Case cases[] = {
      {VehicleType::Large, HitType::Building, 150},  // 100 × 1.5
      {VehicleType::Simple, HitType::Vehicle, 3},    // 10 × 0.33 = 3.3
      {VehicleType::Special, HitType::Vehicle, 82},  // 250 × 0.33 = 82.5, not rounded up
      {VehicleType::Special, HitType::Effect, 0},    // a factor of 0 still shows a pop-up
      {VehicleType::Simple, HitType::Floor, -5},     // toward zero
  };
  int32_t total = 0;
  // No frame runs inside the loop, so no pop-up can expire and the newest is the last child. The
  // running total goes 150, 153, 235, 235, 230.
  for (const Case& c : cases) {
    size_t before = Popups().size();
    scoring->RegisterHit(c.Vehicle, c.Hit, {0, 0, 0});
    total += c.Points;
    EXPECT_EQ(scoring->GetScore(), total);
    ASSERT_EQ(Popups().size(), before + 1);
    EXPECT_EQ(Popups().back()->GetSceneObject().GetComponent<Text>()->GetText(), std::to_string(c.Points));
  }
}

TEST_F(ScoringTest, PointsOutsideTheIntegerRangeOrMissingRowsGiveBoundedValues) {
  // 250 × 1e12 is far beyond 32 bits, and converting such a float to an integer is undefined in
  // C++, so the range has to be checked before the conversion.
  scoring->HitScoring[3].Factor = 1e12f;
  EXPECT_EQ(scoring->PointsFor(VehicleType::Special, HitType::Effect), INT32_MAX);
  scoring->HitScoring[3].Factor = -1e12f;
  EXPECT_EQ(scoring->PointsFor(VehicleType::Special, HitType::Effect), INT32_MIN);
  // NaN compares false with both limits, so a clamp built on comparisons alone would let it
  // through; it has to give 0.
  scoring->HitScoring[3].Factor = std::nanf("");
  EXPECT_EQ(scoring->PointsFor(VehicleType::Special, HitType::Effect), 0);
  scoring->HitScoring.resize(2);
  EXPECT_EQ(scoring->PointsFor(VehicleType::Simple, HitType::Floor), 0) << "a table shorter than the enum";
}

TEST_F(ScoringTest, TheTotalIsHeldAtTheIntegerLimitInsteadOfWrapping) {
  Start();
  scoring->HitScoring[3].Factor = 1e12f;
  scoring->RegisterHit(VehicleType::Special, HitType::Effect, Vector3::Zero());
  // The first hit already brings the total to INT32_MAX. Adding the second in 32-bit arithmetic
  // would overflow.
  scoring->RegisterHit(VehicleType::Special, HitType::Effect, Vector3::Zero());
  EXPECT_EQ(scoring->GetScore(), INT32_MAX);
}

TEST_F(ScoringTest, TheTotalCountsUpOnRealTimeAndEndsOnTheExactTotal) {
  Start();
  // If the count-up ran on scaled time, the two quarters below would count as 0.05 s and the label
  // would read 5, not 50.
  Time::SetTimeScale(0.1f);  // slow motion does not slow the count-up
  scoring->RegisterHit(VehicleType::Large, HitType::Ball, {0, 0, 0});  // 100
  EXPECT_EQ(text->GetText(), "0") << "the text is not touched by the hit";
  Quarters(2);
  EXPECT_EQ(text->GetText(), "50");
  Quarters(1);
  EXPECT_EQ(text->GetText(), "75");
  Quarters(1);
  EXPECT_EQ(text->GetText(), "100") << "the first frame at one second";
  EXPECT_EQ(scoring->DisplayedScore(), 100);
}

TEST_F(ScoringTest, AHitDuringTheCountUpRestartsItFromTheTotalBeforeThatHit) {
  Start();
  scoring->RegisterHit(VehicleType::Large, HitType::Ball, {0, 0, 0});  // 0 -> 100
  Quarters(2);
  EXPECT_EQ(text->GetText(), "50");
  // The restart sets the start to 100 and the target to 200, so a quarter later the label reads
  // 100 + 100 × 0.25 = 125. Carrying on from the displayed 50 would give 87.
  scoring->RegisterHit(VehicleType::Large, HitType::Ball, {0, 0, 0});  // display jumps to 100, counts to 200
  Quarters(1);
  EXPECT_EQ(text->GetText(), "125");
  Quarters(3);
  EXPECT_EQ(text->GetText(), "200");
}

TEST_F(ScoringTest, TwoHitsInOneFrameCountUpFromTheTotalAfterTheFirst) {
  Start();
  scoring->RegisterHit(VehicleType::Large, HitType::Ball, {0, 0, 0});   // 100
  scoring->RegisterHit(VehicleType::Simple, HitType::Ball, {0, 0, 0});  // 110
  // The second hit counts from 100 to 110, so halfway is 105. A count from 0 would show 55 here.
  Quarters(2);
  EXPECT_EQ(text->GetText(), "105");
  Quarters(2);
  EXPECT_EQ(text->GetText(), "110");
}

TEST_F(ScoringTest, AfterTheEndHitsChangeNothingAndShowNothing) {
  anim->AnimDuration = 10;  // the first pop-up stays for the count
  Start();
  scoring->RegisterHit(VehicleType::Simple, HitType::Ball, {0, 0, 0});
  // A full second lets the label reach 10 before scoring ends, so any later change of the text
  // could only come from the late hit.
  Quarters(4);
  scoring->EndScoring();
  size_t popups = Popups().size();
  scoring->RegisterHit(VehicleType::Large, HitType::Ball, {0, 0, 0});
  Quarters(2);
  EXPECT_EQ(scoring->GetScore(), 10);
  EXPECT_EQ(text->GetText(), "10");
  EXPECT_EQ(Popups().size(), popups);
}

TEST_F(ScoringTest, APopUpRisesByItsOffsetWhileFadingAndIsGoneAfterItsDuration) {
  Start();
  scoring->RegisterHit(VehicleType::Simple, HitType::Ball, {5, 2, -3});
  ASSERT_EQ(Popups().size(), 1u);
  // The Ref turns false once its object is destroyed, which the last check relies on; a raw
  // pointer would dangle there.
  Ref<SceneObject> shown = &Popups()[0]->GetSceneObject();
  EXPECT_EQ(shown->GetTransform().Position(), (Vector3{5, 2, -3})) << "at the hit, in the world canvas";
  EXPECT_EQ(shown->GetTransform().LocalScale(), (Vector3{1, 1, 1}));
  ctx.Frame();  // its start-up
  // The start is read after the first frame and only the difference is compared, so where the
  // canvas places the pop-up drops out. Half of the one-second duration gives half of the offset,
  // 15 of 30.
  Vector3 start = shown->GetComponent<RectTransform>()->AnchoredPosition3D();
  ctx.Simulate(0.5);
  Vector3 half = shown->GetComponent<RectTransform>()->AnchoredPosition3D();
  EXPECT_NEAR(half.y - start.y, 15, 1.0f);
  EXPECT_NEAR(shown->GetComponent<Text>()->Alpha(), 0.5f, 0.05f);
  ctx.Simulate(0.6);
  EXPECT_FALSE(shown) << "destroyed when the fade completes";
}

// Each pop-up's drawn extent in the canvas: its digits' width and the rectangle's height.
std::vector<PopupBox> DrawnBoxes(const std::vector<Transform*>& popups) {
  std::vector<PopupBox> boxes;
  for (Transform* popup : popups) {
    const auto* rect = popup->GetSceneObject().GetComponent<RectTransform>();
    // The width comes from the digits, not from the rectangle: rectangles may overlap as long as
    // the text in them does not. Local positions are used because they share canvas units with
    // these sizes.
    float width = popup->GetSceneObject().GetComponent<Text>()->PreferredSize().x;
    boxes.push_back({popup->LocalPosition().XY(), {width, rect->SizeDelta.y}});
  }
  return boxes;
}

// Compares each pair once and allows an overlap of 2% of the smaller box, so rounding at touching
// edges does not fail the test. For a smaller box of 60 × 40 that is 48 square units.
void ExpectApart(const std::vector<PopupBox>& boxes) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      float smaller = std::min(boxes[i].Size.x * boxes[i].Size.y, boxes[j].Size.x * boxes[j].Size.y);
      EXPECT_LE(PopupLayout::OverlapArea(boxes[i], boxes[j]), 0.02f * smaller) << "pop-ups " << i << " and " << j;
    }
  }
}

TEST_F(ScoringTest, PopUpsOfHitsOnOneSpotFanOutAndStayApartWhileTheyRise) {
  popup->GetComponent<RectTransform>()->SizeDelta = {120, 40};
  popup->GetComponent<Text>()->FontSize = 32;
  scoring->PointsPadding = {12, 0};
  Start();
  const int32_t base[] = {10, 100, 250};
  // All nine hits land before any frame runs. Taking i % 3 uses each vehicle three times, giving
  // labels of 15, 150 and 375, so boxes of different widths have to fit together.
  for (int i = 0; i < 9; ++i) scoring->RegisterHit(static_cast<VehicleType>(i % 3), HitType::Building, {5, 2, -3});
  ASSERT_EQ(Popups().size(), 9u);
  // With zero-width boxes every overlap area would be 0 and ExpectApart would pass without testing
  // anything.
  ASSERT_GT(DrawnBoxes(Popups())[0].Size.x, 0) << "the digits have a width";
  EXPECT_EQ(Popups()[0]->Position(), (Vector3{5, 2, -3})) << "the first keeps its hit's place";
  ExpectApart(DrawnBoxes(Popups()));
  ctx.Simulate(0.4);
  ExpectApart(DrawnBoxes(Popups()));
  // This is a world position: 0.4 of the 3-unit rise is about 1.2, which lifts y from 2 to about
  // 3.2, clear of the 2.5 checked below.
  Vector3 first = Popups()[0]->Position();
  EXPECT_NEAR(first.x, 5, 1e-3f) << "still over its hit once laid out, rising";
  EXPECT_GT(first.y, 2.5f);
  EXPECT_NEAR(first.z, -3, 1e-3f);

  // Hits on the same spot while the first ones rise find room beside them too.
  for (int i = 0; i < 4; ++i) scoring->RegisterHit(VehicleType::Large, HitType::Ball, {5, 2, -3});
  ASSERT_EQ(Popups().size(), 13u);
  ExpectApart(DrawnBoxes(Popups()));
  // The first nine are now 0.7 s old, still inside their one-second life, so all thirteen are
  // compared.
  ctx.Simulate(0.3);
  ExpectApart(DrawnBoxes(Popups()));
  // 1.5 × 360 = 540, three times is 1620, plus 4 × 100 makes 2020. Truncating the sum once is
  // exact only because 15, 150 and 375 are whole.
  EXPECT_EQ(scoring->GetScore(), 3 * static_cast<int32_t>(1.5f * (base[0] + base[1] + base[2])) + 4 * base[1]);
}
}  // namespace
