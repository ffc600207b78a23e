/*
 * Builds the level curve, shares it with the economy, and runs the level bar. Start draws the bar
 * at the saved XP, or at the old XP of a hand-over, which it then replays. The replay goes one
 * level at a time: AnimateLevels fills the bar to its end, OnLevelFilled announces the level and
 * moves the keys, then calls AnimateLevels again from that threshold until the target level is
 * reached. The key row relies on child order, farthest key first, and on _triggeredKeys to tell
 * bursting keys from waiting ones.
 */
#include "progression/Progression.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"
#include "progression/LevelUpBanner.h"
#include "progression/MainManager.h"
#include "progression/ProgressionKey.h"
#include "save/SaveManager.h"

Ref<Progression> Progression::Instance;

void Progression::Awake() {
  Instance = this;
  _levels = LevelCurve(ToLevelSettings());
  // The economy grants the keys of this table when a reward is paid.
  if (Economy::Instance) Economy::Instance->SetLevels([self = Ref<Progression>(this)]() { return self ? &self->_levels : nullptr; });
  if (DebugValues) PrintRewards();
  if (DebugLvls) PrintLvls();
}

LevelSettings Progression::ToLevelSettings() const {
  // The fields are filled by position, so this list must keep the member order of LevelSettings.
  LevelSettings settings{MaxLvl, XpPerLvlMinValue, XpPerLvlMaxValue, XpPerLvlCurve, {}, InvalidValue};
  for (const RewardDesc& desc : RewardDescs) settings.Rewards.push_back({desc.Priority, desc.Position, desc.IsPattern, desc.Value});
  return settings;
}

// The first description with the value wins when several share it. The pointer leads into
// RewardDescs, and nullptr means that the value has no description.
const Progression::RewardDesc* Progression::GetRewardDesc(int32_t value) const {
  for (const RewardDesc& desc : RewardDescs) {
    if (desc.Value == value) return &desc;
  }
  return nullptr;
}

void Progression::PrintRewards() const {
  for (int32_t level = 0; level < MaxLvl; ++level) {
    int32_t value = GetReward(level);
    if (value != InvalidValue) Log::Info("lvl={0} value={1}", level, value);
  }
}

void Progression::PrintLvls() const {
  for (int32_t level = 0; level < MaxLvl; ++level) {
    int32_t total = Thresholds()[static_cast<size_t>(level)];
    // Thresholds are running totals, so a level's own cost is the difference to the one before:
    // with totals 100 and 250, level 1 logs xp=150 and totalXp=250.
    int32_t previous = level == 0 ? 0 : Thresholds()[static_cast<size_t>(level - 1)];
    Log::Info("lvl={0} xp={1} totalXp={2}", level, total - previous, total);
  }
}

// ---------------------------------------------------------------------------------------------
// Level bar

void Progression::Start() {
  _show = true;
  _animating = false;
  _displayedRatio = 0;
  // The local x of RightPad serves as the bar's width, and the other bar positions are fractions
  // of it. A player key at x 40 on a width of 400 gives _progressionX0 = 0.1; a zero width skips
  // the division.
  _width = RightPad ? RightPad->LocalPosition().x : 0;
  _progressionX0 = ProgressionKeyPlayer && _width != 0 ? ProgressionKeyPlayer->GetTransform().LocalPosition().x / _width : 0;
  if (ProgressionKeyPlayer && ProgressionKeyPlayer->TextLvl) {
    // The rest scale is taken before the first bump; later bumps and copied keys are reset to it.
    _textLvlScale = ProgressionKeyPlayer->TextLvl->GetTransform().LocalScale();
  }

  int32_t oldXp = -1;
  int32_t newXp = -1;
  std::vector<GrantedKey> keys;
  if (MainManager::Instance) MainManager::Instance->ConsumeXPOldNew(oldXp, newXp, keys);
  if (oldXp == -1 || newXp == -1) {
    InitUI(SaveManager::Instance ? SaveManager::Instance->XP() : 0);
  } else {
    InitUI(oldXp);
    Animate(oldXp, newXp, std::move(keys));
  }
}

float Progression::BarRatio(int32_t xp) const { return GetLvl(xp) >= MaxLvl ? 1.0f : GetLvlRatio(xp); }

void Progression::InitUI(int32_t xp) {
  int32_t level = GetLvl(xp);
  UpdateTextCurrentLvl(level, false);
  UpdateProgressBarFill(BarRatio(xp));
  // Slot 0 is the nearest key: at level 3 with three slots, the keys are for levels 4, 5 and 6.
  // Going from near to far matters, as each new key is put in front of the earlier ones in child
  // order.
  for (int32_t slot = 0; slot < NextProgressionKeyCount; ++slot) InstantiateProgressionKey(level + slot + 1, slot);
}

void Progression::UpdateProgressBarFill(float r) {
  _displayedRatio = Mathf::Clamp01(r);
  // The fill runs from the player's key to the first slot, not over the whole image: with 0.1 and
  // 0.5 as those ends, a ratio of 0.5 fills 0.1 + 0.4 * 0.5 = 0.3.
  if (ImageProgress) ImageProgress->SetFillAmount(_progressionX0 + (NextProgressionKeyX0 - _progressionX0) * _displayedRatio);
}

void Progression::UpdateTextCurrentLvl(int32_t newLvl, bool animate) {
  if (!ProgressionKeyPlayer || !ProgressionKeyPlayer->TextLvl) return;
  // Past the last threshold the last level stays shown, its bar full.
  int32_t shown = MaxLvl > 0 ? std::min(newLvl, MaxLvl - 1) : newLvl;
  Text& text = *ProgressionKeyPlayer->TextLvl;
  text.SetText(std::to_string(shown + 1));
  if (!animate) return;
  // A bump still running is cut short, so bumps never drift from the rest scale.
  Transform& rect = text.GetTransform();
  Tween::Cancel(rect);
  rect.SetLocalScale(_textLvlScale);
  float a = TextCurrentLvlUpdateAmplitude;
  Tween::Scale(rect, {a, a, a}, TextCurrentLvlUpdateDuration).SetEase(TextCurrentLvlUpdateType).SetPingPong(1);
}

// With a first slot at 0.5, a step of 0.2 and a width of 400, slot 2 lies at (0.5 + 0.4) * 400 =
// 360.
float Progression::SlotX(float slot) const { return (NextProgressionKeyX0 + slot * NextProgressionKeyDx) * _width; }

float Progression::SlotAlpha(int32_t slot) const {
  if (NextProgressionKeyCount <= 0) return 1;
  // Four keys get 1, 0.75, 0.5 and 0.25. Slot 4, where SlideNewKey adds its key, gets 0, so that
  // key starts out invisible.
  float alpha = 1.0f - static_cast<float>(slot) / static_cast<float>(NextProgressionKeyCount);
  return alpha > 0.95f ? 1.0f : alpha;
}

void Progression::InstantiateProgressionKey(int32_t keyLvl, int32_t slot) {
  // Levels beyond the table get no key, so the row grows shorter near the last level.
  if (keyLvl >= MaxLvl || keyLvl < 0 || !ProgressionKeyPlayer || !ProgressionKeyParent) return;
  const RewardDesc* desc = GetRewardDesc(GetReward(keyLvl));
  SceneObject& player = ProgressionKeyPlayer->GetSceneObject();
  SceneObject* copy = GetEngine().Instantiate(player, ProgressionKeyParent.Get());
  Transform& transform = copy->GetTransform();
  Vector3 position = player.GetTransform().LocalPosition();
  position.x = SlotX(static_cast<float>(slot));
  transform.SetLocalPosition(position);
  // The newest key is the farthest, so it becomes the first child. TriggerProgressionKey and
  // SlideNewKey read distance from this order, and nearer keys draw over farther ones.
  transform.SetSiblingIndex(0);

  ProgressionKey* key = copy->GetComponent<ProgressionKey>();
  if (!key) return;
  if (key->TextLvl) {
    // The copy comes from the player's key, whose number may be in the middle of a bump; its own
    // number has to start at the rest scale.
    Tween::Cancel(key->TextLvl->GetTransform());
    key->TextLvl->GetTransform().SetLocalScale(_textLvlScale);
  }
  // A value without description shows only its level number.
  if (desc) {
    key->SetKey(keyLvl, desc->UIColor, desc->UISprite, desc->UIString);
  } else {
    key->SetKey(keyLvl, Color::White(), nullptr, "");
  }
  if (key->CanvasGroupKey) key->CanvasGroupKey->SetAlpha(SlotAlpha(slot));
}

bool Progression::IsTriggered(const SceneObject& key) const {
  return std::any_of(_triggeredKeys.begin(), _triggeredKeys.end(), [&key](const Ref<SceneObject>& k) { return k.Get() == &key; });
}

SceneObject* Progression::TriggerProgressionKey() {
  if (!ProgressionKeyParent) return nullptr;
  // The nearest key is the last child; a key still bursting from an earlier level is passed over.
  SceneObject* reached = nullptr;
  const std::vector<Transform*>& children = ProgressionKeyParent->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!IsTriggered((*it)->GetSceneObject())) {
      reached = &(*it)->GetSceneObject();
      break;
    }
  }
  if (!reached) return nullptr;
  // Drops the entries of keys already destroyed, so the list does not grow with each level.
  std::erase_if(_triggeredKeys, [](const Ref<SceneObject>& k) { return !k; });
  _triggeredKeys.emplace_back(reached);

  float a = TriggeredProgressionKeyAmplitude;
  Tween::Cancel(*reached);
  Tween::Scale(reached->GetTransform(), {a, a, 1}, TriggeredProgressionKeyDuration).SetEase(TriggeredProgressionKeyType);
  ProgressionKey* key = reached->GetComponent<ProgressionKey>();
  // The burst is the key's disc alone: the next key slides in through it, and a number and a reward
  // mark growing there would run over the ones sliding past (the player's key shows the level now).
  if (key) {
    for (Graphic* mark : {static_cast<Graphic*>(key->TextLvl.Get()), static_cast<Graphic*>(key->TextKey.Get()),
                          static_cast<Graphic*>(key->ImageKey.Get())}) {
      if (mark) mark->GetSceneObject().SetActive(false);
    }
  }
  Engine& engine = GetEngine();
  // Holds the key by Ref and checks it, since the key may be gone before its burst ends.
  auto destroy = [&engine, target = Ref<SceneObject>(reached)] {
    if (target) engine.Destroy(target.Get());
  };
  if (key && key->CanvasGroupKey) {
    Tween::Fade(*key->CanvasGroupKey, 0, TriggeredProgressionKeyDuration).SetEase(TriggeredProgressionKeyType).OnComplete(destroy);
  } else {
    // With no canvas group to fade, an empty tween of the same length serves as the timer for the
    // removal.
    Tween::Value(*reached, 0, 1, TriggeredProgressionKeyDuration, [](float) {}).OnComplete(destroy);
  }
  return reached;
}

void Progression::SlideNewKey(int32_t newLvl, SceneObject* reachedKey) {
  (void)reachedKey;  // it is among the triggered keys, which keep bursting where they are
  int32_t n = NextProgressionKeyCount;
  // The new key enters one slot beyond the row and slides in with the others. When the table has
  // no such level, the remaining keys still move up.
  InstantiateProgressionKey(newLvl + n, n);
  if (!ProgressionKeyParent) return;
  std::vector<Transform*> moving;
  for (Transform* child : ProgressionKeyParent->Children()) {
    if (!IsTriggered(child->GetSceneObject())) moving.push_back(child);
  }
  // Children run from the farthest key to the nearest: child i ends in slot (count - 1 - i).
  int32_t count = static_cast<int32_t>(moving.size());
  for (int32_t i = 0; i < count; ++i) {
    Transform& child = *moving[static_cast<size_t>(i)];
    // With three keys, child 0 goes to slot 2 and child 2 to slot 0. The delay below grows with
    // the slot, so the nearest key sets off first.
    int32_t slot = count - 1 - i;
    Tween::Cancel(child.GetSceneObject());
    Vector3 target = child.LocalPosition();
    target.x = SlotX(static_cast<float>(slot));
    Tween::MoveLocal(child, target, NextProgressionKeySlideDuration)
        .SetEase(NextProgressionKeySlideType)
        .SetDelay(NextProgressionKeySlideOffset * static_cast<float>(slot));
    ProgressionKey* key = child.GetSceneObject().GetComponent<ProgressionKey>();
    if (key && key->CanvasGroupKey) {
      // Each key starts at the alpha of the slot one further out: with n = 4, the key bound for
      // slot 3 goes from 0 to 0.25, and the one for slot 0 from 0.75 to 1.
      float from = n > 0 ? std::max(0.0f, 1.0f - static_cast<float>(slot + 1) / static_cast<float>(n)) : 1.0f;
      key->CanvasGroupKey->SetAlpha(from);
      Tween::Fade(*key->CanvasGroupKey, SlotAlpha(slot), NextProgressionKeySlideDuration);
    }
  }
}

void Progression::Animate(int32_t fromXp, int32_t toXp, std::vector<GrantedKey> keys) {
  _keys = std::move(keys);
  AnimateLevels(fromXp, toXp);
}

// Prefers the key handed over with the gain, which carries what was really given. The fallback
// knows only the level and its table value, leaving the other fields at their defaults.
GrantedKey Progression::KeyOf(int32_t level) const {
  for (const GrantedKey& key : _keys) {
    if (key.Level == level) return key;
  }
  return {level, GetReward(level)};
}

void Progression::AnimateLevels(int32_t fromXp, int32_t toXp) {
  int32_t p = GetLvl(fromXp);
  int32_t q = GetLvl(toXp);
  float r0 = BarRatio(fromXp);
  _animating = true;
  // The target lies in the same level or a lower one, so this is the last stretch. With 2 s per
  // level, going from 0.2 to 0.5 takes 0.6 s, or the minimum duration if that is longer; the
  // minimum does not apply to a falling bar.
  if (q <= p) {
    float r1 = BarRatio(toXp);
    float duration = std::max(std::fabs(r1 - r0) * ImageProgressPerLvlDuration, r1 > r0 ? ImageProgressMinDuration : 0.0f);
    Tween::Value(*this, r0, r1, duration, [this](float v) { UpdateProgressBarFill(v); })
        .SetEase(ImageProgressFillTweenType)
        .OnComplete([this] { _animating = false; });
    return;
  }
  // Only the rest of this level is filled, at the same pace: from 0.75 with 2 s per level it takes
  // 0.5 s.
  Tween::Value(*this, r0, 1, (1 - r0) * ImageProgressPerLvlDuration,
               [this](float v) {
                 if (_show) UpdateProgressBarFill(v);
               })
      .SetEase(ImageProgressFillTweenType)
      .OnComplete([this, p, toXp] { OnLevelFilled(p, toXp); });
}

void Progression::OnLevelFilled(int32_t level, int32_t toXp) {
  int32_t reached = level + 1;
  // Past the last threshold nothing is granted or shown: the bar stays full.
  if (reached >= MaxLvl) {
    _animating = false;
    return;
  }
  // The callback runs even after Hide; only the visible part below depends on _show.
  if (_onTriggerProgressionKeyUICallback) _onTriggerProgressionKeyUICallback(KeyOf(reached));
  if (_show) {
    if (LevelUpBanner::Instance) LevelUpBanner::Instance->Show(KeyOf(reached));
    UpdateTextCurrentLvl(reached, true);
    // Must come before SlideNewKey: it marks the reached key as triggered, which keeps that key
    // out of the slide.
    SceneObject* key = TriggerProgressionKey();
    SlideNewKey(reached, key);
  }
  // The total that ends this level is where the next begins. With totals 100 and 250, a gain from
  // 50 to 300 restarts at 100, then at 250, and ends in level 2. This relies on GetLvl counting a
  // threshold as the next level.
  AnimateLevels(Thresholds()[static_cast<size_t>(level)], toXp);
}

void Progression::Hide() {
  // Cleared first, so a replay under way goes on through its levels without banner, bumps or new
  // keys.
  _show = false;
  if (!ProgressionParent) return;
  RectTransform& parent = *ProgressionParent;
  Tween::AnchoredMove(parent, Vector3::Zero(), 0.1f).OnComplete([&parent] { parent.GetSceneObject().SetActive(false); });
}
