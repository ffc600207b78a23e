/*
 * Sends vibration requests to one shared backend slot; HasVibrator guards each, so an empty slot
 * or a backend without a vibrator does nothing.
 */
#include "platform/sdk/Haptics.h"

namespace {
// Function-local, so it exists even when another static initialiser calls SetBackend first.
std::unique_ptr<HapticsBackend>& Installed() {
  static std::unique_ptr<HapticsBackend> backend;
  return backend;
}
}  // namespace

namespace Vibration {
bool HasVibrator() { return Installed() && Installed()->HasVibrator(); }

void PulseShort() {
  if (HasVibrator()) Installed()->Pulse(ShortPulseMilliseconds);
}

void PulseMedium() {
  if (HasVibrator()) Installed()->Pulse(MediumPulseMilliseconds);
}

std::unique_ptr<HapticsBackend> SetBackend(std::unique_ptr<HapticsBackend> backend) {
  std::swap(backend, Installed());
  return backend;
}

HapticsBackend* Backend() { return Installed().get(); }
}  // namespace Vibration

namespace Handheld {
void Vibrate() {
  if (Vibration::HasVibrator()) Installed()->StandardVibration();
}
}  // namespace Handheld

ScopedRecordingHaptics::ScopedRecordingHaptics() {
  auto recorder = std::make_unique<RecordingHaptics>();
  // Taken before the move empties recorder; the slot then owns the object.
  _recorder = recorder.get();
  _previous = Vibration::SetBackend(std::move(recorder));
}

ScopedRecordingHaptics::~ScopedRecordingHaptics() { Vibration::SetBackend(std::move(_previous)); }
