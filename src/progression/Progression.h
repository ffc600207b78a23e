#pragma once
// Experience levels and level rewards of a map scene: the cumulative XP thresholds and the reward
// value of every level index, computed once when the component is created; and the level bar that
// shows them, replaying the experience gained in the previous game level by level.
// Level index 0 is a player with no XP; the number shown is the index + 1. The reward of index L is
// granted on reaching L, so index 0's is never granted.
//
// The end of the table: an XP at or past the last threshold gives level index MaxLvl, which has no
// reward. Crossing the last threshold grants nothing (no callback) and the bar stays full on the
// last level (its number is the last one shown).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/Economy.h"
#include "economy/LevelCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/curve/Curve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/tween/Ease.h"

struct Sprite;
class ProgressionKey;
class RectTransform;
class UiImage;

class Progression : public Component<Progression> {
 public:
  struct RewardDesc {
    // Lower values are tried first when several descriptions match a level; ties keep list order.
    int32_t Priority = 0;
    // The level index it applies to, or the period of the pattern.
    int32_t Position = 0;
    // Applies to every level index divisible by Position (0 included) instead of Position alone.
    bool IsPattern = false;
    int32_t Value = 0;
    // Look of the level key for this value: a picture or, without one, a text.
    std::shared_ptr<const Sprite> UISprite;
    std::string UIString;
    Color UIColor = Color::White();
  };

  // Called with the key of a level the bar reaches: its reward value and what it gave when the
  // reward was paid.
  using OnTriggerProgressionKey = std::function<void(const GrantedKey& key)>;

  static Ref<Progression> Instance;

  int32_t MaxLvl = 0;
  int32_t XpPerLvlMinValue = 0;
  int32_t XpPerLvlMaxValue = 0;
  // Shapes the XP per level; sampled at level index / MaxLvl (never at 1).
  Curve XpPerLvlCurve;
  std::vector<RewardDesc> RewardDescs;
  // Reward value stored for a level without a reward.
  int32_t InvalidValue = 0;
  bool DebugValues = false;
  bool DebugLvls = false;

  // The level table's maths live in the economy, which grants the keys; these read it.
  int32_t GetLvl(int32_t xp) const { return _levels.GetLvl(xp); }
  float GetLvlRatio(int32_t xp) const { return _levels.GetLvlRatio(xp); }
  int32_t GetReward(int32_t lvl) const { return _levels.GetReward(lvl); }
  // The first description with that value, in list order (not priority order).
  const RewardDesc* GetRewardDesc(int32_t value) const;

  const std::vector<int32_t>& Thresholds() const { return _levels.Thresholds(); }
  const std::vector<int32_t>& Rewards() const { return _levels.Rewards(); }
  const LevelCurve& Levels() const { return _levels; }
  // The settings above as the economy's level table takes them.
  LevelSettings ToLevelSettings() const;

  // --- Level bar (scene settings) ---
  Ref<RectTransform> ProgressionParent;
  Ref<UiImage> ImageProgress;
  Ease ImageProgressFillTweenType = Ease::Linear;
  // Seconds the fill takes for a whole level.
  float ImageProgressPerLvlDuration = 0;
  // The shortest fill of a gain that stays within a level: with long levels a game's gain is a small
  // part of the bar, and a fill timed by that part alone would be over before the scene's curtain
  // has lifted.
  float ImageProgressMinDuration = 0;
  Ease TextCurrentLvlUpdateType = Ease::Linear;
  float TextCurrentLvlUpdateDuration = 0;
  float TextCurrentLvlUpdateAmplitude = 1;
  // Its local x is the bar width.
  Ref<Transform> RightPad;
  // The current level's key, and the template of every next-level key.
  Ref<ProgressionKey> ProgressionKeyPlayer;
  // Holds the next-level keys and nothing else; the nearest key is its last child.
  Ref<Transform> ProgressionKeyParent;
  int32_t NextProgressionKeyCount = 0;
  // Fractions of the bar width: the nearest key (where the fill ends at ratio 1) and the spacing.
  float NextProgressionKeyX0 = 0;
  float NextProgressionKeyDx = 0;
  Ease NextProgressionKeySlideType = Ease::Linear;
  float NextProgressionKeySlideDuration = 0;
  float NextProgressionKeySlideOffset = 0;
  Ease TriggeredProgressionKeyType = Ease::Linear;
  float TriggeredProgressionKeyDuration = 0;
  float TriggeredProgressionKeyAmplitude = 1;

  // Shows `xp` at rest: level number, fill and the next-level keys.
  void InitUI(int32_t xp);
  // Fills the bar from fromXp to toXp one level at a time, calling the UI callback at each level
  // with its key among `keys` (the keys the reward granted), or with a key that gave nothing.
  void Animate(int32_t fromXp, int32_t toXp, std::vector<GrantedKey> keys = {});
  // Slides the bar away and deactivates it; a running animation goes on unseen.
  void Hide();
  void SetOnTriggerProgressionKeyUICallback(OnTriggerProgressionKey callback) {
    _onTriggerProgressionKeyUICallback = std::move(callback);
  }

  // A fill tween of the bar is running (the gain of the last game is being replayed).
  bool IsAnimating() const { return _animating; }
  bool IsShown() const { return _show; }
  // The fill ratio last written to the bar, before mapping onto the bar (0 ... 1).
  float DisplayedRatio() const { return _displayedRatio; }

  void Awake() override;
  void Start() override;

 private:
  void PrintRewards() const;
  void PrintLvls() const;

  // The fill shown for an XP: the level's ratio, or full past the last threshold.
  float BarRatio(int32_t xp) const;
  void InstantiateProgressionKey(int32_t keyLvl, int32_t slot);
  SceneObject* TriggerProgressionKey();
  bool IsTriggered(const SceneObject& key) const;
  void OnLevelFilled(int32_t level, int32_t toXp);
  void SlideNewKey(int32_t newLvl, SceneObject* reachedKey);
  void UpdateProgressBarFill(float r);
  void UpdateTextCurrentLvl(int32_t newLvl, bool animate);
  float SlotX(float slot) const;
  float SlotAlpha(int32_t slot) const;

  // The key the bar shows on reaching `level`.
  GrantedKey KeyOf(int32_t level) const;
  void AnimateLevels(int32_t fromXp, int32_t toXp);

  LevelCurve _levels;
  // The keys of the gain being replayed.
  std::vector<GrantedKey> _keys;

  float _width = 0;
  float _progressionX0 = 0;
  bool _show = false;
  bool _animating = false;
  float _displayedRatio = 0;
  Vector3 _textLvlScale = Vector3::One();
  // Keys bursting away after their level was reached; they stay children until destroyed.
  std::vector<Ref<SceneObject>> _triggeredKeys;
  OnTriggerProgressionKey _onTriggerProgressionKeyUICallback;
};
