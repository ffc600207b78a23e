// The unlock pop-up and the skin shop on a headless scene: presets and in-place replacement, a
// missing object; pages, equipping, buying, the random unlock, the locked look.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "economy/Economy.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/sdk/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
// Zeroed by each test just before it installs the hook, because the counter is global and keeps
// its value from one test to the next.
int gWrites = 0;
// Ignores its argument, so a write of any file that reaches the hook counts, not the save's alone.
bool CountWrite(const std::string&) {
  ++gWrites;
  return true;
}

// Builds the pop-up and the shop from bare objects, without the game's scenes. A test calls the
// Build functions it needs, seeds the save, calls Start and then drives the components directly.
// Money and skins go in before Start, so that the slots first show that state. The economy and the
// save exist before the test body runs, while `unlock` and `shop` stay null until they are built.
class CollectionTest : public ::testing::Test {
 protected:
  // The hook is static state in Files and would go on counting in later tests. A destructor's body
  // runs before the members are destroyed, so it is off before the engine is torn down.
  ~CollectionTest() override { Files::SetAfterTemporaryWrittenHook(nullptr); }

  RectTransform* Rect(const char* name, Transform* parent = nullptr) {
    return engine.CreateObject(name, parent)->AddComponent<RectTransform>();
  }
  UiImage* Background(const char* name, Transform* parent) {
    UiImage* image = Rect(name, parent)->GetSceneObject().AddComponent<UiImage>();
    image->SetColor({0, 0, 0, 0.6f});
    return image;
  }

  // The pop-up with its render transform at (1, 2, 3) and one preset at index 1.
  void BuildUnlock() {
    // The batch stays open until the function returns, so every reference below is set before it
    // closes.
    DeferredCreation batch(engine);
    RectTransform* group = Rect("Unlock Group");
    unlock = group->GetSceneObject().AddComponent<Unlock>();
    unlock->UnlockGroup = group;
    unlock->UnlockWindow = Rect("Window", &group->GetTransform());
    unlock->UnlockBackground = Background("Background", &group->GetTransform());
    SceneObject* render = engine.CreateObject("Render", &group->GetTransform());
    // Differs from both presets' positions, so a test can tell the default placement from a preset
    // that was applied.
    render->GetTransform().SetLocalPosition({1, 2, 3});
    unlock->TransformRender = &render->GetTransform();
    unlock->TextTitle = Rect("Title", &group->GetTransform())->GetSceneObject().AddComponent<Text>();
    unlock->TextDescription = Rect("Desc", &group->GetTransform())->GetSceneObject().AddComponent<Text>();
    // Entry 0 is there to push the tested preset to index 1. Show without an index gives (1, 2, 3)
    // and not this entry's zero position.
    unlock->RenderSettings = {{"Zero", {}, {}, {1, 1, 1}}, {"Skin", {0, -1, 0}, {0, 45, 0}, {2, 2, 2}}};
  }

  // Hung under the inactive `kept`, so the model itself is not part of the visible scene. The
  // three channels of its colour differ, which lets a test see that darkening scales each one, and
  // the material is the model's own.
  SceneObject* Model(const std::string& name) {
    SceneObject* model = engine.CreateObject(name, &kept->GetTransform());
    AddMeshRenderer(*model, Primitives::Sphere(1), std::make_shared<Material>(name + " Material", Color(1, 0.5f, 0.25f, 1)));
    return model;
  }

  // A shop of `items` skins (ids 0.., price 100 × (id + 1)) on pages of `slots`.
  void BuildShop(int items, int slots) {
    // Open until the function returns, as in BuildUnlock, so the items, slots and callbacks are in
    // place when it closes.
    DeferredCreation batch(engine);
    RectTransform* group = Rect("Shop Group");
    // A second call in one test leaves the earlier shop in the scene and points `shop` at the new
    // one.
    shop = group->GetSceneObject().AddComponent<Shop>();
    shop->ShopGroup = group;
    shop->ShopWindow = Rect("Shop Window", &group->GetTransform());
    shop->ShopBackground = Background("Shop Background", &group->GetTransform());
    shop->PageText = Rect("Page", &group->GetTransform())->GetSceneObject().AddComponent<Text>();
    RectTransform* confirm = Rect("Confirm", &group->GetTransform());
    shop->ConfirmGroup = confirm;
    shop->ConfirmWindow = Rect("Confirm Window", &confirm->GetTransform());
    shop->ConfirmBackground = Background("Confirm Background", &confirm->GetTransform());
    shop->ResumeText = Rect("Resume", &confirm->GetTransform())->GetSceneObject().AddComponent<Text>();
    shop->ConfirmNameText = Rect("Confirm Name", &confirm->GetTransform())->GetSceneObject().AddComponent<Text>();
    shop->PreviewSlot.RenderTransform = &engine.CreateObject("Preview", &confirm->GetTransform())->GetTransform();
    shop->SkinLockedMaterial = locked;
    shop->SkinLockedColor = {0.3f, 0.3f, 0.3f, 1};
    shop->SkinUnlockedColor = Color::White();
    shop->ButtonBuyWithAds = Rect("Ad Button", &group->GetTransform())->GetSceneObject().AddComponent<Button>();
    for (int i = 0; i < items; ++i) {
      // The item's index and its skin id are the same number, so SelectItem(1) concerns skin 1 in
      // the save, at 100 × 2 = 200. Tests that append a copied item break this match for the added
      // entry.
      shop->Items.push_back({Model("Skin " + std::to_string(i)), 100 * (i + 1), true, static_cast<uint8_t>(i), ""});
    }
    for (int i = 0; i < slots; ++i) {
      RectTransform* slot = Rect("Slot", &group->GetTransform());
      slot->GetSceneObject().AddComponent<UiImage>();
      auto* button = slot->GetSceneObject().AddComponent<Button>();
      SceneObject* render = engine.CreateObject("Slot Render", &slot->GetTransform());
      Text* name = Rect("Slot Name", &slot->GetTransform())->GetSceneObject().AddComponent<Text>();
      Text* price = Rect("Slot Price", &slot->GetTransform())->GetSceneObject().AddComponent<Text>();
      RectTransform* mark = Rect("Worn", &slot->GetTransform());
      shop->ItemSlots.push_back({button, &render->GetTransform(), name, price, mark});
    }
    RectTransform* buy = Rect("Buy", &confirm->GetTransform());
    // The shop recolours this image: it takes DisabledColor when the money falls short.
    buy->GetSceneObject().AddComponent<UiImage>();
    shop->ConfirmBuyButton = buy->GetSceneObject().AddComponent<Button>();
    shop->BuyColor = {0, 1, 0, 1};
    shop->DisabledColor = {0.5f, 0.5f, 0.5f, 1};
    // There is no ball here. The two callbacks leave the skin's name or "default" in `worn`, which
    // shows the last one the shop called.
    shop->EquipOnBall = [this](const SceneObject& skin) { worn = skin.Name; };
    shop->EquipDefaultOnBall = [this] { worn = "default"; };
  }

  // Call it after the Build functions and after seeding the save.
  void Start() {
    ctx.Frame();
    ctx.Frame();
  }
  // Takes the slot's place on the page, not the item's index: with three slots, item 3 is slot 0
  // of the second page.
  SceneObject& SlotButton(int i) { return shop->ItemSlots[static_cast<size_t>(i)].ButtonObject->GetSceneObject(); }
  // A missing outline and a disabled one both count as none, so the shop may remove it or switch
  // it off.
  bool Outlined(int i) {
    Outline* outline = SlotButton(i).GetComponent<Outline>();
    return outline && outline->Enabled();
  }
  // The preview's material in slot i, as drawn.
  Text& SlotPrice(int i) { return *shop->ItemSlots[static_cast<size_t>(i)].PriceText; }
  // Reads the mark's own switch, so the answer does not depend on the shop being on screen, which
  // most tests here never ask for.
  bool WornMarked(int i) { return shop->ItemSlots[static_cast<size_t>(i)].WornMark->GetSceneObject().ActiveSelf(); }
  // Takes the child added last and the first material of the renderer on that child itself, where
  // Model puts it. The slot must hold a preview: back() on an empty list is undefined.
  MaterialPtr SlotMaterial(int i) {
    Transform& render = *shop->ItemSlots[static_cast<size_t>(i)].RenderTransform;
    return render.Children().back()->GetSceneObject().GetComponent<MeshRenderer>()->SharedMaterials.front();
  }

  // Members are built in this order and destroyed in reverse: the temporary directory is there
  // before the engine and the save manager, and outlasts both.
  TempDataDir data{"collection"};
  GameTestContext ctx;
  // Bound from `ctx`, so it must stay below it and above the members that create objects through
  // it.
  Engine& engine = ctx.GetEngine();
  ScopedRecordingHaptics haptics;
  LogCapture log;
  Economy* economy = engine.CreateObject("Economy")->AddComponent<Economy>();
  SaveManager* save = engine.CreateObject("Save")->AddComponent<SaveManager>();
  // An inactive parent for the models. The lambda runs while the fixture is being constructed and
  // needs `engine` to be bound already.
  SceneObject* kept = [this] {
    SceneObject* k = engine.CreateObject("Kept");
    k->SetActive(false);
    return k;
  }();
  // Its half grey is the factor expected in a locked preview, while the preview must not use this
  // very material.
  MaterialPtr locked = std::make_shared<Material>("Locked", Color(0.5f, 0.5f, 0.5f, 1));
  Unlock* unlock = nullptr;
  Shop* shop = nullptr;
  std::string worn;
};

// Each Show changes one thing against the last: no object, a preset, no preset while still
// opening, then a preset index out of range.
TEST_F(CollectionTest, TheUnlockPopUpPlacesByPresetReplacesItsContentInPlaceAndIgnoresAMissingObject) {
  BuildUnlock();
  Start();
  Transform& render = *unlock->TransformRender;
  unlock->Show(nullptr, "Nothing", "none");
  EXPECT_FALSE(unlock->IsShown());
  EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"passed null obj title=Nothing"}));

  unlock->Show(Model("Car"), "Car", "first", 1);
  EXPECT_EQ(render.LocalPosition(), (Vector3{0, -1, 0}));
  EXPECT_EQ(render.LocalScale(), (Vector3{2, 2, 2}));
  // Short enough to catch the window still growing, which gives a scale to compare with after the
  // second Show.
  ctx.Simulate(0.1);
  Vector3 midway = unlock->UnlockWindow->GetTransform().LocalScale();
  unlock->Show(Model("Bus"), "Bus", "second");
  ctx.Simulate(0.1);
  // A transition begun anew would be back at about the midway scale after its own 0.1 s, so only
  // one that ran on for 0.2 s is larger.
  EXPECT_GT(unlock->UnlockWindow->GetTransform().LocalScale().x, midway.x) << "one transition, not restarted";
  EXPECT_EQ(render.LocalPosition(), (Vector3{1, 2, 3})) << "the default placement after another preset";
  EXPECT_EQ(render.LocalScale(), Vector3::One());
  // Gives the replaced model a frame to go before the children are counted.
  ctx.Frame();
  ASSERT_EQ(render.ChildCount(), 1);
  EXPECT_EQ(render.GetChild(0)->GetSceneObject().Name, "Bus");
  EXPECT_EQ(unlock->TextTitle->GetText(), "Bus");
  EXPECT_EQ(unlock->TextDescription->GetText(), "second");

  // Two presets exist, so index 7 falls back to the default placement instead of reading past the
  // end.
  unlock->Show(Model("Van"), "Van", "far", 7);  // no such preset
  EXPECT_EQ(render.LocalPosition(), (Vector3{1, 2, 3}));
  unlock->OnButtonOK();
  EXPECT_FALSE(unlock->IsShown()) << "at once, before the tween ends";
  // Longer than the closing tween, at whose end the group is switched off.
  ctx.Simulate(1);
  EXPECT_FALSE(unlock->UnlockGroup->GetSceneObject().ActiveSelf());
}

// Shown, hidden, and shown again before the hide has finished: the panel stays on screen.
TEST_F(CollectionTest, ThePopUpAndTheShopShownAgainWhileHidingStayShown) {
  BuildUnlock();
  BuildShop(1, 1);
  Start();
  // Puts both panels behind the same call, so one sequence of show, hide and show tests them
  // alike.
  struct Panel {
    const char* Name;
    std::function<void(bool)> Show;
    RectTransform* Group;
    Transform* Window;
  };
  const Panel panels[] = {
      {"unlock", [&](bool show) { show ? unlock->Show(Model("Car"), "Car", "new") : unlock->Hide(); },
       unlock->UnlockGroup.Get(), &unlock->UnlockWindow->GetTransform()},
      {"shop", [&](bool show) { shop->Show(show); }, shop->ShopGroup.Get(), &shop->ShopWindow->GetTransform()},
  };
  for (const Panel& panel : panels) {
    SCOPED_TRACE(panel.Name);
    panel.Show(true);
    ctx.Simulate(1);
    panel.Show(false);
    // Leaves the hide unfinished, with its switching off still to come.
    ctx.Simulate(0.1);
    panel.Show(true);
    // Runs well past the moment the first hide would have ended, so a completion left over from it
    // would show here.
    ctx.Simulate(1);
    EXPECT_TRUE(panel.Group->GetSceneObject().ActiveSelf()) << "the interrupted hide must not switch it off";
    EXPECT_EQ(panel.Window->LocalScale(), Vector3::One());
    // Hides once more, since a fix that merely dropped every switching off would pass the checks
    // above.
    panel.Show(false);
    ctx.Simulate(1);
    EXPECT_FALSE(panel.Group->GetSceneObject().ActiveSelf()) << "a later hide still ends switched off";
  }
}

TEST_F(CollectionTest, PagesRoundUpAndTheLastPageShowsOnlyWhatIsLeft) {
  struct Case {
    int Items, Slots, Pages, SlotsOnLast;
  };
  // Seven items on three slots need a third page holding one, six fill two pages exactly with no
  // empty one after them, and a single item leaves three of four slots switched off.
  for (Case c : {Case{7, 3, 3, 1}, Case{6, 3, 2, 3}, Case{1, 4, 1, 1}}) {
    BuildShop(c.Items, c.Slots);
    Start();
    EXPECT_EQ(shop->PageCount(), c.Pages) << c.Items << " / " << c.Slots;
    // The shop starts on page 0, so one press fewer than the number of pages reaches the last.
    for (int p = 1; p < c.Pages; ++p) shop->NextPage();
    // The caption counts from 1, as in "3 / 3", while CurrentPage counts from 0.
    EXPECT_EQ(shop->PageText->GetText(), std::to_string(c.Pages) + " / " + std::to_string(c.Pages));
    for (int i = 0; i < c.Slots; ++i) EXPECT_EQ(SlotButton(i).ActiveSelf(), i < c.SlotsOnLast) << c.Items << " / " << c.Slots;
  }
}

TEST_F(CollectionTest, PageButtonsAtTheEndsDoNothingAndDoNotPulse) {
  BuildShop(7, 3);
  Start();
  // Drops whatever was recorded while the shop started, so the sizes below count page presses.
  haptics.Recorder().Calls.clear();
  shop->PreviousPage();
  EXPECT_EQ(shop->CurrentPage(), 0);
  shop->NextPage();
  shop->NextPage();
  // One pulse for each of the two pages turned, and none for the refused press before them.
  EXPECT_EQ(haptics.Recorder().Calls.size(), 2u);
  // Already on page 2, the last of three.
  shop->NextPage();
  EXPECT_EQ(shop->CurrentPage(), 2);
  EXPECT_EQ(haptics.Recorder().Calls.size(), 2u);
}

TEST_F(CollectionTest, ExactMoneyBuysEquipsAndAnnouncesTheSkinInOneWriteOfTheFile) {
  BuildUnlock();
  BuildShop(4, 4);
  // Exactly the price of skin 1, the edge where a purchase must still pass, and 100 short of skin
  // 2.
  save->SetMoney(200);
  Start();
  // A missing skin shows its own look darkened: each skin a silhouette of itself, with its price.
  EXPECT_NE(SlotMaterial(1), locked);
  // The model's own colour times the locked material's: (1, 0.5, 0.25) × 0.5.
  EXPECT_EQ(SlotMaterial(1)->GetColor(), Color(0.5f, 0.25f, 0.125f, 1));
  // The slot's backing takes SkinLockedColor, a setting apart from the grey that darkens the
  // preview.
  EXPECT_EQ(SlotButton(1).GetComponent<UiImage>()->GetColor(), shop->SkinLockedColor);
  EXPECT_TRUE(SlotPrice(1).GetSceneObject().ActiveSelf());
  EXPECT_EQ(SlotPrice(1).GetText(), "$200");
  EXPECT_EQ(SlotPrice(1).GetColor(), shop->PriceAffordableColor);
  EXPECT_EQ(SlotPrice(2).GetColor(), shop->PriceShortColor) << "$300 against $200";
  EXPECT_FALSE(WornMarked(1));

  shop->SelectItem(1);  // price 200
  EXPECT_TRUE(shop->IsConfirmShown());
  EXPECT_EQ(shop->ResumeText->GetText(), Shop::ConfirmText(200, 200));
  EXPECT_TRUE(shop->ConfirmBuyButton->Interactable);
  // Counting starts after the confirmation is open, so the one write expected is the purchase's
  // own.
  gWrites = 0;
  Files::SetAfterTemporaryWrittenHook(CountWrite);
  shop->ConfirmBuyMoney();
  EXPECT_EQ(gWrites, 1) << "the skin and its payment land together";
  EXPECT_EQ(save->Money(), 0);
  EXPECT_TRUE(save->HasSkin(1));
  EXPECT_EQ(save->Skin(), 1);
  EXPECT_EQ(worn, "Skin 1");
  EXPECT_TRUE(unlock->IsShown());
  EXPECT_FALSE(shop->IsConfirmShown());
  // The page is rebuilt after a purchase, and the new previews are read a frame later.
  ctx.Frame();
  EXPECT_NE(SlotMaterial(1), locked) << "the page is rebuilt in the skin's own look";
  EXPECT_EQ(SlotButton(1).GetComponent<UiImage>()->GetColor(), shop->SkinUnlockedColor);
  EXPECT_TRUE(Outlined(1));
  EXPECT_TRUE(WornMarked(1));
  EXPECT_FALSE(SlotPrice(1).GetSceneObject().ActiveSelf()) << "an owned skin shows no price";

  shop->SelectItem(2);  // price 300 with no money left: the confirmation opens, its buy greyed and refused
  EXPECT_FALSE(shop->ConfirmBuyButton->Interactable);
  EXPECT_EQ(shop->ConfirmBuyButton->GetSceneObject().GetComponent<UiImage>()->GetColor(), shop->DisabledColor);
  // Called directly, past the greyed button, so the refusal must come from the method's own check
  // of the money.
  shop->ConfirmBuyMoney();
  EXPECT_FALSE(save->HasSkin(2));
  EXPECT_TRUE(shop->IsConfirmShown());
}

// A locked preview is one flat colour: the captions are what tell missing skins apart.
TEST_F(CollectionTest, SlotsConfirmationAndPopUpNameTheSkinInThePlayersLanguageAndMissingSlotsShowThePrice) {
  {
    DeferredCreation batch(engine);
    auto* localisation = engine.CreateObject("Localisation")->AddComponent<Localisation>();
    localisation->DB = "localisation,en,fr,es\nskin.zero,Zero,Zéro,Cero\nskin.one,One,Un,Uno\n"
                       "skin.long,Long,Un nom bien trop long pour sa case,Largo\n"
                       "unlock.desc.skin,A new look.,Un nouveau look.,Un nuevo look.\n";
    // Neither the first language column nor English, so a caption that ignored the setting would
    // show.
    localisation->DefaultLang = "fr";
  }
  BuildUnlock();
  BuildShop(3, 3);
  shop->Items[0].NameKey = "skin.zero";
  shop->Items[1].NameKey = "skin.one";  // item 2 has no name
  // The copy keeps id 0 as well, which makes a fourth item, and so a second page, without a fourth
  // skin. Its name is replaced on the next line.
  shop->Items.push_back(shop->Items[0]);
  shop->Items[3].NameKey = "skin.long";  // first on the second page
  // A fixed width for the captions, against which the long name has to be shrunk.
  for (const ShopSlotUI& slot : shop->ItemSlots) slot.NameText->GetSceneObject().GetComponent<RectTransform>()->SizeDelta = {180, 30};
  // Read before Start, while the shop has not yet fitted any name.
  const float built = shop->ItemSlots[0].NameText->FontSize;
  save->AddSkin(0);
  save->SetMoney(200);
  Start();
  // Joins name and price as "Un|$200", with nothing after the bar when the price object is
  // switched off.
  auto caption = [&](int i) {
    const ShopSlotUI& slot = shop->ItemSlots[static_cast<size_t>(i)];
    const Text& price = *slot.PriceText;
    return slot.NameText->GetText() + "|" + (price.GetSceneObject().ActiveSelf() ? price.GetText() : "");
  };
  EXPECT_EQ(caption(0), "Zéro|") << "an owned skin shows no price";
  EXPECT_EQ(caption(1), "Un|$200");
  EXPECT_EQ(caption(2), "|$300");

  shop->SelectItem(1);
  EXPECT_EQ(shop->ConfirmNameText->GetText(), "Un");
  shop->ConfirmBuyMoney();
  // The skin's name comes on a first line of its own, then the translated description.
  EXPECT_EQ(unlock->TextDescription->GetText(), "Un\nUn nouveau look.");
  EXPECT_EQ(caption(1), "Un|");

  // The same text object serves both pages: it shows item 0 on the first and item 3 on the second.
  const Text& name = *shop->ItemSlots[0].NameText;
  EXPECT_FLOAT_EQ(name.FontSize, built) << "a short name keeps the size it was built with";
  shop->NextPage();
  EXPECT_EQ(name.GetText(), "Un nom bien trop long pour sa case");
  EXPECT_LT(name.FontSize, built) << "a long name is shrunk onto its one line";
  // The width of 180 given above, plus 1 for rounding.
  EXPECT_LE(name.PreferredSize().x, 181.0f);
  shop->PreviousPage();
  EXPECT_FLOAT_EQ(name.FontSize, built) << "and the next name gets the built size back";
}

// Skins 0 and 2 are owned and nothing is worn at first, so the first tap equips and the second
// goes back to none.
TEST_F(CollectionTest, TappingAnOwnedSkinEquipsItAndTappingItAgainTakesItOff) {
  BuildShop(3, 3);
  save->AddSkin(0);
  save->AddSkin(2);
  Start();
  shop->SelectItem(2);
  EXPECT_EQ(save->Skin(), 2);
  EXPECT_EQ(worn, "Skin 2");
  EXPECT_TRUE(Outlined(2));
  EXPECT_FALSE(Outlined(0));
  shop->SelectItem(2);
  // 255 stands for no skin worn.
  EXPECT_EQ(save->Skin(), 255);
  EXPECT_EQ(worn, "default");
  EXPECT_FALSE(Outlined(2));
  // Reads the file back over the state in memory, so the next check fails if taking the skin off
  // was not written.
  EXPECT_TRUE(save->Load());
  EXPECT_EQ(save->Skin(), 255) << "saved at once";
}

TEST_F(CollectionTest, TheRandomUnlockDrawsAmongMissingEntriesAndDoesNothingWhenNoneIsLeft) {
  BuildShop(3, 3);
  // Skin 2 twice in the catalogue: drawn twice as often as skin 1.
  shop->Items.push_back(shop->Items[2]);
  save->AddSkin(0);
  save->Save();
  // The save as it stands with skin 0 alone, put back after every draw so that each starts from
  // the same missing entries.
  std::vector<uint8_t> before = *Files::ReadAll(SaveManager::Path());
  Start();
  std::map<int, int> drawn;
  // The missing entries are 1, 2 and 2, so about 2000 of the 3000 draws should give skin 2 and
  // 1000 skin 1.
  for (int i = 0; i < 3000; ++i) {
    economy->UnlockRandomSkin();
    for (uint8_t skin : {uint8_t{1}, uint8_t{2}}) {
      if (save->HasSkin(skin)) ++drawn[skin];
    }
    // Forget the unlock again.
    ASSERT_TRUE(Files::WriteAllAtomic(SaveManager::Path(), before));
    // Restoring the file is not enough: the draw looks at the save in memory, which has to be read
    // again.
    ASSERT_TRUE(save->Load());
  }
  // The tolerance accepts roughly 1890 to 2090 draws of skin 2. An even draw between the two skins
  // would give a ratio near 1.
  EXPECT_NEAR(static_cast<double>(drawn[2]) / drawn[1], 2.0, 0.3);

  save->AddSkin(1);
  save->AddSkin(2);
  save->Save();
  gWrites = 0;
  Files::SetAfterTemporaryWrittenHook(CountWrite);
  shop->UnlockRandomSkinShowBoxAndEquip(true);
  EXPECT_EQ(gWrites, 0) << "nothing left: nothing unlocked, shown or saved";
  // The page rebuilt with every skin owned: three skins against four catalogue entries.
  shop->ButtonBuyWithAds->Interactable = true;
  // Four entries on three slots make two pages, so this press does turn the page and rebuild it.
  shop->NextPage();
  EXPECT_FALSE(shop->ButtonBuyWithAds->Interactable)
      << "nothing is missing, although the catalogue holds more entries than the record skins";
}
}  // namespace
