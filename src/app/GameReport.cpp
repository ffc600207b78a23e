#include "app/GameReport.h"

#include <fmt/format.h>

#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "progression/Progression.h"
#include "progression/Rewards.h"
#include "save/SaveManager.h"
#include "scoring/Scoring.h"
#include "services/AdsManager.h"

bool RewardSaved() { return SaveManager::Instance && SaveManager::Instance->LastSaveFailure().empty(); }

namespace {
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

}  // namespace

std::string GameLine(Engine& engine, int game, const Gameplay& gameplay, const Rewards& rewards, int64_t frames, bool saved,
                     int32_t spent) {
  const SaveManager* save = SaveManager::Instance.Get();
  int32_t xp = save ? save->XP() : 0;
  int32_t level = Progression::Instance ? Progression::Instance->GetLvl(xp) : 0;
  return fmt::format(
      "{{\"game\":{},\"map\":\"{}\",\"score\":{},\"reward\":{},\"money\":{},\"xp\":{},\"level\":{},"
      "\"vehicles_hit\":{},\"frames\":{},\"finish_bounce\":{},\"saved\":{},\"bonuses\":{},\"upgrades\":{},"
      "\"spent\":{},\"skin\":{},\"reward_kind\":\"{}\",\"forced_ad\":{},\"blast\":{}}}\n",
      game, engine.Scene(engine.ActiveScene()).Name, rewards.Score(), rewards.PaidReward(), save ? save->Money() : 0,
      xp, level, gameplay.HitVehicles().size(), frames, gameplay.BumpedOnFinish() ? "true" : "false",
      saved ? "true" : "false", BonusList(gameplay), UpgradeLevelsJson(), spent, save ? save->Skin() : 255,
      RewardKindName(rewards), ForcedAdDue() ? "true" : "false", gameplay.EffectTriggered() ? "true" : "false");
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

bool GameTracker::BeforeFrame() {
  Gameplay* current = Gameplay::Instance.Get();
  if (current == _seen.Get()) return false;
  _seen = current;
  _ended = false;
  _frames = 0;
  _money = SavedMoney();
  _spent = 0;
  return true;
}

bool GameTracker::AfterFrame() {
  ++_frames;
  int32_t money = SavedMoney();
  if (money < _money) _spent += _money - money;
  _money = money;
  Rewards* rewards = Rewards::Instance.Get();
  if (_ended || !_seen || !rewards || !rewards->RewardTaken()) return false;
  _ended = true;
  return true;
}

const Gameplay* GameTracker::Game() const { return _seen.Get(); }
