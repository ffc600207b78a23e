// The maps: lock states in the panel, unlocking strictly in order, switching maps through the save
// and a reload, unknown ids.
#include "collection/MapsManager.h"

#include <gtest/gtest.h>

#include "collection/Unlock.h"
#include "economy/Economy.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
// Global like the hook that feeds it, so each test zeroes it before installing that hook.
int gWrites = 0;
bool CountWrite(const std::string&) {
  ++gWrites;
  return true;
}

// Three maps with ids 0, 1, 2 on scenes 1, 2, 3; the scene being played is scene 1.
class MapsManagerTest : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so the economy and the save are there before the
  // manager is added.
  void SetUp() override {
    // Open until SetUp returns, by which time the map list and both callbacks are filled in.
    DeferredCreation batch(engine);
    SceneObject* root = engine.CreateObject("Maps");
    maps = root->AddComponent<MapsManager>();
    maps->MapsRoot = root->AddComponent<RectTransform>();
    maps->MapsWindow = engine.CreateObject("Window", &root->GetTransform())->AddComponent<RectTransform>();
    for (uint8_t id = 0; id < 3; ++id) {
      SceneObject* button = engine.CreateObject("Map Button", &root->GetTransform());
      button->AddComponent<RectTransform>();
      SceneObject* lock = engine.CreateObject("Lock", &button->GetTransform());
      SceneObject* preview = engine.CreateObject("Preview " + std::to_string(id));
      // Scene indices run one ahead of the ids, so a test that mixed up the two would fail.
      maps->MapDescs.push_back({id, id + 1, button->AddComponent<Button>(), lock->AddComponent<RectTransform>(), preview, {}});
    }
    // Counts the request instead of loading anything, so the scene survives for the checks that
    // follow.
    maps->LaunchReloadScene = [this] { ++reloads; };
    // Scene 1 belongs to map 0, which makes that the map being played.
    maps->ActiveSceneIndex = [] { return 1; };
  }
  // Takes the static hook away before the members go, so it cannot count for a later test.
  ~MapsManagerTest() override { Files::SetAfterTemporaryWrittenHook(nullptr); }

  // Takes a position in MapDescs, which here equals the map's id.
  bool Locked(int i) const { return maps->MapDescs[static_cast<size_t>(i)].LockedObj->GetSceneObject().ActiveSelf(); }
  bool Pressable(int i) const { return maps->MapDescs[static_cast<size_t>(i)].ButtonObj->Interactable; }

  TempDataDir data{"maps"};
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  Economy* economy = engine.CreateObject("Economy")->AddComponent<Economy>();
  SaveManager* save = engine.CreateObject("Save")->AddComponent<SaveManager>();
  MapsManager* maps = nullptr;
  int reloads = 0;
};

// A fresh save owns map 0 alone, so one pressable button stands against two locked ones.
TEST_F(MapsManagerTest, ThePanelShowsOnlyUnlockedMapsPressable) {
  ctx.Frame();
  maps->ShowUI(true);
  EXPECT_TRUE(Pressable(0));
  EXPECT_FALSE(Locked(0));
  for (int i : {1, 2}) {
    EXPECT_FALSE(Pressable(i));
    EXPECT_TRUE(Locked(i));
  }
}

TEST_F(MapsManagerTest, ThePanelShownAgainWhileHidingStaysShown) {
  ctx.Frame();
  SceneObject& root = maps->MapsRoot->GetSceneObject();
  maps->ShowUI(true);
  ctx.Simulate(1);
  maps->ShowUI(false);
  // Too short for the hide to finish, so its switching off is still pending when the panel is
  // shown again.
  ctx.Simulate(0.1);
  maps->ShowUI(true);
  ctx.Simulate(1);
  EXPECT_TRUE(root.ActiveSelf()) << "the interrupted hide must not switch it off";
  EXPECT_EQ(maps->MapsWindow->GetTransform().LocalScale(), Vector3::One());
  // An undisturbed hide must still end with the root switched off.
  maps->ShowUI(false);
  ctx.Simulate(1);
  EXPECT_FALSE(root.ActiveSelf());
}

TEST_F(MapsManagerTest, MapsUnlockInOrderSkippingUnlockedOnesAndNoneLeftGives255WithoutWriting) {
  // Unlocked out of turn, so the next in order is 1, and after it the search must pass over 2 and
  // find nothing.
  save->UnlockMap(2);
  ctx.Frame();
  EXPECT_EQ(maps->UnlockNextMap(), 1);
  // Reads the file again, so the following check is about what was written.
  EXPECT_TRUE(save->Load());
  EXPECT_TRUE(save->HasMap(1)) << "saved";
  gWrites = 0;
  Files::SetAfterTemporaryWrittenHook(CountWrite);
  // 255 is the answer for no map left, not an id.
  EXPECT_EQ(maps->UnlockNextMap(), 255);
  EXPECT_EQ(gWrites, 0);
}

TEST_F(MapsManagerTest, ChoosingAnotherMapStoresItWritesOnceAndReloadsTheCurrentOneDoesNothing) {
  save->UnlockMap(1);
  ctx.Frame();
  gWrites = 0;
  Files::SetAfterTemporaryWrittenHook(CountWrite);
  // Map 0's scene is the active one, so the choice ends without a store, a write or a reload.
  maps->SelectMap(0);  // the scene being played
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(gWrites, 0);
  // Goes through the button, which also proves that the manager has connected it to the right map.
  maps->MapDescs[1].ButtonObj->Click();
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(gWrites, 1);
  EXPECT_EQ(save->Map(), 1);
  EXPECT_EQ(maps->GetSceneIndex(save->Map()), 2) << "the reload goes to this scene";
}

TEST_F(MapsManagerTest, AnUnknownMapIdHasNoSceneNoDescAndIsNeitherChosenNorShown) {
  ctx.Frame();
  EXPECT_EQ(maps->GetSceneIndex(9), -1);
  EXPECT_EQ(maps->GetMapDesc(9), nullptr);
  maps->SelectMap(9);
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(save->Map(), 0);
  // Has no description to present, so the call must simply return and leave the list of three as
  // it was.
  maps->ShowUnlock(9);
  EXPECT_EQ(maps->GetMapCount(), 3);
}
}  // namespace
