/*
 * Forwards the game's sound calls to one process-wide backend slot, and provides a backend that
 * writes them down as text instead. The free functions look the slot up on each call, so a swap
 * takes effect from the next one. ScopedRecordingAudio fills the slot and restores the earlier
 * backend when it ends, so nested scopes must end in reverse order.
 */
#include "platform/sdk/Audio.h"

#include <cstdio>

namespace {
std::unique_ptr<AudioBackend>& Installed() {
  static std::unique_ptr<AudioBackend> backend;
  return backend;
}

// Fixed decimals keep recorded text predictable: 0.5 becomes "0.50".
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}
}  // namespace

namespace Audio {
void PlayEffect(std::string_view name, float volume, float pitch, float pan) {
  if (Installed()) Installed()->PlayEffect(name, volume, pitch, pan);
}
void SetLoop(std::string_view name, float volume, float pitch) {
  if (Installed()) Installed()->SetLoop(name, volume, pitch);
}
void PlayMusic(std::string_view name) {
  if (Installed()) Installed()->PlayMusic(name);
}
void SetVolumes(float music, float effects) {
  if (Installed()) Installed()->SetVolumes(music, effects);
}
double MixedSeconds() { return Installed() ? Installed()->MixedSeconds() : 0.0; }

// After the swap the parameter holds the replaced backend, so returning it leaves its lifetime to
// the caller.
std::unique_ptr<AudioBackend> SetBackend(std::unique_ptr<AudioBackend> backend) {
  std::swap(backend, Installed());
  return backend;
}
AudioBackend* Backend() { return Installed().get(); }
}  // namespace Audio

void RecordingAudio::PlayEffect(std::string_view name, float volume, float pitch, float pan) {
  Calls.push_back("effect " + std::string(name) + " " + Number(volume) + " " + Number(pitch) + " " + Number(pan));
}
void RecordingAudio::SetLoop(std::string_view name, float volume, float pitch) {
  Calls.push_back("loop " + std::string(name) + " " + Number(volume) + " " + Number(pitch));
}
void RecordingAudio::PlayMusic(std::string_view name) { Calls.push_back("music " + std::string(name)); }
void RecordingAudio::SetVolumes(float music, float effects) {
  Calls.push_back("volumes " + Number(music) + " " + Number(effects));
}
std::vector<std::string> RecordingAudio::CallsStartingWith(std::string_view prefix) const {
  std::vector<std::string> found;
  for (const std::string& call : Calls) {
    // A call shorter than the prefix does not match; an empty prefix matches every call.
    if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
  }
  return found;
}

ScopedRecordingAudio::ScopedRecordingAudio() {
  auto recorder = std::make_unique<RecordingAudio>();
  // Taken before the move, which leaves `recorder` empty.
  _recorder = recorder.get();
  _previous = Audio::SetBackend(std::move(recorder));
}

ScopedRecordingAudio::~ScopedRecordingAudio() { Audio::SetBackend(std::move(_previous)); }
