#include "app/GameReport.h"

#include <fmt/format.h>

#include <set>

#include "collection/MapsManager.h"
#include "collection/Shop.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "progression/Progression.h"
#include "progression/Rewards.h"
#include "save/SaveManager.h"
#include "scoring/Scoring.h"
#include "services/AdsManager.h"
#include "upgrades/Upgrades.h"

// An empty failure text means the latest save succeeded. Ask before another save is attempted, as
// that one would replace the answer; without a save manager the answer is false.
bool RewardSaved() { return SaveManager::Instance && SaveManager::Instance->LastSaveFailure().empty(); }

namespace {
// Count is listed without a name of its own so that the switch covers the whole enum; it ends up
// as "Unknown", like a value outside the enum.
const char* BonusName(BonusType type) {
  switch (type) {
    case BonusType::Size:
      return "Size";
    case BonusType::Speed:
      return "Speed";
    case BonusType::Magnet:
      return "Magnet";
    case BonusType::Spikes:
      return "Spikes";
    case BonusType::Multiply:
      return "Multiply";
    case BonusType::Count:
      break;
  }
  return "Unknown";
}

// The kinds taken this game, in order, as a JSON list.
std::string BonusList(const Gameplay& gameplay) {
  // The list starts as the bare bracket, so a size above 1 means an entry is already there and a
  // comma is due.
  std::string list = "[";
  for (BonusType type : gameplay.TakenBonuses()) {
    if (list.size() > 1) list += ",";
    list += std::string("\"") + BonusName(type) + "\"";
  }
  return list + "]";
}

// The saved upgrade levels as a JSON array: "[l0,l1,...]".
std::string UpgradeLevelsJson() {
  std::string levels = "[";
  const SaveManager* save = SaveManager::Instance.Get();
  // The test for save sits in the loop condition, so without a save manager the result is "[]".
  for (int i = 0; save && i < save->GetUpgradeCount(); ++i) {
    if (i > 0) levels += ',';
    levels += std::to_string(save->GetUpgradeLvl(i));
  }
  return levels + "]";
}

// "plain" or "ads": which reward was paid; a rewarded video closed early pays the plain one.
const char* RewardKindName(const Rewards& rewards) { return rewards.PaidKind() == Rewards::RewardKind::Ads ? "ads" : "plain"; }

// Whether this game's plain reward called for a forced video (shown or not).
bool ForcedAdDue() { return Kelo::AdsManager::Instance && Kelo::AdsManager::Instance->ForcedAdDue(); }

// The levels the reward reached and what each key gave (255: no map or skin), as a JSON list.
std::string KeysJson(const Rewards& rewards) {
  std::string list = "[";
  for (const GrantedKey& key : rewards.PaidKeys()) {
    if (list.size() > 1) list += ",";
    list += fmt::format("{{\"level\":{},\"value\":{},\"map\":{},\"skin\":{},\"money\":{}}}", key.Level, key.Value, key.Map,
                        key.Skin, key.Money);
  }
  return list + "]";
}

// What is owned of the collection and what is left to get: skins and maps owned and missing, and
// the money the missing skins and upgrade levels cost together.
std::string CollectionJson() {
  const SaveManager* save = SaveManager::Instance.Get();
  if (!save) return ",\"skins_owned\":0,\"skins_left\":0,\"maps_owned\":0,\"maps_left\":0,\"price_left\":0";
  int skinsLeft = 0;
  int64_t priceLeft = 0;
  // A skin the catalogue lists twice is still one skin to buy.
  std::set<uint8_t> missing;
  for (const ShopItem& item : Shop::Instance ? Shop::Instance->Items : std::vector<ShopItem>{}) {
    if (!item.IsSkin || save->HasSkin(item.Skin) || !missing.insert(item.Skin).second) continue;
    ++skinsLeft;
    priceLeft += item.Price;
  }
  if (const Upgrades* upgrades = Upgrades::Instance.Get()) {
    for (int i = 0; i < save->GetUpgradeCount(); ++i) {
      for (int32_t level = save->GetUpgradeLvl(i); level < upgrades->Settings._maxLevel; ++level) priceLeft += upgrades->PriceAtLevel(level);
    }
  }
  int mapsOwned = 0;
  int mapsLeft = 0;
  for (const MapsManager::MapDesc& map : MapsManager::Instance ? MapsManager::Instance->MapDescs : std::vector<MapsManager::MapDesc>{}) {
    ++(save->HasMap(map.SaveValue) ? mapsOwned : mapsLeft);
  }
  return fmt::format(",\"skins_owned\":{},\"skins_left\":{},\"maps_owned\":{},\"maps_left\":{},\"price_left\":{}", save->GetSkinCount(),
                     skinsLeft, mapsOwned, mapsLeft, priceLeft);
}

}  // namespace

std::string GameLine(Engine& engine, int game, const Gameplay& gameplay, const Rewards& rewards, int64_t frames, bool saved,
                     int32_t spent) {
  const SaveManager* save = SaveManager::Instance.Get();
  int32_t xp = save ? save->XP() : 0;
  int32_t level = Progression::Instance ? Progression::Instance->GetLvl(xp) : 0;
  return fmt::format(
      "{{\"game\":{},\"map\":\"{}\",\"score\":{},\"reward\":{},\"money\":{},\"xp\":{},\"level\":{},"
      "\"vehicles_hit\":{},\"frames\":{},\"finish_bounce\":{},\"saved\":{},\"bonuses\":{},\"upgrades\":{},"
      "\"spent\":{},\"skin\":{},\"reward_kind\":\"{}\",\"forced_ad\":{},\"blast\":{},\"keys\":{}{}}}\n",
      game, engine.Scene(engine.ActiveScene()).Name, rewards.Score(), rewards.PaidReward(), save ? save->Money() : 0,
      xp, level, gameplay.HitVehicles().size(), frames, gameplay.BumpedOnFinish() ? "true" : "false",
      saved ? "true" : "false", BonusList(gameplay), UpgradeLevelsJson(), spent, save ? save->Skin() : 255,
      RewardKindName(rewards), ForcedAdDue() ? "true" : "false", gameplay.EffectTriggered() ? "true" : "false",
      KeysJson(rewards), CollectionJson());
}


std::string FrameSummary(Engine& engine) {
  GameClock& time = engine.GetClock();
  return fmt::format("{{\"frames\":{},\"game_time\":{:.3f},\"physics_steps\":{},\"objects\":{}}}\n", time.FrameCount(),
                     time.GameTime(), time.PhysicsStepCount(), engine.ObjectCount());
}

int32_t CurrentScore() { return Scoring::Instance ? Scoring::Instance->GetScore() : 0; }

namespace {
int32_t SavedMoney() { return SaveManager::Instance ? SaveManager::Instance->Money() : 0; }
}  // namespace

// Notices a new game by a change of the Gameplay instance and resets the counters for it. While
// the instance stays the same nothing is touched.
bool GameTracker::BeforeFrame() {
  Gameplay* current = Gameplay::Instance.Get();
  if (current == _seen.Get()) return false;
  _seen = current;
  _ended = false;
  _frames = 0;
  // The balance at the start is the baseline, so changes made before this game are not counted as
  // its spending.
  _money = SavedMoney();
  _spent = 0;
  return true;
}

bool GameTracker::AfterFrame() {
  ++_frames;
  int32_t money = SavedMoney();
  // Only drops are added up. From 500 to 380 adds 120; a rise to 430 just moves the baseline; a
  // drop to 400 then adds 30, for 150 in all.
  if (money < _money) _spent += _money - money;
  _money = money;
  Rewards* rewards = Rewards::Instance.Get();
  // _ended makes the end of a game reported once, although RewardTaken may stay true. Frames and
  // spending are updated above this test, so they go on counting until the next game begins.
  if (_ended || !_seen || !rewards || !rewards->RewardTaken()) return false;
  _ended = true;
  return true;
}

const Gameplay* GameTracker::Game() const { return _seen.Get(); }
