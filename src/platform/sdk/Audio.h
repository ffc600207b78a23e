#pragma once
// Sound effects and music as the game sees them: named sounds played through an installed backend.
//
// With no backend installed (no audio device, a test that does not care) every call does nothing.
// The window and screenshot runs install a MixerAudio (SDL_mixer), and headless runs only when
// SDL_AUDIODRIVER names a driver; tests install a RecordingAudio. Volumes and pitches are plain factors: volume 0..1
// before the music or effects volume, pitch 1 = as synthesised, 0.5 = an octave down; pan -1 = hard
// left, 0 = centre, 1 = hard right (the game places a sound by where it is on the screen).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A one-shot effect.
  virtual void PlayEffect(std::string_view name, float volume, float pitch, float pan) = 0;
  // The one looping effect of that name: starts it on the first call, then follows the volume and
  // pitch given; volume 0 silences it (it keeps its place in the loop).
  virtual void SetLoop(std::string_view name, float volume, float pitch) = 0;
  // Starts the named music loop in place of the current one; "" stops the music. The same name
  // again changes nothing.
  virtual void PlayMusic(std::string_view name) = 0;
  // The listener's settings, 0..1 each.
  virtual void SetVolumes(float music, float effects) = 0;
  // Seconds of sound mixed so far (for the log lines that place game events on the audio timeline).
  virtual double MixedSeconds() const { return 0; }
};

namespace Audio {
void PlayEffect(std::string_view name, float volume = 1, float pitch = 1, float pan = 0);
void SetLoop(std::string_view name, float volume, float pitch);
void PlayMusic(std::string_view name);
void SetVolumes(float music, float effects);
double MixedSeconds();

// Installs `backend` (nullptr: none) and returns the one it replaces.
std::unique_ptr<AudioBackend> SetBackend(std::unique_ptr<AudioBackend> backend);
AudioBackend* Backend();
}  // namespace Audio

// A backend that records every call, for tests: "effect NAME VOLUME PITCH PAN", "loop NAME VOLUME PITCH",
// "music NAME", "volumes MUSIC EFFECTS" (numbers with two decimals).
class RecordingAudio : public AudioBackend {
 public:
  std::vector<std::string> Calls;

  void PlayEffect(std::string_view name, float volume, float pitch, float pan) override;
  void SetLoop(std::string_view name, float volume, float pitch) override;
  void PlayMusic(std::string_view name) override;
  void SetVolumes(float music, float effects) override;
  // The calls that start with `prefix` ("effect impact", "music ").
  std::vector<std::string> CallsStartingWith(std::string_view prefix) const;
};

// Installs a RecordingAudio for its lifetime and puts the previous backend back afterwards.
class ScopedRecordingAudio {
 public:
  ScopedRecordingAudio();
  ~ScopedRecordingAudio();
  ScopedRecordingAudio(const ScopedRecordingAudio&) = delete;
  ScopedRecordingAudio& operator=(const ScopedRecordingAudio&) = delete;

  RecordingAudio& Recorder() { return *_recorder; }

 private:
  RecordingAudio* _recorder;
  std::unique_ptr<AudioBackend> _previous;
};
