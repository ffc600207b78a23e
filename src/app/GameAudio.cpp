#include "app/GameAudio.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "audio/SoundSettings.h"
#include "platform/sdk/Audio.h"
#include "platform/sdk/MixerAudio.h"

GameAudio::GameAudio(bool headless) {
  if (headless) {
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A headless run pumps no SDL events, so SDL must leave SIGINT and SIGTERM to their defaults.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  }
  Audio::SetBackend(MixerAudio::Open());
  // The settings read at start (SetUpDevice), now that there is a backend for the volumes.
  SoundSettings::InEffect().Apply();
}

GameAudio::~GameAudio() { Audio::SetBackend(nullptr); }
