// The upgrades panel: the display side of Upgrades.
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "common/MoneyText.h"
#include "localisation/Localisation.h"
#include "platform/time/GameClock.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"
#include "save/SaveManager.h"
#include "services/Vibrations.h"
#include "upgrades/Upgrades.h"

namespace {
// Anchored heights of the window used by ShowUpgradeResume. Retracted is not the final resting
// place: Hide moves the window on to zero before switching it off.
constexpr float kWindowShownY = 200;
constexpr float kWindowRetractedY = 100;
constexpr float kMoneyPulseScale = 1.1f;
constexpr float kMoneyPulseDuration = 0.1f;
constexpr float kInfosPanelHideDuration = 0.1f;

// Without a save manager the balance reads as 0, so the panel can still be laid out and refreshed.
int32_t CurrentMoney() { return SaveManager::Instance ? SaveManager::Instance->Money() : 0; }

void SetActive(const Ref<RectTransform>& rect, bool active) {
  if (rect) rect->GetSceneObject().SetActive(active);
}
}  // namespace

// Ties each button of the row to an upgrade by its position: child i selects upgrade i, so
// reordering the children in the scene changes which upgrade a tap selects. The selection starts
// at -1, meaning none.
void Upgrades::Start() {
  _cheatMoneySequence = 0;
  _currentUpgradeIndex = _previousUpgradeIndex = -1;
  _layoutElements.clear();
  if (ButtonsParent) {
    // Each listener holds its own Ref and tests it on a tap, so a button that outlives the panel
    // does nothing.
    Ref<Upgrades> self = this;
    Transform& row = ButtonsParent->GetTransform();
    for (int i = 0; i < row.ChildCount(); ++i) {
      SceneObject& child = row.GetChild(i)->GetSceneObject();
      if (Button* button = child.GetComponent<Button>()) {
        button->AddListener([self, i] {
          if (self) self->SelectUpgrade(i);
        });
      }
      // Added for each child, even one without a Button or a LayoutElement. Skipping a null here
      // would shift the later entries away from their upgrade indices.
      _layoutElements.emplace_back(child.GetComponent<LayoutElement>());
    }
  }
  _hidden = false;
  _counting = false;
  int64_t money = CurrentMoney();
  // Resumes from the amount last shown only when the balance has since grown. With 300 last shown
  // and 450 saved the text starts at 300; with 500 last shown it starts at 450. A negative value
  // means there is nothing to resume from.
  _shownMoney = _lastShownMoney >= 0 && _lastShownMoney < money ? _lastShownMoney : money;
  if (TextMoney) TextMoney->SetText(MoneyText(_shownMoney));
  for (const Ref<RectTransform>& coin : FlyingCoins) SetActive(coin, false);
}

// Polls the balance and compares it with the last frame's, so whoever changes the money need not
// tell the panel. The count advances after UpdateMoney, so it already works with a target set in
// this frame.
void Upgrades::Update() {
  int32_t money = CurrentMoney();
  if (money != _prevMoney) UpdateMoney();
  _prevMoney = money;
  AdvanceCount();
  // Once the game has hidden the panel the counter is left as it was: the next scene counts the
  // reward in from there.
  if (!_hidden) _lastShownMoney = _shownMoney;
}

void Upgrades::PulseMoney() {
  if (!TextMoney) return;
  Transform& text = TextMoney->GetTransform();
  // A pulse still running would hand the new one a raised start scale to come back to.
  _moneyPulse.Cancel();
  text.SetLocalScale(Vector3::One());
  _moneyPulse = Tween::Scale(text, {kMoneyPulseScale, kMoneyPulseScale, 1}, kMoneyPulseDuration)
      .SetEase(Ease::InOutSine)
      .SetPingPong(1);
}

// Both the count and the coins run on real time, so a slowed or paused game clock does not hold
// them. The number waits MoneyCountDelay seconds while the coins fly.
void Upgrades::StartCount(int64_t from, int64_t to) {
  _countFrom = from;
  _countTo = to;
  _countStart = Time::RealTime() + MoneyCountDelay;
  _counting = true;
  LaunchCoins();
}

void Upgrades::AdvanceCount() {
  if (!_counting) return;
  float now = Time::RealTime();
  if (now < _countStart) return;
  // A duration of zero or less jumps straight to the end instead of dividing by it.
  float t = MoneyCountDuration > 0 ? std::min((now - _countStart) / MoneyCountDuration, 1.0f) : 1.0f;
  // Fast at first, slowing into the final amount.
  float eased = 1 - (1 - t) * (1 - t) * (1 - t);
  // The last step takes the target itself, so rounding cannot leave the text short of it. Counting
  // from 100 to 300, at t = 0.5 eased is 0.875 and 275 is shown.
  int64_t shown = t >= 1 ? _countTo : _countFrom + static_cast<int64_t>(static_cast<double>(_countTo - _countFrom) * eased);
  if (shown != _shownMoney) {
    _shownMoney = shown;
    if (TextMoney) TextMoney->SetText(MoneyText(_shownMoney));
  }
  if (t >= 1) {
    _counting = false;
    PulseMoney();
  }
}

void Upgrades::LaunchCoins() {
  for (size_t i = 0; i < FlyingCoins.size(); ++i) {
    Ref<RectTransform> coin = FlyingCoins[i];
    if (!coin) continue;
    // A fixed fan of starting points: no random draw, so the game's outcome stays the same.
    float spread = (static_cast<float>(i % 5) - 2) * 36.0f;
    // Integer division starts a new row after five coins: coin 7 has spread 0 and rise 40, while
    // coin 4 has spread 72 and rise 0.
    float rise = static_cast<float>(i / 5) * 40.0f;
    coin->SetAnchoredPosition({CoinsFrom.x + spread, CoinsFrom.y + rise});
    Transform& transform = coin->GetTransform();
    transform.SetLocalScale(Vector3::One());
    SetActive(coin, true);
    float delay = static_cast<float>(i) * 0.05f;
    // With a count delay of at least 0.25 s the first coin lands 0.05 s before the number starts
    // to move. A shorter delay still leaves each coin 0.2 s of flight. Later coins follow 0.05 s
    // apart.
    float flight = std::max(MoneyCountDelay - 0.05f, 0.2f);
    Tween::AnchoredMove(*coin, Vector3{CoinsTo.x, CoinsTo.y, 0}, flight)
        .SetEase(Ease::InCubic)
        .SetDelay(delay)
        .SetRealTime()
        .OnComplete([coin] { SetActive(coin, false); });
    Tween::Scale(transform, {0.6f, 0.6f, 1}, flight).SetEase(Ease::InCubic).SetDelay(delay).SetRealTime();
  }
}

// A rise is counted up, while a fall is shown at once: going from 500 to 200 writes 200 in the
// same frame. After Hide a rise is written at once too. The icons and buttons follow the real
// balance, not the number still counting.
void Upgrades::UpdateMoney() {
  int64_t money = CurrentMoney();
  if (money > _shownMoney && !_hidden) {
    // Counted up from what is shown, however far a count already running had gone.
    StartCount(_shownMoney, money);
  } else if (money != _shownMoney) {
    // A count left running would have AdvanceCount write its old target over this amount.
    _counting = false;
    _shownMoney = money;
    if (TextMoney) TextMoney->SetText(MoneyText(_shownMoney));
  }
  PulseMoney();
  UpgradeAvailabilities();
  UpdateBuyButton();
  RefreshButtons();
}

// Needs both a level below the cap and enough money; a balance equal to the price is enough.
// Without a save manager the level and the money are both 0.
bool Upgrades::CanBuy(int index) const {
  int level = SaveManager::Instance ? SaveManager::Instance->GetUpgradeLvl(index) : 0;
  return level < Settings._maxLevel && CurrentMoney() >= GetUpgradePrice(index);
}

std::string Upgrades::ButtonPriceText(int index) const {
  int level = SaveManager::Instance ? SaveManager::Instance->GetUpgradeLvl(index) : 0;
  return level >= Settings._maxLevel ? Localisation::Get("UPGRADE_MAX") : MoneyText(GetUpgradePrice(index));
}

// Entry i of ButtonViews stands for upgrade i, the same numbering the listeners in Start use.
// Called after each change of money or selection, since both affect the look of the row.
void Upgrades::RefreshButtons() {
  for (size_t i = 0; i < ButtonViews.size(); ++i) {
    const ButtonView& view = ButtonViews[i];
    int index = static_cast<int>(i);
    int level = SaveManager::Instance ? SaveManager::Instance->GetUpgradeLvl(index) : 0;
    bool top = level >= Settings._maxLevel;
    // Short of money reads grey at a glance; a maxed upgrade keeps its colour, it is done, not short.
    bool shortOfMoney = !top && !CanBuy(index);
    if (view.Card) view.Card->SetColor(shortOfMoney ? ButtonColors.CardShort : ButtonColors.Card);
    if (view.Icon) view.Icon->SetColor(shortOfMoney ? ButtonColors.Disabled : view.IconColor);
    if (view.Price) {
      view.Price->SetText(ButtonPriceText(index));
      view.Price->SetColor(shortOfMoney ? ButtonColors.Disabled : ButtonColors.PriceColor);
    }
    // Pips light from the first up to the saved level: level 3 lights pips 0, 1 and 2.
    for (size_t p = 0; p < view.Pips.size(); ++p) {
      if (view.Pips[p]) view.Pips[p]->SetColor(static_cast<int>(p) < level ? ButtonColors.PipOn : ButtonColors.PipOff);
    }
    // With nothing selected the current index is -1, which matches no button, so all the markers
    // go off.
    if (view.Selected) view.Selected->GetSceneObject().SetActive(index == _currentUpgradeIndex);
  }
}

void Upgrades::UpgradeAvailabilities() {
  int32_t money = CurrentMoney();
  for (size_t i = 0; i < UpgradeAvailableIcons.size(); ++i) {
    SetActive(UpgradeAvailableIcons[i], money >= GetUpgradePrice(static_cast<int>(i)));
  }
}

// With no upgrade selected there is no price to compare, so the button keeps its last state until
// the next selection.
void Upgrades::UpdateBuyButton() {
  // Money against price only: the level cap is the purchase's to enforce.
  if (_currentUpgradeIndex < 0 || !ButtonBuy) return;
  ButtonBuy->Interactable = CurrentMoney() >= GetUpgradePrice(_currentUpgradeIndex);
  // Grey while short, as the row's buttons are: the fainter disabled tint alone reads as pressed.
  if (!ButtonViews.empty()) {
    if (UiImage* image = ButtonBuy->GetSceneObject().GetComponent<UiImage>()) {
      image->SetColor(ButtonBuy->Interactable ? ButtonColors.Buy : ButtonColors.BuyShort);
    }
  }
}

// A tap selects an upgrade, and a second tap on it closes the window. Tapping 2, then 0, then 0
// again gives previous and current indices of -1 and 2, then 2 and 0, then 0 and -1.
void Upgrades::SelectUpgrade(int index) {
  Vibrations::Vibrate(VibrationMode::Tiny);
  if (CheatsOn) UpdateCheats(index);
  if (index == _currentUpgradeIndex) {
    ShowUpgradeResume(false, index);
    _previousUpgradeIndex = index;
    _currentUpgradeIndex = -1;
  } else {
    ShowUpgradeResume(true, index);
    _previousUpgradeIndex = _currentUpgradeIndex;
    _currentUpgradeIndex = index;
    // Must come after the new index is stored, because UpdateBuyButton reads the price through it.
    UpdateBuyButton();
  }
  RefreshButtons();
  // The previous button narrows and the current one widens. On a first selection only the second
  // tween runs, and on closing only the first.
  if (_previousUpgradeIndex != -1) TweenFlexWidth(_previousUpgradeIndex, SelectedFlexWidth, 1);
  if (_currentUpgradeIndex != -1) TweenFlexWidth(_currentUpgradeIndex, 1, SelectedFlexWidth);
}

void Upgrades::TweenFlexWidth(int index, float from, float to) {
  if (index < 0 || index >= static_cast<int>(_layoutElements.size())) return;
  // The element is taken now: later selection changes do not redirect this tween.
  Ref<LayoutElement> element = _layoutElements[static_cast<size_t>(index)];
  if (!element) return;
  Tween::Value(*element, from, to, SelectedFlexDuration, [element](float v) {
    if (element) UpdateFlexWidth(v, *element);
  }).SetEase(SelectedFlexCurve);
}

void Upgrades::UpdateFlexWidth(float v, LayoutElement& element) { element.SetFlexibleWidth(v); }

// On hiding, the texts are left as they are, so the window still shows its content while it fades
// out.
void Upgrades::ShowUpgradeResume(bool show, int index) {
  if (show && index >= 0 && index < static_cast<int>(UpgradeDescs.size())) {
    if (UpgradeResumeTitle) UpgradeResumeTitle->SetText(GetResumeTitle(index));
    if (UpgradeResumeDesc) UpgradeResumeDesc->SetText(Localisation::Get(UpgradeDescs[static_cast<size_t>(index)]._desc));
    if (UpgradePrice) UpgradePrice->SetText(MoneyText(GetUpgradePrice(index)));
  }
  if (!UpgradesWindow) return;
  Tween::AnchoredMove(*UpgradesWindow, Vector3{0, show ? kWindowShownY : kWindowRetractedY, 0},
                      UpgradesWindowTransitionDuration)
      .SetEase(show ? Ease::OutBack : Ease::InBack);
  if (UpgradesWindowGroup) {
    // Switched at once rather than at the end of the fade, so a window on its way out already lets
    // touches through.
    UpgradesWindowGroup->BlocksRaycasts = show;
    Tween::Fade(*UpgradesWindowGroup, show ? 1.0f : 0.0f, UpgradesWindowTransitionDuration).SetEase(Ease::InOutSine);
  }
}

std::string Upgrades::GetResumeTitle(int upgradeIndex) const {
  std::string name = upgradeIndex >= 0 && upgradeIndex < static_cast<int>(UpgradeDescs.size())
                         ? Localisation::Get(UpgradeDescs[static_cast<size_t>(upgradeIndex)]._name)
                         : std::string();
  int level = SaveManager::Instance ? SaveManager::Instance->GetUpgradeLvl(upgradeIndex) : 0;
  // The number shown is one above the saved level, so an upgrade never bought reads as level 1. At
  // the cap the localised word replaces the number.
  std::string shown = level >= Settings._maxLevel ? Localisation::Get("UPGRADE_MAX") : std::to_string(level + 1);
  return fmt::format("{} LvL {}", name, shown);
}

// Setting _hidden freezes _lastShownMoney, which the next Start counts from. If 120 is shown now
// and a reward makes it 500, the text goes to 500 but 120 stays remembered.
void Upgrades::Hide() {
  _hidden = true;
  float duration = UpgradesWindowTransitionDuration / 3;
  if (UpgradesWindow) {
    // The callbacks capture local Refs instead of the panel, and SetActive tests them, so they do
    // not depend on the panel when the tweens end.
    Ref<RectTransform> window = UpgradesWindow;
    Tween::AnchoredMove(*window, Vector3::Zero(), duration).OnComplete([window] { SetActive(window, false); });
    if (UpgradesWindowGroup) {
      UpgradesWindowGroup->BlocksRaycasts = false;
      Tween::Fade(*UpgradesWindowGroup, 0, duration);
    }
  }
  // The row of buttons leaves too, down past the bottom edge, so nothing of the panel stays in play.
  if (ButtonsParent) {
    Ref<RectTransform> row = ButtonsParent;
    Vector3 position = row->AnchoredPosition3D();
    // One and a half times the row's own height: a row 200 high moves down by 300.
    float drop = row->Size().y * 1.5f;
    Tween::AnchoredMove(*row, position - Vector3{0, drop, 0}, duration).SetEase(Ease::InBack).OnComplete([row] {
      SetActive(row, false);
    });
  }
  if (RectInfosPanel) {
    Ref<RectTransform> panel = RectInfosPanel;
    Vector3 position = panel->AnchoredPosition3D();
    Tween::AnchoredMove(*panel, Vector3{0, position.y, position.z}, kInfosPanelHideDuration).OnComplete([panel] {
      SetActive(panel, false);
    });
  }
}
