#pragma once
// The audio backend over SDL_mixer: every sound synthesised once at start (SoundSynth; in the page,
// just after the first frame), and the whole mix (effects, the looping roll, the music) made by a
// VoiceMixer, which one SDL_mixer channel plays through a channel effect on the mixer's thread. The VoiceMixer's limiter keeps the mix from
// clipping however many sounds pile up.
//
// Impacts are composed afresh for every hit from an ImpactBank with a generator of its own (never
// the engine's), and placed in stereo by the pan the game gives; pitch is a playback rate.
#include <memory>
#include <string>
#include <string_view>

#include "platform/sdk/Audio.h"

class MixerAudio final : public AudioBackend {
 public:
  // Opens the audio device (SDL_AUDIODRIVER picks the driver) and synthesises the sounds (in the
  // page, after the first frame); nullptr with an information line when there is no audio device.
  static std::unique_ptr<MixerAudio> Open();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void PlayEffect(std::string_view name, float volume, float pitch, float pan) override;
  void SetLoop(std::string_view name, float volume, float pitch) override;
  void PlayMusic(std::string_view name) override;
  void SetVolumes(float music, float effects) override;
  double MixedSeconds() const override;

  struct State;

 private:
  MixerAudio() = default;
  std::unique_ptr<State> _state;
};
