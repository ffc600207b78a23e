#include "app/Application.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/AutoPlayer.h"
#include "app/DesktopServices.h"
#include "app/GameAudio.h"
#include "audio/SoundSettings.h"
#include "app/GameReport.h"
#include "app/Recording.h"
#include "app/ReplayRun.h"
#include "app/WindowRun.h"
#include "content/GameScenes.h"
#include "datafiles/DataFiles.h"
#include "game/Gameplay.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/log/Log.h"
#include "platform/physics/StateHash.h"
#include "platform/random/Random.h"
#include "platform/time/Clock.h"
#include "platform/ui/UiSystem.h"
#include "progression/Progression.h"
#include "progression/Rewards.h"
#include "replay/Recorder.h"
#include "save/SaveManager.h"

namespace {
constexpr double kHeadlessFrameStep = 1.0 / 60.0;
constexpr int64_t kDefaultHeadlessFrames = 600;

// Claims the data directory for this process before anything in it is opened: two processes on
// one directory would each overwrite the other's progress. False (with one line on stderr) when it
// cannot be created, is in use or cannot be locked.
bool ClaimDataDirectory() {
  const std::string& directory = Device::PersistentDataPath();
  // Made on first use; when that fails, the reason is what the user needs, not the lock file's.
  std::error_code made;
  std::filesystem::create_directories(directory, made);
  if (made) {
    std::fprintf(stderr, "rollcrash: cannot create the data directory %s: %s\n", DataFiles::Printable(directory).c_str(),
                 made.message().c_str());
    return false;
  }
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
  // The settings are in effect before the first scene is built (it reads the hand); the audio takes
  // its volumes from them once it is open. A replay plays with the hand it was recorded with.
  SoundSettings settings = SoundSettings::Load(SoundSettings::DefaultPath());
  if (options.LeftHanded) settings.LeftHanded = *options.LeftHanded;
  settings.Apply();
  // The texts follow the system's language; the settings' choice stands in for it, and --lang for both.
  if (!options.Lang.empty()) {
    Device::SetSystemLanguage(options.Lang);
  } else if (settings.Language != "system") {
    Device::SetSystemLanguage(settings.Language);
  }
  // A window reports its own drawable size once open; a headless run lays out for --size.
  if (options.Headless) Device::SetScreen({options.Width, options.Height});
  return true;
}

// Real seconds one game may take before the run gives up on it.
constexpr int64_t kMaxGameFrames = 120 * 60;

// The one line that ends a run whose progress did not reach the save file.
void ReportUnsavedGames(int unsaved, int games) {
  std::string reason = SaveManager::Instance ? SaveManager::Instance->LastSaveFailure() : "no save manager";
  if (reason.empty()) reason = "a save failed during the run";
  std::fprintf(stderr, "rollcrash: progress of %d of %d games could not be saved to %s: %s\n", unsaved, games,
               SaveManager::Path().c_str(), reason.c_str());
}

// Writes the recording of the game just ended: the --record file, or the game's file in the
// --record-dir directory. Each file holds the run from its start: a later game depends on what the
// earlier ones left behind besides the save (the level bar's pending gain, the clock, the generator).
bool WriteGameRecording(const Replay::Recorder& recorder, const AppOptions& options, int game, const Engine& engine) {
  Replay::File file = recorder.Finish(CurrentScore(), StateHash(engine));
  file.Head.Game = game;
  return WriteRecording(options.RecordDir.empty() ? options.Record : RecordedGamePath(options.RecordDir, game), file);
}

// One exact 1/60 s frame, noted by the recorder when the run is recorded.
void HeadlessFrame(Engine& engine, ManualClock& clock, Replay::Recorder* recorder) {
  if (recorder) recorder->BeginFrame(kHeadlessFrameStep);
  clock.Advance(kHeadlessFrameStep);
  engine.RunFrame();
  if (recorder) recorder->AfterEngine();
}

// The built-in player plays `games` games. Each ends when the player has taken a reward on the
// reward screen (the multiplied one every third game), which saves it and reloads the scene for
// the next game. Exit 1 when a game's reward could not be saved, or its recording written.
int RunAutoplay(Engine& engine, ManualClock& clock, const AppOptions& options, Replay::Recorder* recorder) {
  int games = options.Autoplay;
  int unsaved = 0;
  AutoPlayer player(engine);
  GameTracker tracker;
  for (int game = 1; game <= games;) {
    if (tracker.BeforeFrame()) player.Reset();
    player.BeforeFrame();
    HeadlessFrame(engine, clock, recorder);
    if (tracker.AfterFrame()) {
      bool saved = RewardSaved();
      if (!saved) ++unsaved;
      std::fputs(GameLine(engine, game, *tracker.Game(), *Rewards::Instance.Get(), tracker.Frames(), saved, tracker.MoneySpent())
                     .c_str(),
                 stdout);
      std::fflush(stdout);
      if (recorder && !WriteGameRecording(*recorder, options, game, engine)) return 1;
      ++game;
    }
    if (tracker.Frames() > kMaxGameFrames) {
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
  // Declared before the engine: it watches the engine's input until the engine is gone.
  std::optional<Replay::Recorder> recorder;
  if (!options.Record.empty() || !options.RecordDir.empty()) {
    std::optional<Replay::Header> head =
        RecordingHeader(options, options.Autoplay > 0 ? Replay::Mode::Autoplay : Replay::Mode::Frames);
    if (!head) return 1;
    recorder.emplace(std::move(*head));
  }
  ManualClock clock;
  Engine engine(clock);
  // Nothing draws a headless run: the UI is laid out for its hit tests but builds no geometry, so
  // no text is rasterised and no draw list is filled.
  engine.Require<UiSystem>().SetDrawListsEnabled(false);
  GameScenes::AddAll(engine, !options.NoVertexCuts);
  if (options.Scene < 0 || options.Scene >= engine.SceneCount()) {
    std::fprintf(stderr, "rollcrash: no scene %d (there are %d)\n", options.Scene, engine.SceneCount());
    return 2;
  }
  engine.LoadSceneNow(options.Scene);
  GameAudio audio(true);
  if (recorder) {
    recorder->Watch(engine.Require<InputSystem>());
    recorder->AfterEngine();
  }

  Replay::Recorder* recording = recorder ? &*recorder : nullptr;
  if (options.Autoplay > 0) return RunAutoplay(engine, clock, options, recording);

  int64_t frames = options.Frames.value_or(kDefaultHeadlessFrames);
  for (int64_t i = 0; i < frames; ++i) HeadlessFrame(engine, clock, recording);
  std::fputs(FrameSummary(engine).c_str(), stdout);
  if (recorder && !WriteRecording(options.Record, recorder->Finish(CurrentScore(), StateHash(engine)))) return 1;
  return 0;
}

// Reads the --replay file and makes its data directory; false with one line on stderr (exit 2).
bool PrepareReplay(const AppOptions& given, std::optional<Replay::File>& replay, ReplayDataDirectory& directory,
                   AppOptions& options) {
  Replay::ReadResult read = Replay::ReadFile(given.Replay, ROLLCRASH_VERSION);
  if (!read.Replay) {
    std::fprintf(stderr, "rollcrash: %s %s\n", given.Replay.c_str(), read.Error.c_str());
    return false;
  }
  const Replay::Header& head = read.Replay->Head;
  std::error_code error;
  if (!head.AssetsDir.empty() && !std::filesystem::is_directory(head.AssetsDir, error)) {
    std::fprintf(stderr, "rollcrash: %s was recorded with --assets %s, which is no directory here\n", given.Replay.c_str(),
                 DataFiles::Printable(head.AssetsDir).c_str());
    return false;
  }
  if (!directory.Prepare(given.DataDir, head)) return false;
  options = ReplayOptions(given, head, directory.Path());
  replay = std::move(read.Replay);
  return true;
}
}  // namespace

int RunApplication(const AppOptions& given) {
  // A replay runs with the options it was recorded with, in a data directory of its own.
  AppOptions options = given;
  std::optional<Replay::File> replay;
  ReplayDataDirectory replayDirectory;
  if (!given.Replay.empty() && !PrepareReplay(given, replay, replayDirectory, options)) return 2;
  if (!SetUpDevice(options)) return 2;
  // Every data file is checked before a window opens or a frame runs; the scenes then read the
  // same checked data.
  try {
    GameScenes::CheckAllData();
    // Shared: a window game in the browser outlives this call.
    auto services = std::make_shared<ScopedDesktopServices>(options);
    if (replay) return options.Headless ? RunReplayHeadless(*replay, options) : RunReplayWindowed(*replay, options);
    if (!options.Screenshot.empty()) return RunScreenshot(options);
    if (options.Headless) return RunHeadless(options);
    return RunWindowed(options, services);
  } catch (const DataFileError& error) {
    Log::Error("rollcrash: {}", error.what());
    return 2;
  } catch (const GameScenes::SceneBuildError& error) {
    Log::Error("rollcrash: {}", error.what());
    return 2;
  }
}
