// Routing of pointer events to UI elements and world objects, and the frame's input state.
#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "support/GameTestContext.h"

namespace {

// Logs every pointer hook it gets as "<object> <hook> <pointer> (x,y)".
class PointerRecorder : public Component<PointerRecorder> {
 public:
  // Must be set before the first event arrives, because Add uses it without a check.
  EventLog* Log = nullptr;
  // Makes the object destroy itself inside its own down hook, after the line has been logged.
  bool DestroyOnDown = false;

  void OnPointerDown(const PointerEvent& e) override {
    Add("down", e);
    if (DestroyOnDown) Destroy(&GetSceneObject());
  }
  void OnDrag(const PointerEvent& e) override { Add("drag", e); }
  void OnPointerUp(const PointerEvent& e) override { Add("up", e); }
  void OnPointerClick(const PointerEvent& e) override { Add("click", e); }

 private:
  // Coordinates are cut to whole numbers, so the tests feed whole positions. The mouse shows up as
  // pointer -1.
  void Add(const char* what, const PointerEvent& e) {
    std::string line = GetSceneObject().Name + " " + what + " " + std::to_string(e.PointerId) + " (" +
                       std::to_string(static_cast<int>(e.Position.x)) + "," +
                       std::to_string(static_cast<int>(e.Position.y)) + ")";
    Log->Add(line);
    // The event is kept as well, for fields that the log line leaves out, such as Delta,
    // PressPosition and OverUi.
    LastEvent = e;
  }

 public:
  PointerEvent LastEvent;
};

class InputRoutingTest : public ::testing::Test {
 protected:
  InputRoutingTest() {
    // Element offsets count from the screen centre, so this size fixes the numbers in the tests:
    // an offset of (-200,0) puts the centre at (440,360).
    Device::SetScreen({1280, 720});
    SceneObject* canvasObject = GetEngine().CreateObject("Canvas");
    _canvas = canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    // The world object counts as hit wherever x is below 200, whatever its own position. Calls are
    // counted even when nothing is hit, so a test can tell that the world was not asked.
    Input().SetWorldPicker([this](Vector2 screen) -> SceneObject* {
      ++_worldPicks;
      return _worldObject && screen.x < 200 ? _worldObject : nullptr;
    });
  }

  Engine& GetEngine() { return _context.GetEngine(); }
  InputSystem& Input() { return GetEngine().Require<InputSystem>(); }

  // An image of `size` centred at `anchored` from the screen centre, logging its pointer events.
  SceneObject* MakeElement(const char* name, Vector2 size, Vector2 anchored = {}, RectTransform* parent = nullptr) {
    // Without a parent the element goes directly under the canvas. Siblings made later lie in
    // front, so creation order decides which of two overlapping elements takes a press.
    SceneObject* object = GetEngine().CreateObject(name, &(parent ? parent : _canvas)->GetTransform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->SizeDelta = size;
    rect->SetAnchoredPosition(anchored);
    object->AddComponent<UiImage>();
    object->AddComponent<PointerRecorder>()->Log = &_log;
    return object;
  }
  // The new object also becomes what the picker returns, replacing an earlier one.
  SceneObject* MakeWorldObject(const char* name) {
    _worldObject = GetEngine().CreateObject(name);
    _worldObject->AddComponent<PointerRecorder>()->Log = &_log;
    return _worldObject;
  }

  // Samples wait in the input system until the next Frame, so several can be fed and handled in
  // order within one frame.
  void Feed(int64_t id, PointerPhase phase, float x, float y) { Input().FeedPointer({id, phase, {x, y}}); }
  void Mouse(PointerPhase phase, float x, float y) { Feed(PointerEvent::MouseId, phase, x, y); }
  std::vector<std::string> Frame() {
    // Cleared before the frame runs, so the result holds the events of this frame alone.
    _log.Clear();
    _context.Frame();
    return _log.Lines;
  }
  using Lines = std::vector<std::string>;

  GameTestContext _context;
  RectTransform* _canvas;
  EventLog _log;
  SceneObject* _worldObject = nullptr;
  int _worldPicks = 0;
};

TEST_F(InputRoutingTest, PressAndReleaseOverAnElementClickIt) {
  MakeElement("Back", {600, 600});
  SceneObject* front = MakeElement("Front", {100, 100});
  int clicks = 0;
  front->AddComponent<Button>()->AddListener([&] { ++clicks; });
  // The point lies inside both elements, and Back logs nothing because Front is the later sibling.
  Mouse(PointerPhase::Down, 640, 360);
  EXPECT_EQ(Frame(), Lines{"Front down -1 (640,360)"});
  EXPECT_TRUE(front->GetComponent<Button>()->Pressed());
  // Front reaches from 590 to 690 across and from 310 to 410 up, so this release is still over it
  // and counts as a click.
  Mouse(PointerPhase::Up, 650, 370);
  EXPECT_EQ(Frame(), (Lines{"Front up -1 (650,370)", "Front click -1 (650,370)"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(front->GetComponent<Button>()->Pressed());
}

TEST_F(InputRoutingTest, DragAndReleaseGoToThePressedElementWhereverThePointerIs) {
  SceneObject* a = MakeElement("A", {100, 100}, {-200, 0});
  MakeElement("B", {100, 100}, {200, 0});
  // A spans x from 390 to 490 and B from 790 to 890; the move to 600 is over neither.
  Mouse(PointerPhase::Down, 440, 360);
  Mouse(PointerPhase::Move, 600, 380);
  Mouse(PointerPhase::Move, 840, 360);  // over B now
  Mouse(PointerPhase::Up, 840, 360);
  EXPECT_EQ(Frame(), (Lines{"A down -1 (440,360)", "A drag -1 (600,380)", "A drag -1 (840,360)", "A up -1 (840,360)"}));
  const PointerEvent& last = a->GetComponent<PointerRecorder>()->LastEvent;
  EXPECT_EQ(last.PressPosition, Vector2(440, 360));
  EXPECT_EQ(last.PressedObject, a);
  // OverUi tells what is under the pointer at that moment, here B, while PressedObject stays with
  // A.
  EXPECT_TRUE(last.OverUi);
}

TEST_F(InputRoutingTest, DragCarriesDeltasAndStillMovesAreNotDrags) {
  SceneObject* a = MakeElement("A", {100, 100});
  Mouse(PointerPhase::Down, 640, 360);
  // Same position as the press, so no drag is expected for it.
  Mouse(PointerPhase::Move, 640, 360);
  Mouse(PointerPhase::Move, 650, 355);
  EXPECT_EQ(Frame(), (Lines{"A down -1 (640,360)", "A drag -1 (650,355)"}));
  // The delta runs from the last position (640,360) to (650,355).
  EXPECT_EQ(a->GetComponent<PointerRecorder>()->LastEvent.Delta, Vector2(10, -5));
}

TEST_F(InputRoutingTest, ClickOnlyWhenReleasedOverThePressingElement) {
  MakeElement("A", {100, 100}, {-200, 0});
  MakeElement("B", {100, 100}, {200, 0});
  // Leaving and coming back still clicks.
  Mouse(PointerPhase::Down, 440, 360);
  // This point lies in the gap between A and B. The release at (445,365) is back inside A, which
  // is what the click depends on.
  Mouse(PointerPhase::Move, 640, 360);
  Mouse(PointerPhase::Up, 445, 365);
  Lines lines = Frame();
  // Checks the last line alone, since the drags on the way are logged too.
  EXPECT_EQ(lines.back(), "A click -1 (445,365)");
  // Released over another element: no click for either; B saw nothing at all.
  Mouse(PointerPhase::Down, 440, 360);
  Mouse(PointerPhase::Up, 840, 360);
  EXPECT_EQ(Frame(), (Lines{"A down -1 (440,360)", "A up -1 (840,360)"}));
  // Released over nothing.
  Mouse(PointerPhase::Down, 440, 360);
  Mouse(PointerPhase::Up, 640, 100);
  EXPECT_EQ(Frame(), (Lines{"A down -1 (440,360)", "A up -1 (640,100)"}));
}

TEST_F(InputRoutingTest, PressesSkipBlockingFreeGroupsAndNonInteractableButtons) {
  MakeElement("Back", {600, 600});
  SceneObject* overlay = MakeElement("Overlay", {400, 400});
  auto* group = overlay->AddComponent<CanvasGroup>();
  SceneObject* button = MakeElement("Button", {100, 100}, {}, overlay->GetComponent<RectTransform>());
  // The button lies on top but does not accept presses, so the press falls to Overlay behind it.
  button->AddComponent<Button>()->Interactable = false;
  Mouse(PointerPhase::Down, 640, 360);
  Mouse(PointerPhase::Up, 640, 360);
  EXPECT_EQ(Frame(), (Lines{"Overlay down -1 (640,360)", "Overlay up -1 (640,360)", "Overlay click -1 (640,360)"}));
  // The group covers Overlay and the button inside it, so both drop out and Back, the element
  // behind them, gets the press.
  group->BlocksRaycasts = false;
  Mouse(PointerPhase::Down, 640, 360);
  Mouse(PointerPhase::Up, 640, 360);
  EXPECT_EQ(Frame(), (Lines{"Back down -1 (640,360)", "Back up -1 (640,360)", "Back click -1 (640,360)"}));
}

TEST_F(InputRoutingTest, PressOnAnIconOrLabelGoesToItsButton) {
  SceneObject* button = MakeElement("Button", {300, 100});
  int clicks = 0;
  button->AddComponent<Button>()->AddListener([&] { ++clicks; });
  // Passive children: an image icon and a label that takes presses.
  SceneObject* icon = GetEngine().CreateObject("Icon", &button->GetTransform());
  // The icon is centred at 640 - 100 = 540 and the label at 640 + 50 = 690, both inside the
  // button, which spans 490 to 790.
  icon->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {50, 50}, {-100, 0});
  icon->AddComponent<UiImage>();
  SceneObject* label = GetEngine().CreateObject("Label", &button->GetTransform());
  label->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {100, 50}, {50, 0});
  label->AddComponent<UiImage>();
  Mouse(PointerPhase::Down, 540, 360);  // on the icon
  Mouse(PointerPhase::Up, 690, 360);    // on the label
  // The press and the release hit different children, but both resolve to the same button, so this
  // is still a click.
  EXPECT_EQ(Frame(), (Lines{"Button down -1 (540,360)", "Button up -1 (690,360)", "Button click -1 (690,360)"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->GetComponent<PointerRecorder>()->LastEvent.PressedObject, button);

  // A non-interactable button is passed over with its icon: the press reaches what lies beneath.
  SceneObject* back = MakeElement("Back", {600, 600});
  // Back was made last and would lie in front of the button, taking the press for the wrong
  // reason; index 0 moves it behind.
  back->GetTransform().SetSiblingIndex(0);
  button->GetComponent<Button>()->Interactable = false;
  Mouse(PointerPhase::Down, 540, 360);
  EXPECT_EQ(Frame(), Lines{"Back down -1 (540,360)"});
}

TEST_F(InputRoutingTest, PressOnAChildColliderGoesToTheHandlerAbove) {
  SceneObject* ball = MakeWorldObject("Ball");
  SceneObject* shape = GetEngine().CreateObject("Shape", &ball->GetTransform());
  // The picker now returns the child, which has no pointer hooks of its own, so the event has to
  // climb to Ball.
  _worldObject = shape;
  Mouse(PointerPhase::Down, 100, 100);
  EXPECT_EQ(Frame(), Lines{"Ball down -1 (100,100)"});
}

TEST_F(InputRoutingTest, PressOnEmptyUiReachesTheWorldObject) {
  MakeElement("Panel", {200, 200});
  MakeWorldObject("Ball");
  // The panel covers x from 540 to 740, so (100,100) misses it and the world is asked. The later
  // release at 150 still picks Ball, and the one at 900 does not.
  Mouse(PointerPhase::Down, 100, 100);
  Mouse(PointerPhase::Move, 120, 110);
  Mouse(PointerPhase::Up, 150, 100);
  EXPECT_EQ(Frame(), (Lines{"Ball down -1 (100,100)", "Ball drag -1 (120,110)", "Ball up -1 (150,100)",
                            "Ball click -1 (150,100)"}));
  // Released away from the object: no click.
  Mouse(PointerPhase::Down, 100, 100);
  Mouse(PointerPhase::Up, 900, 100);
  EXPECT_EQ(Frame(), (Lines{"Ball down -1 (100,100)", "Ball up -1 (900,100)"}));
}

TEST_F(InputRoutingTest, UiInFrontOfTheWorldObjectTakesThePress) {
  MakeElement("Panel", {1280, 720});
  MakeWorldObject("Ball");
  // The panel fills the screen, so the count must stay at zero: the world is not even asked when
  // the UI takes the press.
  _worldPicks = 0;
  Mouse(PointerPhase::Down, 100, 100);
  Mouse(PointerPhase::Up, 100, 100);
  Lines lines = Frame();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Panel down -1 (100,100)");
  EXPECT_EQ(_worldPicks, 0);
  // Once the panel stops blocking, the press goes through.
  _canvas->GetSceneObject().AddComponent<CanvasGroup>()->BlocksRaycasts = false;
  Mouse(PointerPhase::Down, 100, 100);
  EXPECT_EQ(Frame(), Lines{"Ball down -1 (100,100)"});
}

TEST_F(InputRoutingTest, TwoTouchesHaveIndependentPresses) {
  MakeElement("Left", {100, 100}, {-300, 0});
  MakeElement("Right", {100, 100}, {300, 0});
  Feed(1, PointerPhase::Down, 340, 360);
  Feed(2, PointerPhase::Down, 940, 360);
  // The two touches cross: touch 1 ends up over Right and touch 2 over Left, yet each drag stays
  // with the element where its own press began.
  Feed(1, PointerPhase::Move, 900, 360);
  Feed(2, PointerPhase::Move, 300, 360);
  EXPECT_EQ(Frame(), (Lines{"Left down 1 (340,360)", "Right down 2 (940,360)", "Left drag 1 (900,360)",
                            "Right drag 2 (300,360)"}));
  EXPECT_EQ(Input().PressedPointerCount(), 2);
  // Touch 2 returns to Right before lifting, so it clicks there despite having been over Left.
  Feed(2, PointerPhase::Up, 940, 360);
  EXPECT_EQ(Frame(), (Lines{"Right up 2 (940,360)", "Right click 2 (940,360)"}));
  Feed(1, PointerPhase::Up, 340, 360);
  EXPECT_EQ(Frame(), (Lines{"Left up 1 (340,360)", "Left click 1 (340,360)"}));
  // An up for a pointer that never went down is ignored.
  Feed(7, PointerPhase::Up, 340, 360);
  EXPECT_TRUE(Frame().empty());
}

TEST_F(InputRoutingTest, DestroyedPressTargetGetsNothingMore) {
  SceneObject* a = MakeElement("A", {100, 100});
  a->GetComponent<PointerRecorder>()->DestroyOnDown = true;
  Mouse(PointerPhase::Down, 640, 360);
  // The down line is logged before the object destroys itself; the move and the release that
  // follow have no receiver left.
  EXPECT_EQ(Frame(), Lines{"A down -1 (640,360)"});
  Mouse(PointerPhase::Move, 650, 360);
  Mouse(PointerPhase::Up, 650, 360);
  EXPECT_TRUE(Frame().empty());
  // The release must still end the press in the input state, although no object hears of it.
  EXPECT_FALSE(Input::PrimaryButton());
}

TEST_F(InputRoutingTest, DisabledComponentsGetNoEvents) {
  SceneObject* a = MakeElement("A", {100, 100});
  // The recorder alone is disabled; the image remains in place, so the silence comes from the
  // disabled component.
  a->GetComponent<PointerRecorder>()->SetEnabled(false);
  Mouse(PointerPhase::Down, 640, 360);
  Mouse(PointerPhase::Up, 640, 360);
  EXPECT_TRUE(Frame().empty());
}

// Reads the input state from a frame hook, as game code does.
class InputWatcher : public Component<InputWatcher> {
 public:
  // Points to a vector owned by the test, which must outlive the frames that run, and must be set
  // before the first of them.
  std::vector<bool>* Held = nullptr;
  void Update() override { Held->push_back(Input::PrimaryButton()); }
};

TEST_F(InputRoutingTest, PrimaryButtonAndPositionEachFrame) {
  std::vector<bool> held;
  GetEngine().CreateObject("Watcher")->AddComponent<InputWatcher>()->Held = &held;
  Mouse(PointerPhase::Move, 10, 20);
  Frame();
  EXPECT_FALSE(Input::PrimaryButton());
  EXPECT_EQ(Input::PointerPosition(), Vector2(10, 20));

  Mouse(PointerPhase::Down, 30, 40);
  Frame();
  EXPECT_TRUE(Input::PrimaryButton());
  EXPECT_TRUE(Input::PrimaryButtonDown());
  Mouse(PointerPhase::Move, 50, 60);
  Frame();
  EXPECT_TRUE(Input::PrimaryButton());
  EXPECT_FALSE(Input::PrimaryButtonDown());
  EXPECT_EQ(Input::PointerPosition(), Vector2(50, 60));
  Mouse(PointerPhase::Up, 55, 65);
  Frame();
  EXPECT_FALSE(Input::PrimaryButton());
  EXPECT_TRUE(Input::PrimaryButtonUp());
  EXPECT_EQ(Input::PointerPosition(), Vector2(55, 65));
  // One entry for each of the four frames so far. They match the values read after each frame, so
  // the input state is already current when Update runs.
  EXPECT_EQ(held, (std::vector<bool>{false, true, true, false}));

  // A press and release in one frame: down and up both reported, button not held.
  Mouse(PointerPhase::Down, 1, 1);
  Mouse(PointerPhase::Up, 1, 1);
  Frame();
  EXPECT_TRUE(Input::PrimaryButtonDown());
  EXPECT_TRUE(Input::PrimaryButtonUp());
  EXPECT_FALSE(Input::PrimaryButton());
}

TEST_F(InputRoutingTest, OldestTouchIsThePrimaryPointerAndTheMouseComesFirst) {
  Feed(3, PointerPhase::Down, 100, 100);
  Feed(4, PointerPhase::Down, 500, 500);
  Frame();
  EXPECT_TRUE(Input::PrimaryButton());
  EXPECT_EQ(Input::PointerPosition(), Vector2(100, 100));
  // Touch 4 takes over as primary within the same frame, so the button stays held and no release
  // is reported; the position jumps to the other finger.
  Feed(3, PointerPhase::Up, 110, 100);
  Frame();
  EXPECT_TRUE(Input::PrimaryButton());
  EXPECT_FALSE(Input::PrimaryButtonUp());
  EXPECT_EQ(Input::PointerPosition(), Vector2(500, 500));
  // The mouse goes ahead of touch 4 although that was pressed earlier.
  Mouse(PointerPhase::Down, 7, 8);
  Frame();
  EXPECT_EQ(Input::PointerPosition(), Vector2(7, 8));
}

TEST_F(InputRoutingTest, KeyDownLastsOneFrameAndRepeatsAreNotNewPresses) {
  Input().FeedKey(KeyCode::P, true);
  Frame();
  EXPECT_TRUE(Input::KeyDown(KeyCode::P));
  EXPECT_TRUE(Input::Key(KeyCode::P));
  EXPECT_FALSE(Input::KeyDown(KeyCode::M));
  // Key stays true through the repeat while KeyDown must not fire again, since the key was already
  // down.
  Input().FeedKey(KeyCode::P, true);  // auto-repeat
  Frame();
  EXPECT_FALSE(Input::KeyDown(KeyCode::P));
  EXPECT_TRUE(Input::Key(KeyCode::P));
  Input().FeedKey(KeyCode::P, false);
  Input().FeedKey(KeyCode::M, true);
  Frame();
  EXPECT_FALSE(Input::Key(KeyCode::P));
  EXPECT_TRUE(Input::KeyDown(KeyCode::M));
  // Neither value names a real key; feeding them must leave no press behind.
  Input().FeedKey(KeyCode::None, true);
  Input().FeedKey(KeyCode::Count, true);
  Frame();
  EXPECT_FALSE(Input::KeyDown(KeyCode::None));
}

TEST_F(InputRoutingTest, ReleaseAllEndsEveryPressAndKey) {
  MakeElement("A", {100, 100});
  Mouse(PointerPhase::Down, 640, 360);
  // A second press over empty space, with no world object set. It has no receiver, so it adds to
  // the pressed pointers but not to the log.
  Feed(5, PointerPhase::Down, 0, 0);
  Input().FeedKey(KeyCode::Space, true);
  Frame();
  Input().ReleaseAll();
  // The release arrives with the next frame, at the last known position. It brings an up but no
  // click, although the pointer is still over A.
  EXPECT_EQ(Frame(), Lines{"A up -1 (640,360)"});
  EXPECT_FALSE(Input::PrimaryButton());
  EXPECT_TRUE(Input::PrimaryButtonUp());
  EXPECT_EQ(Input::PressedPointerCount(), 0);
  EXPECT_FALSE(Input::Key(KeyCode::Space));
}

TEST(KeyNamesTest, MapsTheWindowsKeyNames) {
  struct Case {
    const char* Name;
    KeyCode Key;
  };
  // Letters match in either case, and a lone F is the letter while F1 to F12 are function keys.
  // F13, Fx, the empty name and a keypad name give None.
  const Case cases[] = {{"P", KeyCode::P},           {"m", KeyCode::M},          {"A", KeyCode::A},
                        {"Z", KeyCode::Z},           {"0", KeyCode::Alpha0},     {"9", KeyCode::Alpha9},
                        {"F1", KeyCode::F1},         {"F11", KeyCode::F11},      {"F12", KeyCode::F12},
                        {"F13", KeyCode::None},      {"F", KeyCode::F},          {"Fx", KeyCode::None},
                        {"Space", KeyCode::Space},   {"Left", KeyCode::LeftArrow}, {"Escape", KeyCode::Escape},
                        {"", KeyCode::None},         {"Keypad 5", KeyCode::None}};
  for (const Case& c : cases) EXPECT_EQ(KeyFromName(c.Name), c.Key) << c.Name;
}

TEST(InputWithoutSystemTest, ReadsAsNothing) {
  GameTestContext context;
  // The test asks for no input system of its own, unlike the fixture above; the static queries
  // must then answer with idle values.
  EXPECT_FALSE(Input::PrimaryButton());
  EXPECT_FALSE(Input::KeyDown(KeyCode::P));
  EXPECT_EQ(Input::PointerPosition(), Vector2(0, 0));
  Device::SetScreen({1280, 720});
  PointerSample sample = PointerSample::FromWindow(2, PointerPhase::Down, 10, 20);
  // Window y counts down from the top and screen y up from the bottom, so 20 becomes 720 - 20 =
  // 700. The screen height therefore has to be set first.
  EXPECT_EQ(sample.Position, Vector2(10, 700));
  EXPECT_EQ(sample.Id, 2);
}

}  // namespace
