// The keyboard focus: which button an arrow goes to, which buttons can take the focus (an open
// panel traps it), Tab order, and what Enter, Space, Backspace and a mouse press do to the ring.
#include "ui/KeyboardFocus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiFixture.h"

namespace {
using Direction = KeyboardFocus::Direction;

TEST(KeyboardFocusNearest, ArrowsGoToTheNearestRectangleInTheirDirection) {
  // Screen pixels, origin bottom-left: a row of three at the bottom, one high above the middle one,
  // and one up and to the right of the row.
  const std::vector<UiRect> layout = {
      {100, 100, 100, 100},  // 0 bottom left
      {300, 100, 100, 100},  // 1 bottom middle
      {500, 100, 100, 100},  // 2 bottom right
      {300, 500, 100, 100},  // 3 above the middle
      {900, 300, 100, 100},  // 4 right, between the rows
  };
  struct Case {
    int From;
    Direction Towards;
    int Expected;
  };
  const Case cases[] = {
      {0, Direction::Right, 1},  {1, Direction::Right, 2}, {2, Direction::Right, 4}, {1, Direction::Left, 0},
      {0, Direction::Left, -1},  {1, Direction::Up, 3},    {3, Direction::Down, 1},  {3, Direction::Up, -1},
      // Up from either end of the row: the far one above the middle beats the nearer one far to the
      // side, whose sideways gap counts twice.
      {0, Direction::Up, 3},     {4, Direction::Left, 2},  {4, Direction::Down, 2},  {2, Direction::Up, 3},
  };
  for (const Case& c : cases) {
    std::vector<UiRect> others = layout;
    EXPECT_EQ(KeyboardFocus::Nearest(layout[static_cast<size_t>(c.From)], others, c.Towards), c.Expected)
        << "from " << c.From << " towards " << static_cast<int>(c.Towards);
  }
}

TEST(KeyboardFocusNearest, ARectangleBesideTheStartButNotAheadIsNeverChosen) {
  // Same centre height: nothing lies up or down of it.
  const std::vector<UiRect> row = {{0, 0, 50, 50}, {100, 0, 50, 50}};
  EXPECT_EQ(KeyboardFocus::Nearest(row[0], row, Direction::Up), -1);
  EXPECT_EQ(KeyboardFocus::Nearest(row[0], row, Direction::Down), -1);
  EXPECT_EQ(KeyboardFocus::Nearest(row[0], {}, Direction::Right), -1);
}

// A menu row of three buttons, a button above them, and a panel (hidden until opened) whose
// backdrop covers the screen, with two buttons of its own.
class KeyboardFocusTest : public UiFixture {
 protected:
  void SetUp() override {
    RectTransform* canvas = MakeCanvas();
    canvas->Stretch();
    for (int i = 0; i < 3; ++i) _row.push_back(MakeButton("Row " + std::to_string(i), canvas, {-200.0f + 200.0f * static_cast<float>(i), -250}));
    _top = MakeButton("Top", canvas, {0, 250});
    _panel = MakeRect("Panel", canvas);
    _panel->Stretch();
    _panel->GetSceneObject().AddComponent<UiImage>();  // the backdrop takes the presses
    _ok = MakeButton("OK", _panel, {-100, 0});
    _cancel = MakeButton("Cancel", _panel, {100, 0});
    _panel->GetSceneObject().SetActive(false);

    _focus = GetEngine().CreateObject("Focus")->AddComponent<KeyboardFocus>();
    GetEngine().Require<InputSystem>().SetKeyTranslator([this](InputSystem& input) {
      _tookKey = _focus->Navigate(input, [this, &input](const RectTransform& rect) {
        _tapped.push_back(rect.GetSceneObject().Name);
        // A pointer tap through the routing, pressed and released over the button.
        Vector2 at = Ui().ScreenBounds(rect).Center();
        input.FeedPointer({PointerEvent::MouseId, PointerPhase::Down, at});
        input.FeedPointer({PointerEvent::MouseId, PointerPhase::Up, at});
      });
    });
    Context().Frame();
  }

  Button* MakeButton(const std::string& name, RectTransform* parent, Vector2 at) {
    RectTransform* rect = MakeRect(name.c_str(), parent, {120, 80}, at);
    rect->GetSceneObject().AddComponent<UiImage>();
    auto* button = rect->GetSceneObject().AddComponent<Button>();
    button->AddListener([this, name] { _clicked.push_back(name); });
    return button;
  }

  void Press(KeyCode key) {
    GetEngine().Require<InputSystem>().FeedKey(key, true);
    Context().Frame();
    GetEngine().Require<InputSystem>().FeedKey(key, false);
    Context().Frame();
  }
  std::string FocusedName() const { return _focus->Focused() ? _focus->Focused()->GetSceneObject().Name : "none"; }
  static std::vector<std::string> Names(const std::vector<Button*>& buttons) {
    std::vector<std::string> names;
    for (Button* b : buttons) names.push_back(b->GetSceneObject().Name);
    return names;
  }

  std::vector<Button*> _row;
  Button* _top = nullptr;
  RectTransform* _panel = nullptr;
  Button* _ok = nullptr;
  Button* _cancel = nullptr;
  KeyboardFocus* _focus = nullptr;
  bool _tookKey = false;
  std::vector<std::string> _tapped, _clicked;
};

TEST_F(KeyboardFocusTest, ReachableButtonsComeInReadingOrderAndAnOpenPanelTrapsThem) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(this->Names(KeyboardFocus::Reachable()), (Names{"Top", "Row 0", "Row 1", "Row 2"}));
  _row[2]->Interactable = false;
  EXPECT_EQ(this->Names(KeyboardFocus::Reachable()), (Names{"Top", "Row 0", "Row 1"})) << "a disabled one takes no tap";
  _row[2]->Interactable = true;
  _panel->GetSceneObject().SetActive(true);
  EXPECT_EQ(this->Names(KeyboardFocus::Reachable()), (Names{"OK", "Cancel"}));
}

TEST_F(KeyboardFocusTest, NoRingUntilAnArrowThenArrowsAndTabMoveIt) {
  EXPECT_FALSE(_focus->IsShown());
  Press(KeyCode::Space);
  EXPECT_FALSE(_tookKey);
  EXPECT_TRUE(_tapped.empty()) << "with no ring Space is left to the launch";

  Press(KeyCode::RightArrow);
  EXPECT_EQ(FocusedName(), "Top") << "the first press shows the ring on the first button";
  const struct {
    KeyCode Key;
    const char* Expected;
  } steps[] = {{KeyCode::DownArrow, "Row 1"}, {KeyCode::GamepadLeft, "Row 0"}, {KeyCode::LeftArrow, "Row 0"},
               {KeyCode::Tab, "Row 1"},     {KeyCode::RightArrow, "Row 2"},  {KeyCode::Tab, "Top"},
               {KeyCode::GamepadUp, "Top"}};
  for (const auto& step : steps) {
    Press(step.Key);
    EXPECT_EQ(FocusedName(), step.Expected) << "after key " << static_cast<int>(step.Key);
  }
  GetEngine().Require<InputSystem>().FeedKey(KeyCode::LeftShift, true);
  Press(KeyCode::Tab);
  EXPECT_EQ(FocusedName(), "Row 2") << "Shift+Tab goes backwards, wrapping";
}

TEST_F(KeyboardFocusTest, EnterSpaceAndTheGamepadsATapTheFocusedButtonThroughThePointerRouting) {
  Press(KeyCode::Tab);
  for (KeyCode confirm : {KeyCode::Return, KeyCode::Space, KeyCode::GamepadA}) {
    _clicked.clear();
    GetEngine().Require<InputSystem>().FeedKey(confirm, true);
    Context().Frame();
    EXPECT_TRUE(_tookKey) << static_cast<int>(confirm);
    GetEngine().Require<InputSystem>().FeedKey(confirm, false);
    Context().Frame();
    EXPECT_EQ(_clicked, std::vector<std::string>{"Top"}) << static_cast<int>(confirm);
  }
}

TEST_F(KeyboardFocusTest, APanelOpeningOverTheFocusTakesItAndClosingGivesItBack) {
  Press(KeyCode::Tab);
  Press(KeyCode::DownArrow);
  ASSERT_EQ(FocusedName(), "Row 1");
  _panel->GetSceneObject().SetActive(true);
  Context().Frame();
  EXPECT_EQ(FocusedName(), "OK") << "the panel's button nearest to where the ring was";
  for (KeyCode key : {KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::Tab, KeyCode::Tab}) Press(key);
  EXPECT_EQ(FocusedName(), "OK") << "nothing outside the panel takes the focus";
  _panel->GetSceneObject().SetActive(false);
  Context().Frame();
  EXPECT_TRUE(_focus->IsShown());
  EXPECT_NE(FocusedName(), "OK") << "back on a menu button";
  EXPECT_NE(FocusedName(), "none");
}

TEST_F(KeyboardFocusTest, BackspaceTheGamepadsBAndAMousePressPutTheRingAway) {
  for (int way = 0; way < 3; ++way) {
    Press(KeyCode::Tab);
    ASSERT_TRUE(_focus->IsShown());
    if (way == 0) Press(KeyCode::Backspace);
    if (way == 1) Press(KeyCode::GamepadB);
    if (way == 2) {
      GetEngine().Require<InputSystem>().FeedPointer({PointerEvent::MouseId, PointerPhase::Down, {5, 5}});
      Context().Frame();
      GetEngine().Require<InputSystem>().FeedPointer({PointerEvent::MouseId, PointerPhase::Up, {5, 5}});
      Context().Frame();
    }
    EXPECT_FALSE(_focus->IsShown()) << way;
    EXPECT_EQ(_focus->Focused(), nullptr);
  }
  Press(KeyCode::Space);
  EXPECT_TRUE(_clicked.empty());
}

TEST_F(KeyboardFocusTest, TheRingTakesNoPressAndSitsAroundTheFocusedButton) {
  Press(KeyCode::Tab);
  Context().Frame();
  UiRect button = Ui().ScreenBounds(*_top->GetSceneObject().GetComponent<RectTransform>());
  // The ring is the focus object's only image.
  const UiImage* ring = nullptr;
  for (UiImage* image : GetEngine().FindComponents<UiImage>()) {
    if (image->GetSceneObject().Name == "Focus Ring") ring = image;
  }
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->RaycastTarget);
  UiRect around = Ui().ScreenBounds(*ring->GetSceneObject().GetComponent<RectTransform>());
  EXPECT_LT(around.X, button.X);
  EXPECT_GT(around.Max().x, button.Max().x);
  EXPECT_LT(around.Y, button.Y);
  EXPECT_GT(around.Max().y, button.Max().y);
  EXPECT_TRUE(KeyboardFocus::IsReachable(*_top)) << "the ring above it does not cover it";
}
}  // namespace
