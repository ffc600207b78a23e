#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "collection/MapsManager.h"
#include "collection/Unlock.h"
#include "game/Ball.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/render/Camera.h"
#include "platform/sdk/LocalAdPlayer.h"
#include "platform/time/GameClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "progression/Progression.h"
#include "progression/Rewards.h"
#include "save/SaveManager.h"
#include "traffic/TrafficManager.h"
#include "ui/ButtonIdentity.h"
#include "ui/SettingsPanel.h"
#include "ui/UiSlider.h"
#include "upgrades/Upgrades.h"

namespace {
// Frames to wait after a scene opens: the curtain takes presses until it has faded out.
constexpr int kSettleFrames = 45;
// Frames after which the curtain no longer hides the level bar.
constexpr int kCurtainFrames = 36;
constexpr int kDrawFrames = 20;
// The heading error (degrees) the player lets go at: a little under two frames of turning.
constexpr float kHeadingTolerance = 2.0f;
// With no pick-up ahead, the player aims back at the centre line this far ahead (world units).
constexpr float kCentreLookAhead = 18.0f;
// A pick-up counts as within reach when its sideways offset is at most this share of its distance
// ahead plus the reach of the ball and the pick-up's trigger: a little under the steepest heading.
constexpr float kReachSlope = 0.45f;
constexpr float kReachWidth = 2.0f;
// Frames the reward screen stays up before the player presses the plain reward: long enough for
// the count-up to show the raised amount.
constexpr int kRewardLookFrames = 100;
// Frames the player looks at the menu before the first tap: the logo has popped in by then.
constexpr int kMenuLookFrames = 90;
// The visit to the settings panel in every fifth game (the third, the eighth, ...), by frame of the
// menu's look: all of it well inside kMenuLookFrames, the close's fade included.
constexpr int kSettingsEvery = 5;
constexpr int kSettingsOpenFrame = 0;
constexpr int kSettingsChangeFrame = 20;
constexpr int kSettingsLookFrame = 30;
constexpr int kSettingsCloseFrame = 40;
// Frames between tapping an upgrade and acting in its details window: the window has risen and the
// logo has shrunk away by then.
constexpr int kWindowLookFrames = 40;
// Frames after a purchase before pressing the ball: the money, icons and button follow by then.
constexpr int kAfterBuyFrames = 20;
// Frames the maps panel takes to scale in before the player looks at it and taps a map.
constexpr int kMapsLookFrames = 30;
constexpr uint8_t kNoMap = 255;

struct UpgradeChoice {
  int Index = -1;
  bool Affordable = false;
};

// The upgrade bought least among those not at the top level, preferring one the money covers (the
// lowest index among equals); Index -1 when every upgrade is at the top.
UpgradeChoice ChooseUpgrade(const Upgrades& upgrades, const SaveManager& save) {
  UpgradeChoice best;
  int bestLevel = 0;
  for (int i = 0; i < static_cast<int>(upgrades.UpgradeDescs.size()); ++i) {
    int level = save.GetUpgradeLvl(i);
    if (level >= upgrades.Settings._maxLevel) continue;
    bool affordable = save.Money() >= upgrades.GetUpgradePrice(i);
    bool better = best.Index < 0 || (affordable && !best.Affordable) || (affordable == best.Affordable && level < bestLevel);
    if (better) {
      best = {i, affordable};
      bestLevel = level;
    }
  }
  return best;
}

// Frames a service screen stays up before the player acts on it (and a screenshot may show it).
constexpr int kServiceLookFrames = 30;
// Frames after pressing the multiplier before giving up on a rewarded video that never came.
constexpr int kAdStartFrames = 20;
// Every this many games the player takes the multiplied reward.
constexpr int kAdsRewardEvery = 3;
// The blast ends the game, so the player lets the crash play out first: it presses the blast once
// the countdown is three-quarters through and at least kDensePile vehicles lie within its reach,
// or, in the last moments, for whatever is in reach. Never with nothing in reach.
constexpr int kDensePile = 4;
constexpr float kLateCountdown = 0.75f;
constexpr float kLastChance = 0.93f;
// The "blast" stage: game seconds after the blast fired.
constexpr float kBlastStageDelay = 0.3f;

// Vehicles (moving or knocked out) within the blast's reach of the ball.
int VehiclesInReach(const Gameplay& gameplay) {
  const TrafficManager* traffic = TrafficManager::Instance.Get();
  if (!traffic || !traffic->VehiclesParent || !gameplay.WreckingBall) return 0;
  float u = Upgrades::Instance ? Upgrades::Instance->GetUpgradeValue(Upgrade::BlastSize) : 1.0f;
  float reach = u * gameplay.EffectRadius;
  Vector3 ball = gameplay.WreckingBall->GetTransform().Position();
  int count = 0;
  for (const Transform* vehicle : traffic->VehiclesParent->GetTransform().Children()) {
    if (Vector3::Distance(vehicle->Position(), ball) <= reach) ++count;
  }
  return count;
}

LocalAdPlayer* AdPlayer() { return dynamic_cast<LocalAdPlayer*>(Advertisement::Sdk()); }

// Looks `cached` up in the scene while it is null.
template <class T>
T* Cached(Engine& engine, Ref<T>& cached) {
  if (!cached) {
    std::vector<T*> found = engine.FindComponents<T>(true);
    cached = found.empty() ? nullptr : found.front();
  }
  return cached.Get();
}
}  // namespace

const RectTransform* AutoPlayer::ButtonRect(ButtonId id, int index) const {
  Button* button = FindButton(_engine, id, index);
  return button ? button->GetComponent<RectTransform>() : nullptr;
}

void AutoPlayer::Reset() {
  if (_claimedThisScene) ++_gamesDone;
  _claimedThisScene = false;
  _serviceFrames = 0;
  _adWaitFrames = 0;
  _step = Step::WaitForScene;
  _stage.clear();
  _waitFrames = 0;
  _rewardFrames = 0;
  _menuFrames = 0;
  _tapDown = false;
  _upgrade = -1;
  _buy = false;
  _holding = 0;
  _bonusSeen = false;
  _blastPressed = false;
  _blastTime = -1;
  _shopStep = ShopStep::Decide;
  _shopFrames = 0;
  _skinItem = -1;
  _mapsFrames = 0;
  _targetMap = kNoMap;
  _road = nullptr;
  _roadLooked = false;
}

bool AutoPlayer::GameOver() const { return Gameplay::Instance && Gameplay::Instance->CurrentPhase() == Phase::End; }

void AutoPlayer::BeforeFrame() {
  Gameplay* gameplay = Gameplay::Instance.Get();
  InputSystem& input = _engine.Require<InputSystem>();
  if (HandleServiceScreens()) return;
  switch (_step) {
    case Step::WaitForScene: {
      if (!gameplay) return;
      ++_waitFrames;
      // The player watches the level bar replay the last gain before pressing the ball.
      if (Progression::Instance && Progression::Instance->IsAnimating()) {
        if (_waitFrames >= kCurtainFrames) _stage = "levelbar";
        return;
      }
      if (_waitFrames < kSettleFrames) return;
      _step = Step::Menu;
      return;
    }
    case Step::Menu:
      // A pop-up from the level bar (a skin or map its keys granted) is dismissed first: its dimmed
      // background would take any other tap.
      if (DismissUnlock()) return;
      if (OpenLeaderboardOnce()) return;
      if (StartMapSwitch()) return;
      LookAtMenu();
      return;
    case Step::OpenMaps:
    case Step::LookAtMaps:
    case Step::TapMap:
      SwitchMap();
      return;
    case Step::TapUpgrade:
    case Step::Window:
    case Step::TapWindow:
      LookAtMenu();
      return;
    case Step::AfterBuy:
      AfterPurchase();
      return;
    case Step::Shop:
      VisitShop();
      return;
    case Step::PressBall: {
      if (DismissUnlock()) return;
      PressBall();
      return;
    }
    case Step::Draw: {
      ++_drawFrame;
      float pulled = _drawPixels * static_cast<float>(_drawFrame) / kDrawFrames;
      input.FeedPointer({PointerEvent::MouseId, PointerPhase::Move, {_pressX, _pressY - pulled}});
      if (_drawFrame >= kDrawFrames) {
        _stage = "launch";
        _step = Step::Release;
      }
      return;
    }
    case Step::Release:
      input.FeedPointer({PointerEvent::MouseId, PointerPhase::Up, {_pressX, _pressY - _drawPixels}});
      _step = Step::Steer;
      return;
    case Step::Steer:
      Steer();
      return;
    case Step::Reward:
    case Step::Claim:
      TakeReward();
      return;
    case Step::WatchAd:
      // The rewarded video pays at its end; without one the plain reward it is.
      if (Rewards::Instance && Rewards::Instance->RewardTaken()) {
        _claimedThisScene = true;
        _step = Step::Done;
      } else if (++_adWaitFrames > kAdStartFrames) {
        _step = Step::Reward;
      }
      return;
    case Step::Done:
      return;
  }
}

bool AutoPlayer::Tap(const RectTransform& rect) {
  InputSystem& input = _engine.Require<InputSystem>();
  Vector2 centre = _engine.Require<UiSystem>().ScreenBounds(rect).Center();
  input.FeedPointer({PointerEvent::MouseId, _tapDown ? PointerPhase::Up : PointerPhase::Down, centre});
  _tapDown = !_tapDown;
  return !_tapDown;
}

bool AutoPlayer::StartMapSwitch() {
  MapsManager* maps = MapsManager::Instance.Get();
  SaveManager* save = SaveManager::Instance.Get();
  if (!maps || !save || !ButtonRect(ButtonId::Maps)) return false;
  uint8_t latest = save->GetLastUnlockedMap();
  if (latest == kNoMap || latest == save->Map() || !maps->GetMapDesc(latest)) return false;
  _targetMap = latest;
  _mapsFrames = 0;
  _step = Step::OpenMaps;
  return true;
}

// Maps button, a look at the panel, then the map's card; the tap saves the map and starts the
// scene change, and the next scene's game starts over (Reset).
void AutoPlayer::SwitchMap() {
  switch (_step) {
    case Step::OpenMaps:
      if (const RectTransform* button = ButtonRect(ButtonId::Maps); button && Tap(*button)) _step = Step::LookAtMaps;
      return;
    case Step::LookAtMaps:
      if (++_mapsFrames < kMapsLookFrames) return;
      _stage = "maps";
      _step = Step::TapMap;
      return;
    case Step::TapMap:
      if (const RectTransform* card = ButtonRect(ButtonId::MapEntry, _targetMap); card && Tap(*card)) {
        _step = Step::WaitForScene;
        _waitFrames = 0;
      }
      return;
    default:
      return;
  }
}

void AutoPlayer::LookAtMenu() {
  Upgrades* upgrades = Upgrades::Instance.Get();
  SaveManager* save = SaveManager::Instance.Get();
  if (!upgrades || !save) {
    _step = Step::PressBall;
    return;
  }
  switch (_step) {
    case Step::Menu: {
      if (SettingsGame()) VisitSettings();
      if (++_menuFrames < kMenuLookFrames) return;
      _stage = "menu";
      UpgradeChoice choice = ChooseUpgrade(*upgrades, *save);
      _upgrade = choice.Index;
      _buy = choice.Affordable;
      _step = _upgrade >= 0 && ButtonRect(ButtonId::Upgrade, _upgrade) ? Step::TapUpgrade : Step::PressBall;
      return;
    }
    case Step::TapUpgrade:
      if (const RectTransform* upgrade = ButtonRect(ButtonId::Upgrade, _upgrade); !upgrade || Tap(*upgrade)) {
        _menuFrames = 0;
        _step = Step::Window;
      }
      return;
    case Step::Window:
      if (++_menuFrames < kWindowLookFrames) return;
      _stage = "upgrades";
      _step = Step::TapWindow;
      return;
    case Step::TapWindow: {
      // Buys, or (when the money does not cover it) taps the upgrade again to close its window.
      const RectTransform* target = _buy ? ButtonRect(ButtonId::UpgradeBuy) : ButtonRect(ButtonId::Upgrade, _upgrade);
      if (!target || Tap(*target)) {
        _menuFrames = 0;
        _step = Step::AfterBuy;
      }
      return;
    }
    default:
      return;
  }
}

void AutoPlayer::AfterPurchase() {
  if (++_menuFrames >= kAfterBuyFrames) {
    _shopStep = ShopStep::Decide;
    _step = Step::Shop;
  }
}

void AutoPlayer::PressBall() {
  Gameplay* gameplay = Gameplay::Instance.Get();
  Camera* camera = Camera::Main();
  if (!gameplay || !camera) return;
  InputSystem& input = _engine.Require<InputSystem>();
  Vector3 ball = camera->WorldToScreenPoint(gameplay->WreckingBall->GetTransform().Position());
  _pressX = ball.x;
  _pressY = ball.y;
  input.FeedPointer({PointerEvent::MouseId, PointerPhase::Down, {_pressX, _pressY}});
  _drawPixels = Random::Range(120.0f, 260.0f) * static_cast<float>(Device::Screen().Height) / 720.0f;
  _drawFrame = 0;
  _step = Step::Draw;
}

void AutoPlayer::Steer() {
  Gameplay* gameplay = Gameplay::Instance.Get();
  if (!gameplay) return;
  switch (gameplay->CurrentPhase()) {
    case Phase::Launch:
      return;
    case Phase::Roll:
      _stage = RollStage(*gameplay);
      SteerRoll(*gameplay);
      return;
    case Phase::PreCrash:
      Hold(false, 0);
      _stage = "precrash";
      return;
    case Phase::Crash:
      _stage = "crash";
      ConsiderBlast(*gameplay);
      return;
    case Phase::End:
    case Phase::Count:
      _stage = "end";
      if (gameplay->EffectTriggered()) _blastTime = Time::GameTime();
      _step = Step::Reward;
      return;
  }
}

// "bonus" in the frame after the first pick-up of the game was taken, "roll" otherwise.
AutoPlayer::Stage AutoPlayer::RollStage(const Gameplay& gameplay) {
  if (!_bonusSeen && !gameplay.TakenBonuses().empty()) {
    _bonusSeen = true;
    return "bonus";
  }
  return "roll";
}

// The z to aim at and how far ahead it is: the nearest pick-up ahead of the ball that it can still
// reach, else the road's centre line a little way ahead.
std::pair<float, float> AutoPlayer::SteeringTarget(const Gameplay& gameplay) {
  Vector3 ball = gameplay.WreckingBall->GetTransform().Position();
  if (!_roadLooked) {
    std::vector<RoadPath*> paths = _engine.FindComponents<RoadPath>();
    _road = paths.empty() ? nullptr : paths.front();
    _roadLooked = true;
  }
  float centre = _road ? _road->CentreZ(ball.x - kCentreLookAhead) : 0.0f;
  std::pair<float, float> target{centre, kCentreLookAhead};
  float nearest = std::numeric_limits<float>::infinity();
  if (!gameplay.BonusesParent || !gameplay.BonusesParent->ActiveInHierarchy()) return target;
  for (const Transform* pickup : gameplay.BonusesParent->GetTransform().Children()) {
    Vector3 p = pickup->Position();
    float ahead = ball.x - p.x;
    if (ahead <= 0 || ahead >= nearest) continue;
    if (std::fabs(p.z - ball.z) > ahead * kReachSlope + kReachWidth) continue;
    nearest = ahead;
    target = {p.z, ahead};
  }
  return target;
}

// Holds the screen half that turns the ball's heading towards the target, lets go once on course.
void AutoPlayer::SteerRoll(const Gameplay& gameplay) {
  const Rigidbody* body = gameplay.WreckingBall->GetComponent<Rigidbody>();
  if (!body) return;
  Vector3 v = body->Velocity();
  Vector3 ball = gameplay.WreckingBall->GetTransform().Position();
  auto [z, ahead] = SteeringTarget(gameplay);
  float wanted = std::atan2(z - ball.z, ahead) * Mathf::Rad2Deg;
  wanted = Mathf::Clamp(wanted, -gameplay.SteeringMaxAngle, gameplay.SteeringMaxAngle);
  float heading = std::atan2(v.z, -v.x) * Mathf::Rad2Deg;
  float width = static_cast<float>(Device::Screen().Width);
  // Holding the right half turns the ball towards +z, the left half towards -z.
  if (heading < wanted - kHeadingTolerance) {
    Hold(true, width * 0.75f);
  } else if (heading > wanted + kHeadingTolerance) {
    Hold(true, width * 0.25f);
  } else {
    Hold(false, 0);
  }
}

bool AutoPlayer::SettingsGame() const {
  return _gamesDone % kSettingsEvery == kSettingsEvery - 3 || (_goal == "settings" && _gamesDone == 0);
}

// Inside the menu's look, so the launch comes at the same frame as in any other game: the gear, a
// step of the effects volume (down from above the middle, else up), a look, then close; the panel has
// faded out long before the look ends. None of it draws from the random generator.
void AutoPlayer::VisitSettings() {
  const int frame = _menuFrames;
  auto tapAt = [this, frame](int first, ButtonId id) {
    if (frame != first && frame != first + 1) return;
    if (const RectTransform* rect = ButtonRect(id)) Tap(*rect);
  };
  tapAt(kSettingsOpenFrame, ButtonId::Settings);
  if (frame == kSettingsChangeFrame) {
    const SettingsPanel* panel = SettingsPanel::Instance.Get();
    _settingsStep = panel && panel->EffectsSlider && panel->EffectsSlider->Value() > 0.5f ? ButtonId::SettingsEffectsDown
                                                                                         : ButtonId::SettingsEffectsUp;
  }
  tapAt(kSettingsChangeFrame, _settingsStep);
  if (frame == kSettingsLookFrame) _stage = "settings";
  tapAt(kSettingsCloseFrame, ButtonId::SettingsClose);
}

bool AutoPlayer::BlastGame() const { return _gamesDone % 2 == 1 || (_goal == "blast" && _gamesDone == 0); }

void AutoPlayer::ConsiderBlast(const Gameplay& gameplay) {
  if (_blastPressed || !BlastGame()) return;
  const RectTransform* button = ButtonRect(ButtonId::Blast);
  if (!button) return;
  float progress = gameplay.GetCrashCurrentProgressRatio();
  int pile = VehiclesInReach(gameplay);
  if ((progress >= kLateCountdown && pile >= kDensePile) || (progress >= kLastChance && pile >= 1)) {
    TapOver(*button);
    _blastPressed = true;
  }
}

void AutoPlayer::Hold(bool touched, float screenX) {
  InputSystem& input = _engine.Require<InputSystem>();
  constexpr int64_t kFinger = 1;
  float y = static_cast<float>(Device::Screen().Height) * 0.5f;
  int side = !touched ? 0 : (screenX > static_cast<float>(Device::Screen().Width) * 0.5f ? 1 : -1);
  if (side == _holding) return;
  if (_holding != 0) input.FeedPointer({kFinger, PointerPhase::Up, {0, y}});
  if (side != 0) input.FeedPointer({kFinger, PointerPhase::Down, {screenX, y}});
  _holding = side;
}

void AutoPlayer::TakeReward() {
  // The thrown vehicles in the air, before the reward screen covers them.
  if (_blastTime >= 0 && Time::GameTime() - _blastTime >= kBlastStageDelay && _stage == "end") _stage = "blast";
  Rewards* rewards = Rewards::Instance.Get();
  const RectTransform* plain = ButtonRect(ButtonId::RewardPlain);
  if (!rewards || !rewards->IsShown() || !plain) return;
  InputSystem& input = _engine.Require<InputSystem>();
  if (_step == Step::Claim) {
    input.FeedPointer({PointerEvent::MouseId, PointerPhase::Up, {_buttonX, _buttonY}});
    _step = Step::Done;
    return;
  }
  _stage = "reward";
  if (++_rewardFrames < kRewardLookFrames) return;
  if (TakeAdsReward()) return;
  _claimedThisScene = true;
  Vector2 centre = _engine.Require<UiSystem>().ScreenBounds(*plain).Center();
  _buttonX = centre.x;
  _buttonY = centre.y;
  input.FeedPointer({PointerEvent::MouseId, PointerPhase::Down, {_buttonX, _buttonY}});
  _step = Step::Claim;
}

void AutoPlayer::TapOver(const RectTransform& rect) {
  Vector2 centre = _engine.Require<UiSystem>().ScreenBounds(rect).Center();
  _engine.Require<InputSystem>().FeedPointer({PointerEvent::MouseId, PointerPhase::Down, centre});
  _releasePending = true;
  _releaseX = centre.x;
  _releaseY = centre.y;
}

bool AutoPlayer::HandleServiceScreens() {
  if (_releasePending) {
    _engine.Require<InputSystem>().FeedPointer({PointerEvent::MouseId, PointerPhase::Up, {_releaseX, _releaseY}});
    _releasePending = false;
    return true;
  }
  AdCard* card = Cached(_engine, _adCard);
  LocalAdPlayer* player = AdPlayer();
  if (card && card->IsShown()) {
    if (++_serviceFrames >= kServiceLookFrames) _stage = "ad";
    // A plain video is closed as soon as it may be; a rewarded one is watched to the end.
    const LocalAdPlacement* placement = player ? player->Showing() : nullptr;
    if (placement && !placement->Rewarded && player->CanClose() && _goal != "ad") {
      if (const RectTransform* close = ButtonRect(ButtonId::AdClose)) TapOver(*close);
    }
    return true;
  }
  LeaderboardOverlay* overlay = Cached(_engine, _leaderboard);
  if (overlay && overlay->IsShown()) {
    if (++_serviceFrames >= kServiceLookFrames) {
      _stage = "leaderboard";
      if (const RectTransform* close = ButtonRect(ButtonId::LeaderboardClose); close && _goal != "leaderboard") TapOver(*close);
    }
    return true;
  }
  _serviceFrames = 0;
  return false;
}

bool AutoPlayer::OpenLeaderboardOnce() {
  if (_goal != "leaderboard" || _leaderboardOpened || _gamesDone < 1) return false;
  const RectTransform* star = ButtonRect(ButtonId::Leaderboard);
  if (!star) return false;
  _leaderboardOpened = true;
  TapOver(*star);
  return true;
}

bool AutoPlayer::TakeAdsReward() {
  bool due = (_gamesDone + 1) % kAdsRewardEvery == 0 || (_goal == "ad" && _gamesDone == 0);
  // Once given up on (no rewarded video came), the plain reward.
  const RectTransform* multiplied = ButtonRect(ButtonId::RewardMultiplied);
  if (!due || _adWaitFrames > 0 || !multiplied) return false;
  TapOver(*multiplied);
  _step = Step::WatchAd;
  return true;
}
