#include "progression/Rewards.h"

#include <string>

#include <fmt/format.h>

#include "common/Saturating.h"
#include "common/Upgrade.h"
#include "economy/Economy.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/time/GameClock.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "progression/MainManager.h"
#include "services/AdsManager.h"
#include "services/Vibrations.h"
#include "upgrades/Upgrades.h"

Ref<Rewards> Rewards::Instance;

namespace {
void SetText(const Ref<Text>& text, std::string value) {
  if (text) text->SetText(std::move(value));
}
}  // namespace

void Rewards::Awake() { Instance = this; }

void Rewards::Start() {
  _show = false;
  _lastUpdateTime = 0;
  _rewardTaken = false;
  _paidReward = 0;
  _rewardKind = RewardKind::None;
}

void Rewards::Show(bool show, int32_t score) {
  // Shown again while up (the end phase may ask more than once): the count-up is not restarted.
  if (show && _show) return;
  _show = show;
  if (show) {
    float t = Time::RealTime();
    _startIncreaseTime = t + UpgradeIncreaseStart;
    _endIncreaseTime = _startIncreaseTime + UpgradeIncreaseDuration;
    _score = score;
    // No upgrades in the scene: the factor of no bonus.
    float v = Upgrades::Instance ? Upgrades::Instance->GetUpgradeValue(Upgrade::RewardFactor) : 1.0f;
    _finalScore = SaturatingTruncate(v * static_cast<float>(_score));
    _upgradePurcent = SaturatingTruncate(v * 100.0f - 100.0f);
    if (_upgradePurcent <= 0) {
      if (UpgradeEffectGroup) UpgradeEffectGroup->GetSceneObject().SetActive(false);
    } else {
      SetText(TextUpgradeEffectPurcent, fmt::format("+{}%", _upgradePurcent));
    }
    if (LayoutForBadge) LayoutForBadge(_upgradePurcent > 0);
    _flowDotsSent = 0;
    for (const Ref<RectTransform>& dot : FlowDots) {
      if (dot) dot->GetSceneObject().SetActive(false);
    }
    UpdateScoreTexts(_score);
    // Scripts that drive a window from outside read this line to know the game reached its end.
    Log::Info("Rewards: the reward screen is up: score {}, reward {}", _score, _finalScore);
  }
  if (RewardScreen) RewardScreen->SetActive(show);
}

void Rewards::UpdateScoreTexts(int32_t score) {
  SetText(TextRegularScore, fmt::format("${}", score));
  SetText(TextAdsScore, fmt::format("${}", static_cast<int64_t>(score) * AdsMultiplier));
  SetText(TextAdsMultiplier, fmt::format("x{}", AdsMultiplier));
}

void Rewards::Update() {
  if (!_show) return;
  float t = Time::RealTime();
  if (t > _startIncreaseTime && _lastUpdateTime <= _endIncreaseTime) {
    // A count-up of no length is over at once.
    float s = UpgradeIncreaseDuration > 0 ? (t - _startIncreaseTime) / UpgradeIncreaseDuration : 1.0f;
    float a = Mathf::Clamp01(UpgradeIncreaseCurve.Evaluate(s));
    int32_t purcent = static_cast<int32_t>(static_cast<float>(_upgradePurcent) + (0.0f - static_cast<float>(_upgradePurcent)) * a);
    SetText(TextUpgradeEffectPurcent, fmt::format("+{}%", purcent));
    UpdateScoreTexts(static_cast<int32_t>(static_cast<float>(_score) + static_cast<float>(_finalScore - _score) * a));
    if (_upgradePurcent > 0) EmitFlowDot(t);
  }
  if (_lastUpdateTime <= _endIncreaseTime && _endIncreaseTime < t && UpgradeEffectGroup) {
    RectTransform& group = *UpgradeEffectGroup;
    Tween::AnchoredMove(group, Vector3::Zero(), 0.2f)
        .SetEase(Ease::InBack)
        .SetRealTime()
        .OnComplete([&group] { group.GetSceneObject().SetActive(false); });
  }
  _lastUpdateTime = t;
}

void Rewards::EmitFlowDot(float now) {
  if (FlowDots.empty() || !UpgradeEffectGroup || UpgradeIncreaseDuration <= 0) return;
  // The dots are spread evenly over the count-up, alternating between the two amounts.
  int due = static_cast<int>(static_cast<float>(FlowDots.size()) * Mathf::Clamp01((now - _startIncreaseTime) / UpgradeIncreaseDuration));
  while (_flowDotsSent < due && _flowDotsSent < static_cast<int>(FlowDots.size())) {
    Ref<RectTransform> dot = FlowDots[static_cast<size_t>(_flowDotsSent)];
    Ref<RectTransform> target = _flowDotsSent % 2 == 0 ? RegularRewardButton : AdsRewardButton;
    Ref<Text> amount = _flowDotsSent % 2 == 0 ? TextRegularScore : TextAdsScore;
    ++_flowDotsSent;
    if (!dot || !target) continue;
    dot->SetAnchoredPosition(UpgradeEffectGroup->AnchoredPosition());
    dot->GetTransform().SetLocalScale(Vector3::One());
    dot->GetSceneObject().SetActive(true);
    Vector2 to = target->AnchoredPosition();
    Tween::AnchoredMove(*dot, Vector3{to.x, to.y, 0}, FlowDotFlight).SetEase(Ease::InQuad).SetRealTime().OnComplete([dot, amount] {
      if (dot) dot->GetSceneObject().SetActive(false);
      if (!amount) return;
      Transform& text = amount->GetTransform();
      Tween::Cancel(text);
      text.SetLocalScale(Vector3::One());
      Tween::Scale(text, {1.12f, 1.12f, 1}, 0.08f).SetEase(Ease::OutSine).SetPingPong(1).SetRealTime();
    });
    Tween::Scale(dot->GetTransform(), {0.5f, 0.5f, 1}, FlowDotFlight).SetEase(Ease::InQuad).SetRealTime();
  }
}

void Rewards::Pay(int64_t amount) {
  _rewardTaken = true;
  _paidReward = SaturatingAdd(0, amount);
  if (!Economy::Instance) return;
  // The level keys the gain crosses are granted and saved with it: a stop before the next scene's
  // bar animation loses nothing.
  RewardPayment payment = Economy::Instance->PayReward(amount);
  _paidKeys = payment.Keys;
  if (MainManager::Instance) MainManager::Instance->SetXPOldNew(payment.OldXp, payment.NewXp, std::move(payment.Keys));
}

void Rewards::SelectRegularReward() {
  // A second press before the curtain covers the screen must not pay again.
  if (_rewardTaken) return;
  Vibrations::Vibrate(VibrationMode::Tiny);
  _rewardKind = RewardKind::Plain;
  Pay(_finalScore);
  Ref<Rewards> self = this;
  auto finish = [self] {
    if (self) self->CallbackAdsRewardFinish();
  };
  // No video due, or none ready: the reload starts at once; otherwise it waits for the video's end.
  if (!Kelo::AdsManager::Instance || !Kelo::AdsManager::Instance->CheckEndGameAd(nullptr, finish)) CallbackAdsRewardFinish();
}

void Rewards::SelectAdsReward() {
  if (_rewardTaken || !Kelo::AdsManager::Instance) return;
  Ref<Rewards> self = this;
  // Without a rewarded video ready nothing happens: the screen stays, both buttons still usable.
  Kelo::AdsManager::Instance->PlayRewardedAd(
      [self](bool success) {
        if (self) self->CallbackAdsReward(success);
      },
      [self] {
        if (self) self->CallbackAdsRewardFinish();
      });
}

void Rewards::CallbackAdsReward(bool success) {
  if (_rewardTaken) return;
  _rewardKind = success ? RewardKind::Ads : RewardKind::Plain;
  Pay(success ? static_cast<int64_t>(_finalScore) * AdsMultiplier : _finalScore);
}

void Rewards::CallbackAdsRewardFinish() {
  if (RewardSettled) RewardSettled();
}
