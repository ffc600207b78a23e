/*
 * Feeds a recording back through the engine frame by frame and checks that it ends where the
 * recorded run did. PlayFrame is called until it returns false, then Finish compares the score and
 * state hash; the headless loop here and the windowed replay both drive it that way. The file,
 * engine and clock are held by reference and must outlive the playback.
 */
#include "app/ReplayRun.h"

#include <cstdio>
#include <utility>

#include "app/Application.h"
#include "app/GameAudio.h"
#include "content/GameScenes.h"
#include "game/PauseMenu.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/StateHash.h"
#include "platform/time/Clock.h"
#include "platform/ui/UiSystem.h"
#include "progression/Rewards.h"

ReplayPlayback::ReplayPlayback(const Replay::File& file, std::string path, Engine& engine, ManualClock& clock)
    : _file(file), _path(std::move(path)), _engine(engine), _clock(clock), _player(file) {
  // A window recording notes a pause when its window loses focus. No live event does that in a
  // replay, so the recorded one pauses the game through this callback.
  _player.OnPause = [] {
    if (PauseMenu::Instance) PauseMenu::Instance->Pause();
  };
}

bool ReplayPlayback::PlayFrame() {
  if (_player.Done()) return false;
  _tracker.BeforeFrame();
  // BeginFrame feeds the recorded input and returns the clock step, so both are in place before
  // RunFrame.
  _clock.Advance(_player.BeginFrame(_engine.Require<InputSystem>()));
  _engine.RunFrame();
  if (_tracker.AfterFrame()) {
    ++_gamesEnded;
    // With Head.Game 3, the first two endings are only counted and the third gives the line. It is
    // built in the frame the game ends, while the tracker and Rewards still hold that game.
    if (_file.Head.Kind == Replay::Mode::Autoplay && _gamesEnded == _file.Head.Game) {
      _gameLine = GameLine(_engine, _gamesEnded, *_tracker.Game(), *Rewards::Instance.Get(), _tracker.Frames(), RewardSaved(),
                           _tracker.MoneySpent());
    }
  }
  return true;
}

int ReplayPlayback::Finish() {
  const Replay::End& recorded = _file.Tail;
  std::string differences;
  // Mismatches are joined with "; ", so one stderr line can name a missing game, the score and the
  // hash together.
  auto differs = [&differences](const std::string& what) { differences += (differences.empty() ? "" : "; ") + what; };
  if (_file.Head.Kind == Replay::Mode::Autoplay) {
    if (_gameLine.empty()) {
      differs("game " + std::to_string(_file.Head.Game) + " did not end (" + std::to_string(_gamesEnded) + " games did)");
    } else {
      std::fputs(_gameLine.c_str(), stdout);
    }
  }
  if (_file.Head.Kind == Replay::Mode::Frames) std::fputs(FrameSummary(_engine).c_str(), stdout);
  std::fflush(stdout);
  int32_t score = CurrentScore();
  uint64_t hash = StateHash(_engine);
  if (score != recorded.Score) differs("score " + std::to_string(score) + " where the recording has " + std::to_string(recorded.Score));
  if (hash != recorded.Hash) differs("hash " + Replay::HashText(hash) + " where the recording has " + Replay::HashText(recorded.Hash));
  if (!differences.empty()) {
    std::fprintf(stderr, "rollcrash: replay %s differs from its recording: %s\n", _path.c_str(), differences.c_str());
    return 1;
  }
  std::fprintf(stderr, "rollcrash: replay matches: score %d, hash %s\n", score, Replay::HashText(hash).c_str());
  return 0;
}

int RunReplayHeadless(const Replay::File& file, const AppOptions& options) {
  ManualClock clock;
  Engine engine(clock);
  // Nothing draws: layout and hit tests only, as in the recorded headless run.
  engine.Require<UiSystem>().SetDrawListsEnabled(false);
  GameScenes::AddAll(engine);
  // The scene number comes from the recording, and the count is known only after AddAll. With five
  // scenes, 4 passes and 5 returns 2 before anything loads.
  if (options.Scene >= engine.SceneCount()) {
    std::fprintf(stderr, "rollcrash: %s starts in scene %d; there are %d\n", options.Replay.c_str(), options.Scene,
                 engine.SceneCount());
    return 2;
  }
  ReplayPlayback playback(file, options.Replay, engine, clock);
  // As the recorded run: the scene, then the sound, then the frames.
  engine.LoadSceneNow(options.Scene);
  GameAudio audio(true);
  while (playback.PlayFrame()) {
  }
  return playback.Finish();
}
