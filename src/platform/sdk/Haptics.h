#pragma once
// The haptics plug-in and the device's standard vibration, as the game sees them on every platform.
//
// The pulses go to an installed HapticsBackend. With none installed (headless runs, a desktop without
// a rumble-capable gamepad) the device has no vibrator and every call does nothing. In the window run,
// RumbleGamepads installs a GamepadRumble with Vibration::SetBackend once a controller that can rumble
// is connected, and removes it (SetBackend(nullptr)) when that controller goes. Tests install a
// RecordingHaptics, or a GamepadRumble over a stand-in RumbleDevice.
#include <memory>
#include <string>
#include <vector>

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual bool HasVibrator() const = 0;
  // One short pulse of about `milliseconds`.
  virtual void Pulse(int milliseconds) = 0;
  // The device's own default vibration: longer and stronger than the pulses.
  virtual void StandardVibration() = 0;
};

namespace Vibration {
inline constexpr int ShortPulseMilliseconds = 15;
inline constexpr int MediumPulseMilliseconds = 25;

// False when no backend is installed or the backend reports none.
bool HasVibrator();
// A 15 ms pulse.
void PulseShort();
// A 25 ms pulse.
void PulseMedium();

// Installs `backend` (nullptr: none) and returns the one it replaces.
std::unique_ptr<HapticsBackend> SetBackend(std::unique_ptr<HapticsBackend> backend);
HapticsBackend* Backend();
}  // namespace Vibration

namespace Handheld {
// The device's standard vibration.
void Vibrate();
}  // namespace Handheld

// A backend that records every call, for tests: "pulse 15", "pulse 25", "standard".
class RecordingHaptics : public HapticsBackend {
 public:
  bool Vibrator = true;
  std::vector<std::string> Calls;

  bool HasVibrator() const override { return Vibrator; }
  void Pulse(int milliseconds) override { Calls.push_back("pulse " + std::to_string(milliseconds)); }
  void StandardVibration() override { Calls.push_back("standard"); }
};

// Installs a RecordingHaptics for its lifetime and puts the previous backend back afterwards.
class ScopedRecordingHaptics {
 public:
  ScopedRecordingHaptics();
  ~ScopedRecordingHaptics();
  ScopedRecordingHaptics(const ScopedRecordingHaptics&) = delete;
  ScopedRecordingHaptics& operator=(const ScopedRecordingHaptics&) = delete;

  RecordingHaptics& Recorder() { return *_recorder; }

 private:
  RecordingHaptics* _recorder;
  std::unique_ptr<HapticsBackend> _previous;
};
