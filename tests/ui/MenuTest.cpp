// The main menu: its start layout, the panel's moves, the launch and the vibration switch.
#include "ui/Menu.h"

#include <gtest/gtest.h>

#include <optional>

#include "economy/Economy.h"
#include "platform/sdk/Haptics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/UiImage.h"
#include "save/SaveManager.h"
#include "save/Serialization.h"
#include "platform/device/Device.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
// Drives the menu through its public calls, lets simulated time pass, then reads back positions,
// active flags, the switch's sprite, recorded pulses and the save file. SetUp ends with one frame,
// in which the menu takes its start layout, and the tests rely on it. The panel rests at x = -408
// when open and x = 0 when closed. A move takes 0.3 s, so simulating 0.5 s outlasts it while 0.1 s
// stops partway.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine& engine = _context.GetEngine();
    engine.CreateObject("Economy")->AddComponent<Economy>();
    _save = engine.CreateObject("SaveManager")->AddComponent<SaveManager>();
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    _menu = engine.CreateObject("Menu")->AddComponent<Menu>();
    _menu->UITransitionDuration = 0.3f;
    // The positions given here are the ones the menu later returns to: the panel opens at -408 and
    // the score comes in at y = -160. They must be set before the first frame, which moves both
    // away.
    _menu->MenuToggleButton = Rect(*canvas, "Toggle", {-136, -40, 0});
    _menu->MenuRectTransform = Rect(*canvas, "Panel", {-408, -40, 0});
    _menu->TextScore = Rect(*canvas, "Score", {0, -160, 0});
    _menu->ImageVibration = Rect(*canvas, "Switch", {})->GetSceneObject().AddComponent<UiImage>();
    _menu->SpriteVibrationOn = SpritePainter::Circle(8);
    _menu->SpriteVibrationOff = SpritePainter::Circle(8);
    _context.Frame();
    // Drops whatever was recorded during the setup, so a test sees only the pulses it causes.
    _haptics.Recorder().Calls.clear();
  }

  RectTransform* Rect(SceneObject& parent, const std::string& name, Vector3 position) {
    RectTransform* rect = _context.GetEngine().CreateObject(name, &parent.GetTransform())->AddComponent<RectTransform>();
    rect->SetAnchoredPosition3D(position);
    return rect;
  }
  RectTransform& Panel() { return *_menu->MenuRectTransform; }

  // Declared before the context, so it is built first and destroyed last, outliving the engine and
  // its save manager.
  TempDataDir _dir{"menu"};
  GameTestContext _context;
  ScopedRecordingHaptics _haptics;
  SaveManager* _save = nullptr;
  Menu* _menu = nullptr;
};
}  // namespace

TEST_F(MenuTest, StartsClosedWithTheScoreParkedAboveTheScreen) {
  EXPECT_EQ(Panel().AnchoredPosition3D(), Vector3(0, -40, 0));
  EXPECT_FALSE(Panel().GetSceneObject().ActiveSelf());
  EXPECT_EQ(_menu->TextScore->AnchoredPosition3D(), Vector3(0, 0, 0));
  EXPECT_EQ(_menu->MenuToggleButton->AnchoredPosition3D(), Vector3(-136, -40, 0)) << "the button stays";
  EXPECT_EQ(_menu->ImageVibration->SpriteRef, _menu->SpriteVibrationOn);
}

TEST_F(MenuTest, TheToggleOpensAndClosesThePanel) {
  _menu->ToggleShowMenu();
  // The panel is active as soon as the call returns, before any frame, so its slide in can be
  // seen.
  EXPECT_TRUE(Panel().GetSceneObject().ActiveSelf());
  _context.Simulate(0.5);
  EXPECT_EQ(Panel().AnchoredPosition3D(), Vector3(-408, -40, 0));
  _menu->ToggleShowMenu();
  _context.Simulate(0.1);
  EXPECT_TRUE(Panel().GetSceneObject().ActiveSelf()) << "still on its way out";
  // With the 0.1 s above this makes 0.5 s, past the end of the 0.3 s move; only then is the panel
  // switched off.
  _context.Simulate(0.4);
  EXPECT_EQ(Panel().AnchoredPosition3D(), Vector3(0, -40, 0));
  EXPECT_FALSE(Panel().GetSceneObject().ActiveSelf());
}

TEST_F(MenuTest, ReopeningThePanelWhileItClosesLeavesItOpenAndItStillClosesLater) {
  _menu->ShowMenu(true);
  _context.Simulate(0.5);
  _menu->ShowMenu(false);
  _context.Simulate(0.1);
  _menu->ShowMenu(true);
  // The close was cut off at 0.1 s and would have ended 0.2 s later, well inside this wait, so a
  // leftover switch-off would show.
  _context.Simulate(0.5);
  EXPECT_TRUE(Panel().GetSceneObject().ActiveSelf()) << "the interrupted close must not switch it off";
  EXPECT_EQ(Panel().AnchoredPosition3D(), Vector3(-408, -40, 0));
  _menu->ShowMenu(false);
  _context.Simulate(0.5);
  EXPECT_FALSE(Panel().GetSceneObject().ActiveSelf());
}

TEST_F(MenuTest, LaunchingWithThePanelOpenClosesItAndBringsTheScoreIn) {
  _menu->ShowMenu(true);
  _context.Simulate(0.5);
  _menu->LaunchGame();
  // The menu counts as closed at once, although the panel still has its slide out ahead.
  EXPECT_FALSE(_menu->IsMenuShown());
  _context.Simulate(0.5);
  EXPECT_FALSE(Panel().GetSceneObject().ActiveSelf());
  EXPECT_EQ(Panel().AnchoredPosition3D(), Vector3(0, -40, 0));
  EXPECT_EQ(_menu->TextScore->AnchoredPosition3D(), Vector3(0, -160, 0));
  // Unlike a plain close, the launch also moves the toggle from x = -136 to 0 and then switches it
  // off.
  EXPECT_EQ(_menu->MenuToggleButton->AnchoredPosition3D(), Vector3(0, -40, 0));
  EXPECT_FALSE(_menu->MenuToggleButton->GetSceneObject().ActiveSelf());
}

// Notes what the save file says about vibration at each strong pulse.
class SavedAtPulse : public HapticsBackend {
 public:
  std::vector<std::string> Saved;

  bool HasVibrator() const override { return true; }
  // Light pulses leave no entry; only the strong one is noted.
  void Pulse(int) override {}
  void StandardVibration() override {
    // Reads the file at the moment of the pulse, which makes the order of saving and pulsing
    // visible. A missing file gets its own answer, and the bytes are dereferenced only when there
    // are some.
    std::optional<std::vector<uint8_t>> bytes = Files::ReadAll(SaveManager::Path());
    Saved.push_back(!bytes ? "no file" : Serialization::ByteArrayToObject<Save>(*bytes)->Settings.Vibration ? "on" : "off");
  }
};

TEST_F(MenuTest, TheMenuToggleWritesTheSettingBeforeTheBigPulse) {
  auto backend = std::make_unique<SavedAtPulse>();
  // Taken before the move below, which empties the pointer; the object itself lives on in its new
  // owner.
  SavedAtPulse& pulses = *backend;
  std::unique_ptr<HapticsBackend> previous = Vibration::SetBackend(std::move(backend));
  _menu->ToggleVibration();
  EXPECT_EQ(pulses.Saved, std::vector<std::string>{}) << "switched off: no pulse";
  _menu->ToggleVibration();
  EXPECT_EQ(pulses.Saved, std::vector<std::string>{"on"}) << "switched on: the pulse comes once the setting is saved";
  // Puts the earlier backend back. The one returned here is dropped and destroyed, so pulses must
  // not be used after this.
  Vibration::SetBackend(std::move(previous));
}

TEST_F(MenuTest, TheVibrationSwitchSavesAtOnceAndPulsesOnlyWhenSwitchedOn) {
  // Each call reads and decodes the file afresh. It needs a file to exist, so it is called only
  // after a toggle has saved.
  auto saved = [] { return Serialization::ByteArrayToObject<Save>(*Files::ReadAll(SaveManager::Path()))->Settings.Vibration; };
  _menu->ToggleVibration();
  // Vibration starts on, so the first toggle switches it off, both in the save manager and on
  // disk.
  EXPECT_FALSE(_save->Vibration());
  EXPECT_FALSE(saved());
  EXPECT_EQ(_menu->ImageVibration->SpriteRef, _menu->SpriteVibrationOff);
  EXPECT_EQ(_haptics.Recorder().Calls, std::vector<std::string>{}) << "no pulse when switched off";

  _menu->ToggleVibration();
  EXPECT_TRUE(saved());
  EXPECT_EQ(_menu->ImageVibration->SpriteRef, _menu->SpriteVibrationOn);
  EXPECT_EQ(_haptics.Recorder().Calls, std::vector<std::string>{"standard"}) << "a strong one when switched on";
}
