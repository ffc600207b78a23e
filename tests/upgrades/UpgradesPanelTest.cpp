// The upgrades panel: selection and the buttons' widths, the details window, affordability, the
// frame-late refresh after a purchase, the title, and leaving the screen at launch.
#include <gtest/gtest.h>

#include "economy/Economy.h"
#include "localisation/Localisation.h"
#include "platform/device/Device.h"
#include "platform/sdk/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"
#include "upgrades/Upgrades.h"

namespace {
// Runs the Upgrades component with a hand-built window, money label and row of five buttons, and
// checks what the player would see. Tests press the real buttons through Tap or _buy, change money
// and levels through SaveManager, then advance frames to let refreshes and tweens run. Child order
// in the row is the upgrade index, and _elements and _icons follow the same order. ResetRun comes
// first in SetUp because the amount last shown on the money label outlives the component and would
// otherwise reach the next test.
class UpgradesPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Upgrades::ResetRun();
    Engine& engine = _context.GetEngine();
    {
      DeferredCreation batch(engine);
      engine.CreateObject("Localisation")->AddComponent<Localisation>()->DB =
          "localisation,en\nUPGRADE_BONUS,BONUSES\nUPGRADE_BONUS_DESC,More pick-ups.\nUPGRADE_TRAFFIC,TRAFFIC\n"
          "UPGRADE_VEHICLES,VEHICLES\nUPGRADE_REWARD,REWARD\nUPGRADE_MAX,MAX";
    }
    engine.CreateObject("Economy")->AddComponent<Economy>();
    _save = engine.CreateObject("SaveManager")->AddComponent<SaveManager>();
    _upgrades = engine.CreateObject("Upgrades")->AddComponent<Upgrades>();
    // Prices 100, 190, ... 1000 over levels 0..10.
    _upgrades->Settings = {10, {100, 1000}, Curve::Linear(0, 0, 1, 1)};
    const char* names[] = {"UPGRADE_TRAFFIC", "UPGRADE_BLAST", "UPGRADE_BONUS", "UPGRADE_VEHICLES", "UPGRADE_REWARD"};
    for (int i = 0; i < 5; ++i) {
      // The description's text key is the name with _DESC added, so UPGRADE_BONUS finds "More
      // pick-ups." in the table.
      _upgrades->UpgradeDescs.push_back({i, {1, 2}, Curve::Linear(0, 0, 1, 1), names[i], std::string(names[i]) + "_DESC", {}});
    }
    // Unselected buttons have width 1. The width tween lasts 0.2 s and the window's 0.3 s, so the
    // 0.5 s waits in the tests outlast both.
    _upgrades->SelectedFlexWidth = 2;
    _upgrades->SelectedFlexDuration = 0.2f;
    _upgrades->UpgradesWindowTransitionDuration = 0.3f;

    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    _window = Rect(*canvas, "Window");
    // This is the retracted height. The tests expect 200 when raised, 100 again when retracted and
    // 0 once hidden, so the three states cannot be confused.
    _window->SetAnchoredPosition3D({0, 100, 0});
    _upgrades->UpgradesWindow = _window;
    _upgrades->UpgradesWindowGroup = _window->GetSceneObject().AddComponent<CanvasGroup>();
    _upgrades->UpgradeResumeTitle = Label(*_window, "Title");
    _upgrades->UpgradeResumeDesc = Label(*_window, "Description");
    _upgrades->UpgradePrice = Label(*_window, "Price");
    _buy = Rect(_window->GetSceneObject(), "Buy")->GetSceneObject().AddComponent<Button>();
    _upgrades->ButtonBuy = _buy;
    // Only the buy button is wired by hand. The row's buttons get no listener here, so the
    // component has to hook them up itself, and they must exist before the frame below.
    _buy->AddListener([this] { _upgrades->BuySelectedUpgrade(); });
    _upgrades->TextMoney = Label(*canvas->GetComponent<RectTransform>(), "Money");
    _infos = Rect(*canvas, "Infos");
    // Both coordinates are non-zero so that the hide test can tell a slide along x alone from a
    // reset to the origin.
    _infos->SetAnchoredPosition3D({300, -40, 0});
    _upgrades->RectInfosPanel = _infos;

    RectTransform* row = Rect(*canvas, "Row");
    _upgrades->ButtonsParent = row;
    for (int i = 0; i < 5; ++i) {
      SceneObject& button = Rect(row->GetSceneObject(), "Button")->GetSceneObject();
      button.AddComponent<Button>();
      _elements.push_back(button.AddComponent<LayoutElement>());
      _elements.back()->FlexibleWidth = 1;
      _icons.push_back(Rect(button, "Icon"));
      _upgrades->UpgradeAvailableIcons.emplace_back(_icons.back());
    }
    _context.Frame();  // Start, and the first refresh
    // Anything that vibrated during start is dropped; a test then sees only the pulses of its own
    // taps.
    _haptics.Recorder().Calls.clear();
  }

  RectTransform* Rect(SceneObject& parent, const std::string& name) {
    SceneObject* object = _context.GetEngine().CreateObject(name, &parent.GetTransform());
    return object->AddComponent<RectTransform>();
  }
  Text* Label(RectTransform& parent, const std::string& name) {
    return Rect(parent.GetSceneObject(), name)->GetSceneObject().AddComponent<Text>();
  }
  // Goes through the button's click, so the listener, the selection and the pulse all run as they
  // would for a press.
  void Tap(int index) { _upgrades->ButtonsParent->GetTransform().GetChild(index)->GetSceneObject().GetComponent<Button>()->Click(); }
  std::vector<float> Widths() const {
    std::vector<float> widths;
    for (LayoutElement* element : _elements) widths.push_back(element->FlexibleWidth);
    return widths;
  }
  std::vector<bool> IconsShown() const {
    std::vector<bool> shown;
    for (RectTransform* icon : _icons) shown.push_back(icon->GetSceneObject().ActiveSelf());
    return shown;
  }
  float WindowY() const { return _window->AnchoredPosition3D().y; }

  TempDataDir _dir{"upgrades-panel"};
  GameTestContext _context;
  ScopedRecordingHaptics _haptics;
  SaveManager* _save = nullptr;
  Upgrades* _upgrades = nullptr;
  RectTransform* _window = nullptr;
  RectTransform* _infos = nullptr;
  Button* _buy = nullptr;
  std::vector<LayoutElement*> _elements;
  std::vector<RectTransform*> _icons;
};
}  // namespace

TEST_F(UpgradesPanelTest, TappingSelectsWidensAndRaisesTheWindowAndTappingAgainUndoesIt) {
  Tap(2);
  EXPECT_EQ(_upgrades->CurrentUpgradeIndex(), 2);
  EXPECT_EQ(_upgrades->UpgradeResumeTitle->GetText(), "BONUSES LvL 1");
  EXPECT_EQ(_upgrades->UpgradeResumeDesc->GetText(), "More pick-ups.");
  EXPECT_EQ(_upgrades->UpgradePrice->GetText(), "$100");
  EXPECT_EQ(_haptics.Recorder().Calls, std::vector<std::string>{"pulse 15"});
  _context.Simulate(0.5);
  EXPECT_FLOAT_EQ(WindowY(), 200);
  EXPECT_EQ(Widths(), (std::vector<float>{1, 1, 2, 1, 1}));
  EXPECT_FLOAT_EQ(_upgrades->UpgradesWindowGroup->Alpha, 1);

  // A tap on the selected button deselects: the current index becomes -1 and the old one moves to
  // the previous index.
  Tap(2);
  EXPECT_EQ(_upgrades->CurrentUpgradeIndex(), -1);
  EXPECT_EQ(_upgrades->PreviousUpgradeIndex(), 2);
  _context.Simulate(0.5);
  EXPECT_FLOAT_EQ(WindowY(), 100);
  EXPECT_EQ(Widths(), (std::vector<float>{1, 1, 1, 1, 1}));
  EXPECT_EQ(_upgrades->UpgradeResumeTitle->GetText(), "BONUSES LvL 1") << "the texts stay";
  EXPECT_FALSE(_upgrades->UpgradesWindowGroup->BlocksRaycasts) << "a retracted window lets presses through";
}

TEST_F(UpgradesPanelTest, SwitchingNarrowsTheOldButtonWhileTheNewOneWidens) {
  Tap(1);
  _context.Simulate(0.5);
  Tap(3);
  _context.Simulate(0.1);  // half-way through both width tweens
  std::vector<float> halfway = Widths();
  EXPECT_GT(halfway[1], 1);
  EXPECT_LT(halfway[1], 2);
  // With progress p, the old button is at 2 - p and the new one at 1 + p. The sum is 3 at any
  // moment, provided that both tweens start together and share one easing.
  EXPECT_NEAR(halfway[1] + halfway[3], 3, 1e-4f) << "one narrows as the other widens";
  _context.Simulate(0.3);
  EXPECT_EQ(Widths(), (std::vector<float>{1, 1, 1, 2, 1}));
  EXPECT_EQ(_upgrades->CurrentUpgradeIndex(), 3);
  EXPECT_EQ(_upgrades->PreviousUpgradeIndex(), 1);
  EXPECT_EQ(_upgrades->UpgradeResumeTitle->GetText(), "VEHICLES LvL 1");
  // Switching from one upgrade to another keeps the window raised; only a deselection brings it
  // down.
  EXPECT_FLOAT_EQ(WindowY(), 200);
}

TEST_F(UpgradesPanelTest, AffordabilityIsMoneyAgainstPriceAloneEvenAtTheTopLevel) {
  struct Case {
    int32_t Money;
    std::vector<bool> Icons;
  };
  // With ten levels from 100 to 1000, each level adds 90, so level 1 costs 100 + 90 = 190.
  _save->SetUpgradeLvl(1, 1);   // 190
  _save->SetUpgradeLvl(4, 10);  // top level, top price 1000
  // At 100 the three upgrades still at level 0 light up, at 190 the one at level 1 joins them, and
  // only 1000 covers the last. Equality counts as affordable, while 99 lights none.
  const Case cases[] = {
      {99, {false, false, false, false, false}},
      {100, {true, false, true, true, false}},
      {190, {true, true, true, true, false}},
      {1000, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Money);
    _save->SetMoney(c.Money);
    // A money change reaches the icons with the next frame's refresh, not inside SetMoney.
    _context.Frame();
    EXPECT_EQ(IconsShown(), c.Icons);
  }
  Tap(4);
  EXPECT_TRUE(_buy->Interactable) << "the money covers the top price";
  EXPECT_EQ(_upgrades->UpgradeResumeTitle->GetText(), "REWARD LvL MAX");
  // The button compares money with price and nothing more, so the click does get through; it is
  // the purchase that checks the level and leaves both level and money alone.
  _buy->Click();
  EXPECT_EQ(_save->GetUpgradeLvl(4), 10);
  EXPECT_EQ(_save->Money(), 1000) << "the purchase refuses at the top";
}

TEST_F(UpgradesPanelTest, APurchaseShowsTheNewLevelAtOnceAndTheMoneyOneFrameLater) {
  // The first level costs 100 and leaves 190, exactly the price of the next. That makes 189, set
  // further down, one short.
  _save->SetMoney(290);
  _context.Simulate(2);  // the rise is counted up
  Tap(0);
  ASSERT_TRUE(_buy->Interactable);
  _buy->Click();
  EXPECT_EQ(_save->Money(), 190);
  EXPECT_EQ(_upgrades->UpgradeResumeTitle->GetText(), "TRAFFIC LvL 2") << "title and price at once";
  EXPECT_EQ(_upgrades->UpgradePrice->GetText(), "$190");
  EXPECT_EQ(_upgrades->TextMoney->GetText(), "$290") << "money, icons and button wait for the next frame";
  EXPECT_TRUE(IconsShown()[0]);

  _save->SetMoney(189);  // and another change before that frame
  // One refresh serves both changes and reads the latest amount, so $190 is never shown. The fall
  // goes straight to $189, where a rise would be counted up. Upgrade 0 now costs 190 and goes
  // dark; the others still cost 100.
  _context.Frame();
  EXPECT_EQ(_upgrades->TextMoney->GetText(), "$189");
  EXPECT_EQ(IconsShown(), (std::vector<bool>{false, true, true, true, true}));
  EXPECT_FALSE(_buy->Interactable);
  // The refresh only starts the pulse, and its first visible step comes a frame later.
  _context.Frame();
  EXPECT_GT(_upgrades->TextMoney->GetTransform().LocalScale().x, 1) << "the money pulses";
  _context.Simulate(0.5);
  EXPECT_FLOAT_EQ(_upgrades->TextMoney->GetTransform().LocalScale().x, 1) << "and settles";
}

TEST_F(UpgradesPanelTest, HideSendsTheWindowAndTheInfoPanelAwayForTheRestOfTheScene) {
  Tap(1);
  _context.Simulate(0.5);
  _upgrades->Hide();
  _context.Simulate(0.5);
  EXPECT_FALSE(_window->GetSceneObject().ActiveSelf());
  EXPECT_EQ(_window->AnchoredPosition3D(), Vector3::Zero());
  EXPECT_FALSE(_infos->GetSceneObject().ActiveSelf());
  EXPECT_EQ(_infos->AnchoredPosition3D(), Vector3(0, -40, 0)) << "slid to x = 0, y kept";
  EXPECT_FALSE(_upgrades->ButtonsParent->GetSceneObject().ActiveSelf()) << "the row leaves too";
}

TEST_F(UpgradesPanelTest, AReceivedAmountCountsUpAndTheNextSceneCountsTheRewardInFromWhatWasShown) {
  _save->SetMoney(100);
  _context.Frame();
  EXPECT_EQ(_upgrades->TextMoney->GetText(), "$0") << "a rise does not jump";
  EXPECT_TRUE(_upgrades->IsCountingMoney());
  // Lands halfway through the count, where the shown amount must lie strictly between the old and
  // the new one.
  _context.Simulate(_upgrades->MoneyCountDelay + _upgrades->MoneyCountDuration * 0.5f);
  EXPECT_GT(_upgrades->ShownMoney(), 0);
  EXPECT_LT(_upgrades->ShownMoney(), 100);
  _context.Simulate(_upgrades->MoneyCountDuration);
  EXPECT_EQ(_upgrades->TextMoney->GetText(), "$100");
  EXPECT_FALSE(_upgrades->IsCountingMoney());

  // The game hides the panel, the reward lands, and the scene is rebuilt.
  _upgrades->Hide();
  _save->SetMoney(600);
  // Long enough for a count to finish. The $100 expected from the next scene proves that the
  // hidden panel did not count up to 600 in the meantime.
  _context.Simulate(2);
  Engine& engine = _context.GetEngine();
  // Only the Upgrades object goes. SaveManager stays and keeps the 600, while the amount last
  // shown is remembered outside the destroyed component.
  Destroy(&_upgrades->GetSceneObject());
  _context.Frame();
  // This one is given a money label and nothing else, so starting and counting must work without a
  // window, row or price labels.
  Upgrades* next = engine.CreateObject("Upgrades")->AddComponent<Upgrades>();
  SceneObject* label = engine.CreateObject("Money");
  label->AddComponent<RectTransform>();
  next->TextMoney = label->AddComponent<Text>();
  _context.Frame();
  EXPECT_EQ(next->TextMoney->GetText(), "$100") << "the new scene starts from what the last one showed";
  _context.Simulate(next->MoneyCountDelay + next->MoneyCountDuration + 0.1);
  EXPECT_EQ(next->TextMoney->GetText(), "$600");
}

// The row: every button keeps its width; each shows its price (MAX at the top), its bought levels
// as lit pips and a grey look while short of money; the details' buy greys out with it.
TEST_F(UpgradesPanelTest, EachButtonShowsPriceLevelAndAffordabilityAndTheSelectionMovesNothing) {
  Engine& engine = _context.GetEngine();
  // All eight colours differ, so a match identifies exactly one look.
  _upgrades->ButtonColors = {{0, 1, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, Color::White(), {0.9f, 0.9f, 0.9f, 1},
                             {0, 0.6f, 0, 1}, {0.4f, 0.4f, 0.4f, 1}, {1, 0.6f, 0, 1}, {0.8f, 0.8f, 0.8f, 1}};
  _buy->GetSceneObject().AddComponent<UiImage>();
  Transform& row = _upgrades->ButtonsParent->GetTransform();
  for (int i = 0; i < 5; ++i) {
    SceneObject& button = row.GetChild(i)->GetSceneObject();
    Upgrades::ButtonView view;
    view.Card = button.AddComponent<UiImage>();
    view.Price = Label(*button.GetComponent<RectTransform>(), "Price");
    // Ten pips match the top level of 10, one for each level that can be bought.
    for (int p = 0; p < 10; ++p) {
      view.Pips.emplace_back(engine.CreateObject("Pip", &button.GetTransform())->AddComponent<UiImage>());
    }
    view.Selected = Rect(button, "Selected");
    _upgrades->ButtonViews.push_back(view);
  }
  // Same as the resting width, so the width tween of a selection has nothing to move.
  _upgrades->SelectedFlexWidth = 1;
  _save->SetUpgradeLvl(1, 3);   // price 370
  _save->SetUpgradeLvl(2, 10);  // at the top
  // Lies between the prices 100 and 370, so button 0 is affordable and button 1 is short. Being
  // set after the views are added, it also brings the refresh that fills them in.
  _save->SetMoney(300);
  _context.Simulate(2);
  const auto& views = _upgrades->ButtonViews;
  struct Case {
    int Index;
    const char* Price;
    bool Short;
    int Lit;
  };
  // The top-level row is the special one: 300 is below its price of 1000, yet the card is not
  // greyed, because there is nothing left to buy.
  for (const Case& c : {Case{0, "$100", false, 0}, Case{1, "$370", true, 3}, Case{2, "MAX", false, 10}}) {
    const Upgrades::ButtonView& view = views[static_cast<size_t>(c.Index)];
    EXPECT_EQ(view.Price->GetText(), c.Price) << c.Index;
    EXPECT_EQ(view.Card->GetColor(), c.Short ? _upgrades->ButtonColors.CardShort : _upgrades->ButtonColors.Card) << c.Index;
    int lit = 0;
    // The comparison adds 1 for a lit pip and 0 for an unlit one.
    for (const Ref<UiImage>& pip : view.Pips) lit += pip->GetColor() == _upgrades->ButtonColors.PipOn;
    EXPECT_EQ(lit, c.Lit) << c.Index;
  }

  Tap(1);
  _context.Simulate(0.5);
  EXPECT_TRUE(views[1].Selected->GetSceneObject().ActiveSelf());
  EXPECT_FALSE(views[0].Selected->GetSceneObject().ActiveSelf());
  for (const LayoutElement* element : _elements) EXPECT_FLOAT_EQ(element->FlexibleWidth, 1) << "no button widens";
  EXPECT_FALSE(_buy->Interactable);
  EXPECT_EQ(_buy->GetSceneObject().GetComponent<UiImage>()->GetColor(), _upgrades->ButtonColors.BuyShort);
  // No frame runs between this tap and the checks, so selecting must update the buy button and its
  // colour at once.
  Tap(0);
  EXPECT_TRUE(_buy->Interactable);
  EXPECT_EQ(_buy->GetSceneObject().GetComponent<UiImage>()->GetColor(), _upgrades->ButtonColors.Buy);
}
