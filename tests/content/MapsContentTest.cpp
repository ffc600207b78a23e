// The three maps as scenes: each built from its own files and played to its crossroads, boot opening
// the saved map, and the maps panel switching maps through pointer events, with one pulse for each
// tap that does something.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/MapsManager.h"
#include "content/GameScenes.h"
#include "content/MapCatalogue.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/sdk/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "traffic/Traffic.h"
#include "traffic/TrafficManager.h"

namespace {
// Drives whole map scenes through the real input path: pointer samples go into the input system,
// and a frame runs after each. Setup only registers the scenes, so a test must load one before it
// uses the helpers, which rely on the camera, the ball or the maps manager being there.
class MapsContentTest : public ::testing::Test {
 protected:
  void SetUp() override { GameScenes::AddAll(engine()); }
  Engine& engine() { return ctx.GetEngine(); }
  // One frame for each sample keeps a press and its release from falling into the same frame.
  void Pointer(PointerPhase phase, Vector2 at) {
    engine().Require<InputSystem>().FeedPointer({PointerEvent::MouseId, phase, at});
    ctx.Frame();
  }
  // The centre is taken once, before the press, so the release lands on the same point even if the
  // press moves the button.
  void Tap(const RectTransform& rect) {
    Vector2 centre = engine().Require<UiSystem>().ScreenBounds(rect).Center();
    Pointer(PointerPhase::Down, centre);
    Pointer(PointerPhase::Up, centre);
  }
  void Launch() {
    Vector3 ball = Camera::Main()->WorldToScreenPoint(Gameplay::Instance->WreckingBall->GetTransform().Position());
    Vector2 press{ball.x, ball.y};
    Pointer(PointerPhase::Down, press);
    // Ten steps of 20 pixels: the first move is at -20 and the tenth at -200, which is where the
    // pointer is released, so the release adds no jump of its own.
    for (int i = 1; i <= 10; ++i) Pointer(PointerPhase::Move, press + Vector2(0, -20.0f * static_cast<float>(i)));
    Pointer(PointerPhase::Up, press + Vector2(0, -200));
  }
  // The id is the map's save value, not its scene index. It must belong to a map the manager
  // knows, since the result is dereferenced unchecked.
  const RectTransform& Card(uint8_t id) {
    return *MapsManager::Instance->GetMapDesc(id)->ButtonObj->GetSceneObject().GetComponent<RectTransform>();
  }

  // Declared before the context, so the directory is there before the engine starts and goes only
  // after the engine has been destroyed.
  TempDataDir data{"mapscontent"};
  GameTestContext ctx;
};

TEST_F(MapsContentTest, EveryMapSceneIsBuiltFromItsOwnFilesAndPlaysToItsCrossroads) {
  struct Case {
    int Scene;
    const char* Name;
  };
  // All the scenes are loaded one after another in the same engine, so each also has to replace
  // what the map before it left behind.
  for (Case c : {Case{GameScenes::DowntownScene, "Downtown"}, Case{GameScenes::HarbourScene, "Harbour"},
                 Case{GameScenes::CanyonScene, "Canyon"}, Case{GameScenes::PassScene, "Pass"},
                 Case{GameScenes::NeonScene, "Neon"}}) {
    SCOPED_TRACE(c.Name);
    engine().LoadSceneNow(c.Scene);
    ctx.Simulate(1.0);
    EXPECT_EQ(engine().Scene(c.Scene).Name, c.Name);
    const MapCatalogue::Entry& entry = *MapCatalogue::ForScene(c.Scene);
    ASSERT_TRUE(TrafficManager::Instance);
    Traffic* network = engine().FindComponents<Traffic>().front();
    // The count is compared with this map's own traffic data, so a scene built with a network of
    // another size fails here.
    EXPECT_EQ(network->TrafficPoints.size(), MapCatalogue::TrafficData(entry)["network"]["points"].size()) << "its own network";

    // The maps manager knows every map, each with a button and a preview, in the catalogue's order.
    ASSERT_TRUE(MapsManager::Instance);
    ASSERT_EQ(MapsManager::Instance->GetMapCount(), static_cast<int>(MapCatalogue::Maps().size()));
    for (const MapCatalogue::Entry& map : MapCatalogue::Maps()) {
      const MapsManager::MapDesc* desc = MapsManager::Instance->GetMapDesc(map.SaveValue);
      ASSERT_TRUE(desc);
      EXPECT_EQ(desc->SceneIndex, map.SceneIndex);
      EXPECT_TRUE(desc->ButtonObj && desc->LockedObj && desc->PreviewObj);
    }

    Launch();
    ASSERT_TRUE(ctx.RunUntil([] { return Gameplay::Instance->CurrentPhase() == Phase::Crash; }, 20)) << "the road leads to the crossroads";
    EXPECT_GT(TrafficManager::Instance->VehiclesParent->GetTransform().ChildCount(), 0) << "traffic at the crossroads";
  }
}

TEST_F(MapsContentTest, BootOpensTheSavedMapAndAMapTheCatalogueLacksOpensTheFirst) {
  // Save value 2 is the Canyon, while 9 matches no map in the catalogue and must fall back to
  // Downtown.
  for (auto [saved, scene] : {std::pair<uint8_t, int>{2, GameScenes::CanyonScene}, std::pair<uint8_t, int>{9, GameScenes::DowntownScene}}) {
    engine().LoadSceneNow(GameScenes::BootScene);
    SaveManager::Instance->UnlockMap(2);
    // The save is changed after the boot scene has loaded but before a frame runs, so boot finds
    // the new value when it picks a scene.
    SaveManager::Instance->SetMap(saved);
    // Waits for any scene other than boot, so a wrong choice is reported by the comparison below
    // and not as a timeout.
    ASSERT_TRUE(ctx.RunUntil([&] { return engine().ActiveScene() != GameScenes::BootScene; }, 5));
    EXPECT_EQ(engine().ActiveScene(), scene) << "saved map " << int{saved};
  }
}

TEST_F(MapsContentTest, ThePanelLocksWhatIsLockedAndTappingAnUnlockedMapLoadsItsScene) {
  engine().LoadSceneNow(GameScenes::DowntownScene);
  // Gives the three cases used below: map 0 is being played, map 1 is unlocked and map 2 stays
  // locked.
  SaveManager::Instance->UnlockMap(1);
  ctx.Simulate(1.0);
  MapsManager& maps = *MapsManager::Instance;
  ScopedRecordingHaptics haptics;
  Tap(*maps.MapsButton);
  // The extra 0.2 lets the panel's transition finish before its layout is measured.
  ctx.Simulate(maps.UITransitionDuration + 0.2);
  ASSERT_TRUE(maps.IsShown());
  EXPECT_EQ(haptics.Recorder().Calls, (std::vector<std::string>{"pulse 15"})) << "one tap, one pulse";
  EXPECT_FALSE(maps.GetMapDesc(0)->LockedObj->GetSceneObject().ActiveSelf());
  EXPECT_FALSE(maps.GetMapDesc(1)->LockedObj->GetSceneObject().ActiveSelf());
  EXPECT_TRUE(maps.GetMapDesc(2)->LockedObj->GetSceneObject().ActiveSelf());
  EXPECT_FALSE(maps.GetMapDesc(2)->ButtonObj->Interactable);

  // Every map's card lies inside the window, apart from the others, however many maps there are.
  UiSystem& ui = engine().Require<UiSystem>();
  UiRect window = ui.ScreenBounds(*maps.MapsWindow);
  std::vector<UiRect> cards;
  for (const MapCatalogue::Entry& map : MapCatalogue::Maps()) {
    UiRect card = ui.ScreenBounds(Card(map.SaveValue));
    EXPECT_TRUE(window.Contains(card.Min()) && window.Contains(card.Max())) << map.Title << " leaves the window";
    for (const UiRect& other : cards) {
      // Two cards are apart if one ends before the other begins on either axis. Touching edges
      // pass: a card at x 100, 50 wide, is apart from one at x 150.
      bool apart = card.X >= other.X + other.Width || other.X >= card.X + card.Width || card.Y >= other.Y + other.Height ||
                   other.Y >= card.Y + card.Height;
      EXPECT_TRUE(apart) << map.Title << " covers another card";
    }
    cards.push_back(card);
  }

  // The map being played and a locked one: nothing happens, not even a pulse.
  haptics.Recorder().Calls.clear();
  Tap(Card(0));
  Tap(Card(2));
  // Long enough for a scene load set off by mistake to show.
  ctx.Simulate(1.5);
  EXPECT_EQ(engine().ActiveScene(), GameScenes::DowntownScene);
  EXPECT_EQ(SaveManager::Instance->Map(), 0);
  EXPECT_TRUE(haptics.Recorder().Calls.empty());

  Tap(Card(1));
  // The choice is saved by the tap itself, before the scene changes.
  EXPECT_EQ(SaveManager::Instance->Map(), 1);
  EXPECT_EQ(haptics.Recorder().Calls, (std::vector<std::string>{"pulse 15"}));
  ASSERT_TRUE(ctx.RunUntil([&] { return engine().ActiveScene() == GameScenes::HarbourScene; }, 3)) << "through the curtain";
}
}  // namespace
