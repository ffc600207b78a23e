#pragma once
// The sound of a run: opens the mixer, installs it as the audio backend and applies the player's
// settings file; the run goes on silent when there is no audio device (or, headless, no driver named).
#include <memory>

#include "audio/SoundSettings.h"

class GameAudio {
 public:
  // headless: no one listens, so no mixer is opened unless SDL_AUDIODRIVER names a driver (as the
  // disk-audio measurements do).
  explicit GameAudio(bool headless);
  ~GameAudio();
  GameAudio(const GameAudio&) = delete;
  GameAudio& operator=(const GameAudio&) = delete;

  // The settings file as read at the start (its display setting included).
  const SoundSettings& Settings() const { return SoundSettings::InEffect(); }
};
