#pragma once
// The reward screen at the end of a game: the score raised by the reward upgrade is offered plain or
// multiplied for watching a rewarded advertisement. The bonus shows as a +N% badge that drains into
// both amounts in a short real-time count-up. The chosen amount is added to money and experience,
// saved at once and handed over to the next scene's level bar; then RewardSettled lets the game
// reload the map scene.
#include <cstdint>
#include <functional>
#include <vector>

#include "economy/Economy.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/curve/Curve.h"

class RectTransform;
class Text;

class Rewards : public Component<Rewards> {
 public:
  static Ref<Rewards> Instance;

  // Active exactly while shown.
  Ref<SceneObject> RewardScreen;
  Ref<Text> TextRegularScore;
  Ref<Text> TextAdsScore;
  Ref<Text> TextAdsMultiplier;
  Ref<Text> TextUpgradeEffectPurcent;
  Ref<RectTransform> UpgradeEffectGroup;
  // Seconds of real time from Show to the count-up, and its length.
  float UpgradeIncreaseStart = 0;
  float UpgradeIncreaseDuration = 0;
  // Progress of the count-up (0 to 1) over normalised time.
  Curve UpgradeIncreaseCurve;
  int32_t AdsMultiplier = 1;
  // The buttons wired to SelectRegularReward and SelectAdsReward (for the built-in player).
  Ref<RectTransform> RegularRewardButton;
  Ref<RectTransform> AdsRewardButton;

  // Optional: dots in the badge's colour, children of the same card as the badge and the buttons,
  // that fly from the badge into the two amounts while the count-up runs, so the player sees where
  // the bonus goes; each arrival bumps the amount it reached.
  std::vector<Ref<RectTransform>> FlowDots;
  float FlowDotFlight = 0.3f;
  // Optional: lays the card out with or without the badge's band (no empty band without a bonus).
  std::function<void(bool withBadge)> LayoutForBadge;
  // Called once the reward is settled (paid, and any advertisement over): the game reloads there.
  std::function<void()> RewardSettled;

  // `score` is the game's score, the basis of the reward (read only when showing).
  void Show(bool show, int32_t score = 0);
  void UpdateScoreTexts(int32_t score);
  // Which amount was paid: the plain one (also after a rewarded video closed early) or the
  // multiplied one.
  enum class RewardKind { None, Plain, Ads };

  // The plain reward: pays the raised score; every GameCountForAd-th time a video follows, and the
  // reload waits for its end.
  void SelectRegularReward();
  // The multiplied reward, after a rewarded advertisement. Without one ready nothing happens and
  // the screen stays.
  void SelectAdsReward();
  // Completion of the rewarded advertisement: watched to the end pays the multiplied reward, a
  // skipped or failed one the plain reward.
  void CallbackAdsReward(bool success);
  // The end of every advertisement started here: the reward is settled.
  void CallbackAdsRewardFinish();

  bool IsShown() const { return _show; }
  // One reward per screen: set once a reward was paid (later presses do nothing).
  bool RewardTaken() const { return _rewardTaken; }
  // The amount paid as money and XP, 0 until a reward was taken.
  int32_t PaidReward() const { return _paidReward; }
  RewardKind PaidKind() const { return _rewardKind; }
  // The levels the paid reward reached, in order, and what each one's key gave; empty until paid.
  const std::vector<GrantedKey>& PaidKeys() const { return _paidKeys; }
  int32_t Score() const { return _score; }
  int32_t FinalScore() const { return _finalScore; }
  int32_t UpgradePurcent() const { return _upgradePurcent; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Pay(int64_t amount);
  void EmitFlowDot(float now);

  bool _show = false;
  float _lastUpdateTime = 0;
  float _startIncreaseTime = 0;
  float _endIncreaseTime = 0;
  // Dots sent so far in this count-up.
  int _flowDotsSent = 0;
  int32_t _score = 0;
  int32_t _finalScore = 0;
  int32_t _upgradePurcent = 0;
  bool _rewardTaken = false;
  int32_t _paidReward = 0;
  RewardKind _rewardKind = RewardKind::None;
  std::vector<GrantedKey> _paidKeys;
};
