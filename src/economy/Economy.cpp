/*
 * Each operation that changes the record follows one path: look up the save record, refuse when
 * there is none, check the terms, change the record in memory and write it once through Commit. A
 * reward compares the level before and after the gain, and each level key crossed hands out a map,
 * a skin or money through the same helpers the unlock methods use. Those helpers and GrantKey use
 * the record unchecked and never save, so their callers must do both.
 */
#include "economy/Economy.h"

#include <algorithm>

#include "common/Saturating.h"
#include "platform/random/Random.h"
#include "save/SaveManager.h"

Ref<Economy> Economy::Instance;

void Economy::Awake() { Instance = this; }

SaveManager* Economy::Record() const { return SaveManager::Instance.Get(); }

// False both without a record and when the save fails; callers cannot tell the two apart.
bool Economy::Commit() { return Record() && Record()->Save(); }

const LevelCurve& Economy::Levels() const {
  // Static because a reference to it is returned. It stands in for a missing source and for a
  // source that returns null: its MaxLvl is 0, so no XP crosses a key.
  static const LevelCurve kNoLevels;
  const LevelCurve* levels = _levels ? _levels() : nullptr;
  return levels ? *levels : kNoLevels;
}

RewardPayment Economy::PayReward(int64_t amount) {
  RewardPayment payment;
  SaveManager* save = Record();
  if (!save) return payment;
  // Both XP readings come from the record, so NewXp is what was really stored after the clamp at
  // the limit. The XP must be set before the keys are granted, because a money key computes its
  // amount from it.
  payment.OldXp = save->XP();
  save->SetMoney(SaturatingAdd(save->Money(), amount));
  save->SetXP(SaturatingAdd(save->XP(), amount));
  payment.NewXp = save->XP();
  const LevelCurve& levels = Levels();
  for (int32_t level : levels.LevelsReached(payment.OldXp, payment.NewXp)) payment.Keys.push_back(GrantKey(level, levels.GetReward(level)));
  payment.Saved = Commit();
  return payment;
}

// Needs a record. Listeners run before PayReward saves, so they see the change in memory only.
GrantedKey Economy::GrantKey(int32_t level, int32_t value) {
  GrantedKey key{level, value};
  SaveManager& save = *Record();
  switch (value) {
    case LevelKeyValue::Map:
      key.Map = GiveNextMap();
      break;
    case LevelKeyValue::Skin:
      key.Skin = GiveRandomSkin();
      // The product is formed in 64 bits, and adding it to 0 clamps it to 32. With MoneyPerLevel
      // at 1000, a gain from level 1 to 3 that crosses two money keys pays 3000 for each.
      break;
    case LevelKeyValue::Money:
      // The level after the whole gain: the XP is already paid when the keys are granted.
      key.Money = SaturatingAdd(0, static_cast<int64_t>(Levels().GetLvl(save.XP())) * MoneyPerLevel);
      save.SetMoney(SaturatingAdd(save.Money(), key.Money));
      break;
    default:
      // The look of a level without a reward.
      break;
  }
  // Copied first: a listener may subscribe or unsubscribe.
  auto listeners = _listeners;
  // A listener removed during this loop is still called for this key; one added is first called
  // for the next.
  for (const auto& [token, listener] : listeners) {
    if (listener) listener(key);
  }
  return key;
}

uint8_t Economy::GiveRandomSkin() {
  SaveManager& save = *Record();
  std::vector<uint8_t> missing;
  for (uint8_t skin : Read(_skinCatalogue)) {
    if (!save.HasSkin(skin)) missing.push_back(skin);
  }
  // Leaves before the draw, since an empty list has no valid index.
  if (missing.empty()) return kNoItem;
  uint8_t skin = missing[static_cast<size_t>(Random::Range(0, static_cast<int>(missing.size())))];
  save.AddSkin(skin);
  save.SetSkin(skin);
  return skin;
}

// Mirrors GiveNextMap without changing anything. With map keys ahead at level indexes 4 and 7,
// keys holds 5 and 8; the second locked map in the order has one ahead of it and gets 8.
int32_t Economy::LevelOpeningMap(uint8_t map) const {
  SaveManager* save = Record();
  if (!save || save->HasMap(map)) return 0;
  const LevelCurve& levels = Levels();
  int32_t level = levels.GetLvl(save->XP());
  std::vector<int32_t> keys;
  // Starts past the current level, whose key is already granted. The size test matters because
  // Rewards has no entry at index MaxLvl and GetReward would throw there.
  for (int32_t l = level + 1; l <= levels.MaxLvl() && l < static_cast<int32_t>(levels.Rewards().size()); ++l) {
    if (levels.GetReward(l) == LevelKeyValue::Map) keys.push_back(l + 1);
  }
  size_t ahead = 0;
  for (uint8_t candidate : Read(_mapOrder)) {
    if (save->HasMap(candidate)) continue;
    if (candidate == map) return ahead < keys.size() ? keys[ahead] : 0;
    ++ahead;
  }
  return 0;
}

uint8_t Economy::GiveNextMap() {
  SaveManager& save = *Record();
  for (uint8_t map : Read(_mapOrder)) {
    if (save.HasMap(map)) continue;
    save.UnlockMap(map);
    return map;
  }
  return kNoItem;
}

// The level cap is tested before the price, so a finished upgrade reports AtTopLevel even to a
// player who could not pay.
Purchase Economy::BuyUpgrade(Upgrade upgrade, int32_t price, int32_t maxLevel) {
  SaveManager* save = Record();
  if (!save) return {};
  int index = UpgradeIndex(upgrade);
  if (save->GetUpgradeLvl(index) >= maxLevel) return {PurchaseOutcome::AtTopLevel};
  if (save->Money() < price) return {PurchaseOutcome::TooExpensive};
  save->SetMoney(save->Money() - price);
  save->AddUpgradeLvl(index, 1);
  // Landed speaks of the record in memory: a failed save shows only in Saved, and the purchase is
  // not rolled back.
  return {PurchaseOutcome::Landed, Commit()};
}

Purchase Economy::BuySkin(uint8_t skin, int32_t price) {
  SaveManager* save = Record();
  std::vector<uint8_t> catalogue = Read(_skinCatalogue);
  if (!save || std::find(catalogue.begin(), catalogue.end(), skin) == catalogue.end()) return {};
  if (save->HasSkin(skin)) return {PurchaseOutcome::AlreadyOwned};
  if (save->Money() < price) return {PurchaseOutcome::TooExpensive};
  save->AddSkin(skin);
  save->SetSkin(skin);
  save->SetMoney(save->Money() - price);
  return {PurchaseOutcome::Landed, Commit()};
}

bool Economy::WearSkin(uint8_t skin) {
  SaveManager* save = Record();
  if (!save || (skin != kNoItem && !save->HasSkin(skin))) return false;
  save->SetSkin(skin);
  return Commit();
}

uint8_t Economy::UnlockRandomSkin() {
  if (!Record()) return kNoItem;
  uint8_t skin = GiveRandomSkin();
  // Saves only when something was given; the skin is returned even if that save fails.
  if (skin != kNoItem) Commit();
  return skin;
}

uint8_t Economy::UnlockNextMap() {
  if (!Record()) return kNoItem;
  uint8_t map = GiveNextMap();
  if (map != kNoItem) Commit();
  return map;
}

bool Economy::SelectMap(uint8_t map) {
  SaveManager* save = Record();
  if (!save || !save->HasMap(map)) return false;
  save->SetMap(map);
  return Commit();
}

bool Economy::PayForcedAdGift(int32_t money) { return AddMoney(money); }

bool Economy::AddCheatMoney(int32_t money) { return AddMoney(money); }

bool Economy::AddMoney(int32_t money) {
  SaveManager* save = Record();
  if (!save) return false;
  save->SetMoney(SaturatingAdd(save->Money(), money));
  return Commit();
}

bool Economy::SaveVibration(bool on) {
  SaveManager* save = Record();
  if (!save) return false;
  save->SetVibration(on);
  return Commit();
}

bool Economy::SaveSignInTried() {
  SaveManager* save = Record();
  if (!save) return false;
  save->SetTriedSignIn(true);
  return Commit();
}

bool Economy::SaveSignedIn(bool signedIn) {
  SaveManager* save = Record();
  if (!save) return false;
  save->SetSignedIn(signedIn);
  return Commit();
}

int Economy::SubscribeKeyGranted(KeyGrantedListener listener) {
  // Tokens count up from 1 and are not handed out again after Unsubscribe.
  _listeners.emplace_back(++_nextToken, std::move(listener));
  return _nextToken;
}

void Economy::Unsubscribe(int token) {
  std::erase_if(_listeners, [token](const auto& entry) { return entry.first == token; });
}
