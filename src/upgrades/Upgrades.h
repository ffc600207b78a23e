#pragma once
// Upgrades: levels (kept in the save record), prices from one shared price curve, values from each
// upgrade's own curve, purchases and the money cheat (Upgrades.cpp); and the panel that sells them
// (UpgradesPanel.cpp): a row of upgrade buttons with affordability icons, the money, and a details
// window with the selected upgrade's name and level, description, price and buy button.
//
// Values by upgrade (common/Upgrade.h): traffic speed factor, blast size factor, bonus count progress,
// vehicle mix progress, reward factor. Purchases land through the economy, which saves them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/Upgrade.h"
#include "platform/core/Engine.h"
#include "platform/curve/Curve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

class Button;
class CanvasGroup;
class UiImage;
class LayoutElement;
class RectTransform;
class Text;

class Upgrades : public Component<Upgrades> {
 public:
  struct GeneralSettings {
    // Levels run from 0 to _maxLevel (1 to 255: levels are saved as bytes).
    int32_t _maxLevel = 10;
    // Price at the bottom (x) and top (y) of the price curve.
    Vector2 _priceMinMax;
    // Price progress over the level, evaluated at level / _maxLevel.
    Curve _priceProgression;
  };

  struct UpgradeDesc {
    // A label; lookups use the position in UpgradeDescs.
    int32_t _index = 0;
    Vector2 _valueMinMax;
    Curve _valueProgression;
    // Localisation keys.
    std::string _name;
    std::string _desc;
    // Invoked after each purchase of this upgrade.
    std::vector<std::function<void()>> _event;
  };

  static constexpr int32_t CheatMoney = 1000000;

  // What one button of the row shows besides its tap: all optional. Every button keeps its width
  // whatever is selected, so the row never moves under the finger.
  struct ButtonView {
    Ref<UiImage> Card;
    Ref<UiImage> Icon;
    Ref<Text> Price;
    // One pip per level up to the top; the bought ones are lit.
    std::vector<Ref<UiImage>> Pips;
    // Shown on the selected button only.
    Ref<RectTransform> Selected;
    Color IconColor = Color::White();
  };
  struct ButtonLook {
    // The details window's buy button, and it while the money is short (ButtonBuy's image).
    Color Buy = Color::White();
    Color BuyShort = Color::White();
    Color Card = Color::White();
    Color CardShort = Color::White();
    Color PriceColor = Color::White();
    Color Disabled = Color::White();
    Color PipOn = Color::White();
    Color PipOff = Color::White();
  };

  // Set when the component is created; rebuilt with every map scene.
  static Ref<Upgrades> Instance;

  // Scene settings (see LoadSettings for the data file).
  GeneralSettings Settings;
  std::vector<UpgradeDesc> UpgradeDescs;
  bool CheatsOn = false;
  std::vector<int32_t> CheatMoneySequence;

  // --- Panel (scene settings) ---
  // The details window; its anchored position is (0, 200, 0) when shown, (0, 100, 0) when retracted.
  Ref<RectTransform> UpgradesWindow;
  // Optional: fades the window in and out with its moves, and lets presses through while it is away.
  Ref<CanvasGroup> UpgradesWindowGroup;
  // Child i is the button of upgrade i; each child carries a Button and a LayoutElement.
  Ref<RectTransform> ButtonsParent;
  // BuySelectedUpgrade is its action (scene wiring).
  Ref<Button> ButtonBuy;
  Ref<Text> UpgradeResumeTitle;
  Ref<Text> UpgradeResumeDesc;
  Ref<Text> UpgradePrice;
  // Flexible width of the selected button; the others have 1.
  float SelectedFlexWidth = 2;
  Curve SelectedFlexCurve = Curve::Linear(0, 0, 1, 1);
  float SelectedFlexDuration = 0.2f;
  float UpgradesWindowTransitionDuration = 0.3f;
  // Icon i is active while upgrade i is affordable.
  std::vector<Ref<RectTransform>> UpgradeAvailableIcons;
  // Slid to x = 0 and deactivated when a game is launched.
  Ref<RectTransform> RectInfosPanel;
  Ref<Text> TextMoney;
  // A rise of the money counts up over MoneyCountDuration seconds (real time), MoneyCountDelay
  // after it is seen, while the coins fly from CoinsFrom to CoinsTo (anchored positions in their
  // parent, the money card); a fall (a purchase) is shown at once. A new scene's counter starts
  // from what the last one showed before its game, so the reward of that game is counted in.
  float MoneyCountDuration = 1.0f;
  float MoneyCountDelay = 0.45f;
  std::vector<Ref<RectTransform>> FlyingCoins;
  Vector2 CoinsFrom;
  Vector2 CoinsTo;
  // Button i shows upgrade i's name, level and price; empty when the scene builds none.
  std::vector<ButtonView> ButtonViews;
  ButtonLook ButtonColors;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Price of the next level of upgrade `index`: depends only on its level; at the top level it is
  // the top price although nothing more can be bought. Truncated toward zero.
  int32_t GetUpgradePrice(int index) const;
  // Price of buying the level after `level` of any upgrade (all upgrades share the price curve).
  int32_t PriceAtLevel(int32_t level) const;
  // Current value of upgrade `index` (0 for an index without a description). Never cached.
  float GetUpgradeValue(int index) const;
  float GetUpgradeValue(Upgrade upgrade) const { return GetUpgradeValue(UpgradeIndex(upgrade)); }
  // Buys the next level of the selected upgrade if it is below the top level and affordable, then
  // saves; a tiny pulse follows unless nothing is selected or the level is already at the top.
  void BuySelectedUpgrade();
  // Money cheat, fed with the index of every upgrade tapped while CheatsOn: completing
  // CheatMoneySequence adds CheatMoney; a wrong tap starts over (and does not itself count).
  void UpdateCheats(int index);

  // --- Panel ---
  // An upgrade button was tapped: selects it, or deselects it when it is the selected one; the
  // buttons widen and narrow and the details window rises or drops accordingly.
  void SelectUpgrade(int index);
  // Shows (rises, with the upgrade's texts) or retracts the details window.
  void ShowUpgradeResume(bool show, int index);
  // Money text (with a pulse), icons and buy button from the current money; runs on the frame after
  // any change of money.
  void UpdateMoney();
  void UpgradeAvailabilities();
  // Level pips, price ("MAX" at the top level) and the affordable or short look of every
  // button, and which one is selected.
  void RefreshButtons();
  // What button `index` shows as its price: the money text of the next level, or the localised
  // "MAX" at the top level.
  std::string ButtonPriceText(int index) const;
  // Upgrade `index` can be bought now: below the top level and its price covered by the money.
  bool CanBuy(int index) const;
  // At game launch: the window and the info panel leave the screen for the rest of the scene.
  void Hide();
  // Localised name, " LvL ", and the level counted from 1; "MAX" in place of the number at the top
  // level, where nothing more can be bought.
  std::string GetResumeTitle(int upgradeIndex) const;

  // The amount the money text shows (it trails the money while counting up).
  int64_t ShownMoney() const { return _shownMoney; }
  bool IsCountingMoney() const { return _counting; }
  // Forgets what the counter last showed, as a new run would (tests).
  static void ResetRun() { _lastShownMoney = -1; }

  // The panel's selection: an upgrade index, or -1 for none.
  int CurrentUpgradeIndex() const { return _currentUpgradeIndex; }
  int PreviousUpgradeIndex() const { return _previousUpgradeIndex; }
  void SetCurrentUpgradeIndex(int index) { _currentUpgradeIndex = index; }
  int CheatProgress() const { return _cheatMoneySequence; }

  // Applies settings from JSON of the form of assets/upgrades/Upgrades.json. Throws std::runtime_error
  // (and changes nothing) when a value is missing or out of range, e.g. MaxLevel outside 1 to 255.
  void LoadSettings(const nlohmann::json& json);
  // The settings of assets/upgrades/Upgrades.json, validated (DataFileError when they do not).
  void LoadDefaultSettings();
  // The settings of assets/upgrades/Upgrades.json (or its --assets override), checked on first use.
  static const nlohmann::json& DefaultSettings();

 private:
  // level / _maxLevel for upgrade `index`.
  float LevelProgress(int index) const;
  float ProgressAt(int32_t level) const;
  void UpdateBuyButton();
  void TweenFlexWidth(int index, float from, float to);
  static void UpdateFlexWidth(float v, LayoutElement& element);

  int32_t _cheatMoneySequence = 0;
  int _currentUpgradeIndex = -1;
  int _previousUpgradeIndex = -1;
  std::vector<Ref<LayoutElement>> _layoutElements;
  // The money seen in the previous frame; -1 so the first frame refreshes the panel.
  int32_t _prevMoney = -1;
  TweenHandle _moneyPulse;
  void StartCount(int64_t from, int64_t to);
  void AdvanceCount();
  void LaunchCoins();
  void PulseMoney();
  // What the counter showed last in this run, before a game hid it; -1 before the first scene.
  static inline int64_t _lastShownMoney = -1;
  int64_t _shownMoney = 0;
  int64_t _countFrom = 0;
  int64_t _countTo = 0;
  float _countStart = 0;
  bool _counting = false;
  bool _hidden = false;
};
