#pragma once
// Playing a recording back: the recorded frames, each with its clock step and the input fed before
// it, on a manual clock, with no live input; then what the recorded run printed, and whether the
// outcome (score, state hash) is the recorded one.
#include <cstddef>
#include <string>

#include "app/GameReport.h"
#include "replay/Player.h"
#include "replay/ReplayFile.h"

struct AppOptions;
class Engine;
class ManualClock;

class ReplayPlayback {
 public:
  // `path` names the file in what it prints.
  ReplayPlayback(const Replay::File& file, std::string path, Engine& engine, ManualClock& clock);

  // Plays the next recorded frame; false when every frame has been played.
  bool PlayFrame();
  size_t FramesPlayed() const { return _player.FramesPlayed(); }
  // The clock step of the frame PlayFrame plays next (0 after the last).
  double NextStep() const { return _player.NextStep(); }
  // Prints the recorded run's line (the game's, or the frame summary) and compares the outcome with
  // the end record: exit 0 with "replay matches" on stderr, 1 with the line naming what differs.
  int Finish();

 private:
  const Replay::File& _file;
  std::string _path;
  Engine& _engine;
  ManualClock& _clock;
  Replay::Player _player;
  GameTracker _tracker;
  int _gamesEnded = 0;
  // The recorded game's line, once the replay has reached the end of that game.
  std::string _gameLine;
};

// Plays --replay FILE headless as fast as it goes. Exit code as ReplayPlayback::Finish.
int RunReplayHeadless(const Replay::File& file, const AppOptions& options);
