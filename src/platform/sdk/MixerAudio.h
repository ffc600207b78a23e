#pragma once
// The audio backend over SDL_mixer: every sound synthesised once at start (SoundSynth), effects on a
// pool of channels, the music loop on a channel of its own, and the looping effects (the roll) on
// channels whose pitch changes while they play.
//
// Pitch: a one-shot is resampled when played (cached per pitch step of a twelfth of an octave); a
// loop is read at a fractional rate by a channel effect on the mixer's thread. Gains are set so that
// the loudest pile-up of effects stays below full scale; at most EffectChannels effects sound at once
// (a new one takes the channel of the oldest).
#include <memory>
#include <string>

#include "platform/sdk/Audio.h"

class MixerAudio final : public AudioBackend {
 public:
  static constexpr int EffectChannels = 12;

  // Opens the audio device (SDL_AUDIODRIVER picks the driver) and synthesises the sounds; nullptr
  // with an information line when there is no audio device.
  static std::unique_ptr<MixerAudio> Open();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void PlayEffect(std::string_view name, float volume, float pitch) override;
  void SetLoop(std::string_view name, float volume, float pitch) override;
  void PlayMusic(std::string_view name) override;
  void SetVolumes(float music, float effects) override;
  double MixedSeconds() const override;

  struct State;

 private:
  MixerAudio() = default;
  std::unique_ptr<State> _state;
};
