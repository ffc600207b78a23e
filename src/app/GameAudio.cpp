#include "app/GameAudio.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "audio/SoundSettings.h"
#include "platform/sdk/Audio.h"
#include "platform/sdk/MixerAudio.h"

GameAudio::GameAudio(bool headless) {
  if (headless) {
    // No one listens to a headless run unless SDL_AUDIODRIVER names a driver (the disk-audio
    // measurements): with none, no mixer is opened, so nothing is synthesised or mixed into
    // nothing. The game's sound calls then do nothing; none of them touches the game's state.
    if (!std::getenv("SDL_AUDIODRIVER")) return;
    // A headless run pumps no SDL events, so SDL must leave SIGINT and SIGTERM to their defaults.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  }
  Audio::SetBackend(MixerAudio::Open());
  // The settings read at start (SetUpDevice), now that there is a backend for the volumes.
  SoundSettings::InEffect().Apply();
}

GameAudio::~GameAudio() { Audio::SetBackend(nullptr); }
