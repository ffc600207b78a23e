#pragma once
// What a headless run prints, shared by the run itself and by the replay of its recording, so
// both print the same line: the built-in player's line per game, and the frame summary.
#include <cstdint>
#include <string>

#include "platform/core/Object.h"

class Engine;
class Gameplay;
class Rewards;

// Whether the reward just paid reached the save file: its save is the record's most recent one.
bool RewardSaved();

// One JSON line per game (with its newline), taken when its reward has been paid and its save
// attempted. `spent`: the money the player spent on upgrades and skins (GameTracker::MoneySpent);
// `skin`: the one worn (255: none).
std::string GameLine(Engine& engine, int game, const Gameplay& gameplay, const Rewards& rewards, int64_t frames, bool saved,
                     int32_t spent);
// The headless frame run's closing line: frames, game time, physics steps and objects.
std::string FrameSummary(Engine& engine);
// The score of the game in play: the scoring's current score, 0 without one.
int32_t CurrentScore();

// Follows the games of a run frame by frame the way the built-in player's run counts them: a game
// starts with each new Gameplay (a reloaded scene) and ends in the first frame after which its
// reward has been taken. Also adds up the money that went down during the game: the purchases, seen
// once they have landed in the save record.
class GameTracker {
 public:
  // Call before a frame's input; true when a new scene's game has begun since the last frame.
  bool BeforeFrame();
  // Call after the frame ran; true when the game ended in it.
  bool AfterFrame();
  // Frames since the game began.
  int64_t Frames() const { return _frames; }
  // The game being followed; null before the first.
  const Gameplay* Game() const;
  int32_t MoneySpent() const { return _spent; }

 private:
  // A handle, not a pointer: the next scene's controller may reuse the old one's memory.
  Ref<Gameplay> _seen;
  bool _ended = false;
  int64_t _frames = 0;
  int32_t _money = 0;
  int32_t _spent = 0;
};
