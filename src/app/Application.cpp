#include "app/Application.h"

#include <cstdio>
#include <string>

#include "app/AutoPlayer.h"
#include "app/DesktopServices.h"
#include "app/GameAudio.h"
#include "app/WindowRun.h"
#include "content/GameScenes.h"
#include "datafiles/DataFiles.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/time/Clock.h"
#include "progression/Progression.h"
#include "progression/Rewards.h"
#include "save/SaveManager.h"
#include "services/AdsManager.h"

namespace {
constexpr double kHeadlessFrameStep = 1.0 / 60.0;
constexpr int64_t kDefaultHeadlessFrames = 600;

// Claims the data directory for this process before anything in it is opened: two processes on
// one directory would each overwrite the other's progress. False (with one line on stderr) when it
// is in use or cannot be locked.
bool ClaimDataDirectory() {
  const std::string& directory = Device::PersistentDataPath();
  Device::LockResult lock = Device::LockPersistentDataPath();
  if (lock.Status == Device::LockStatus::InUse) {
    std::fprintf(stderr, "rollcrash: another Rollcrash is using %s\n", directory.c_str());
    return false;
  }
  if (lock.Status == Device::LockStatus::Failed) {
    std::fprintf(stderr, "rollcrash: cannot use the data directory %s: %s\n", directory.c_str(), lock.Error.c_str());
    return false;
  }
  return true;
}

bool SetUpDevice(const AppOptions& options) {
  if (!options.DataDir.empty()) Device::SetPersistentDataPath(options.DataDir);
  if (!ClaimDataDirectory()) return false;
  Log::SetFile(Device::PersistentDataPath() + "/rollcrash.log");
  // With the lock held no other process is writing here, so every temporary file is stale.
  Files::RemoveStaleTemporaries(Device::PersistentDataPath());
  Random::InitState(options.Seed);
  DataFiles::SetOverrideDirectory(options.AssetsDir);
  // The texts follow the system's language; --lang stands in for it.
  if (!options.Lang.empty()) Device::SetSystemLanguage(options.Lang);
  return true;
}

// Real seconds one game may take before the run gives up on it.
constexpr int64_t kMaxGameFrames = 120 * 60;

// Whether the reward just paid reached the save file: its save is the record's most recent one.
bool RewardSaved() { return SaveManager::Instance && SaveManager::Instance->LastSaveFailure().empty(); }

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

// One JSON line per game, written when its reward has been paid and its save attempted. `spent`:
// the money the player spent on upgrades and skins before the launch; `skin`: the one worn (255:
// none).
void PrintGameLine(Engine& engine, int game, const Gameplay& gameplay, const Rewards& rewards, int64_t frames, bool saved,
                   int32_t spent) {
  const SaveManager* save = SaveManager::Instance.Get();
  int32_t xp = save ? save->XP() : 0;
  int32_t level = Progression::Instance ? Progression::Instance->GetLvl(xp) : 0;
  std::printf(
      "{\"game\":%d,\"map\":\"%s\",\"score\":%d,\"reward\":%d,\"money\":%d,\"xp\":%d,\"level\":%d,"
      "\"vehicles_hit\":%zu,\"frames\":%lld,\"finish_bounce\":%s,\"saved\":%s,\"bonuses\":%s,\"upgrades\":%s,"
      "\"spent\":%d,\"skin\":%d,\"reward_kind\":\"%s\",\"forced_ad\":%s}\n",
      game, engine.Scene(engine.ActiveScene()).Name.c_str(), rewards.Score(), rewards.PaidReward(), save ? save->Money() : 0,
      xp, level, gameplay.HitVehicles().size(), static_cast<long long>(frames), gameplay.BumpedOnFinish() ? "true" : "false",
      saved ? "true" : "false", BonusList(gameplay).c_str(), UpgradeLevelsJson().c_str(), spent, save ? save->Skin() : 255,
      RewardKindName(rewards), ForcedAdDue() ? "true" : "false");
  std::fflush(stdout);
}

// The one line that ends a run whose progress did not reach the save file.
void ReportUnsavedGames(int unsaved, int games) {
  std::string reason = SaveManager::Instance ? SaveManager::Instance->LastSaveFailure() : "no save manager";
  if (reason.empty()) reason = "a save failed during the run";
  std::fprintf(stderr, "rollcrash: progress of %d of %d games could not be saved to %s: %s\n", unsaved, games,
               SaveManager::Path().c_str(), reason.c_str());
}

// The built-in player plays `games` games. Each ends when the player has taken a reward on the
// reward screen (the multiplied one every third game), which saves it and reloads the scene for
// the next game. Exit 1 when a game's
// reward could not be saved.
int RunAutoplay(Engine& engine, ManualClock& clock, int games) {
  int unsaved = 0;
  AutoPlayer player(engine);
  // A handle, not a pointer: the next scene's controller may reuse the old one's memory.
  Ref<Gameplay> seen;
  bool printed = false;
  int64_t frames = 0;
  for (int game = 1; game <= games;) {
    Gameplay* current = Gameplay::Instance.Get();
    if (current != seen.Get()) {
      seen = current;
      player.Reset();
      printed = false;
      frames = 0;
    }
    player.BeforeFrame();
    clock.Advance(kHeadlessFrameStep);
    engine.RunFrame();
    ++frames;
    Rewards* rewards = Rewards::Instance.Get();
    if (!printed && seen && rewards && rewards->RewardTaken()) {
      bool saved = RewardSaved();
      if (!saved) ++unsaved;
      PrintGameLine(engine, game, *seen, *rewards, frames, saved, player.SpentThisGame());
      printed = true;
      ++game;
    }
    if (frames > kMaxGameFrames) {
      std::fprintf(stderr, "rollcrash: game %d did not end within %lld frames\n", game,
                   static_cast<long long>(kMaxGameFrames));
      return 1;
    }
  }
  if (unsaved > 0) {
    ReportUnsavedGames(unsaved, games);
    return 1;
  }
  return 0;
}

// Headless runs step a manual clock by exact 1/60 s frames, so a run repeats exactly.
int RunHeadless(const AppOptions& options) {
  ManualClock clock;
  Engine engine(clock);
  GameScenes::AddAll(engine, !options.NoVertexCuts);
  if (options.Scene < 0 || options.Scene >= engine.SceneCount()) {
    std::fprintf(stderr, "rollcrash: no scene %d (there are %d)\n", options.Scene, engine.SceneCount());
    return 2;
  }
  engine.LoadSceneNow(options.Scene);
  GameAudio audio(true);

  if (options.Autoplay > 0) return RunAutoplay(engine, clock, options.Autoplay);

  int64_t frames = options.Frames.value_or(kDefaultHeadlessFrames);
  for (int64_t i = 0; i < frames; ++i) {
    clock.Advance(kHeadlessFrameStep);
    engine.RunFrame();
  }
  GameClock& time = engine.GetClock();
  std::printf("{\"frames\":%lld,\"game_time\":%.3f,\"physics_steps\":%lld,\"objects\":%zu}\n",
              static_cast<long long>(time.FrameCount()), time.GameTime(),
              static_cast<long long>(time.PhysicsStepCount()), engine.ObjectCount());
  return 0;
}
}  // namespace

int RunApplication(const AppOptions& options) {
  if (!SetUpDevice(options)) return 2;
  // Every data file is checked before a window opens or a frame runs; the scenes then read the
  // same checked data.
  try {
    GameScenes::CheckAllData();
    ScopedDesktopServices services(options);
    if (!options.Screenshot.empty()) return RunScreenshot(options);
    if (options.Headless) return RunHeadless(options);
    return RunWindowed(options);
  } catch (const DataFileError& error) {
    Log::Error("rollcrash: {}", error.what());
    return 2;
  }
}
