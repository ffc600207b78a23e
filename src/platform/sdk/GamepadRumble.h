#pragma once
// The haptics backend of a game controller: the pulses and the standard vibration become rumbles of
// its two motors (the low-frequency, heavy one and the high-frequency, light one).
#include <cstdint>
#include <memory>

#include "platform/sdk/Haptics.h"

// The one thing the backend needs of a controller, so tests can stand in for the hardware.
class RumbleDevice {
 public:
  virtual ~RumbleDevice() = default;
  // Runs both motors at the given strengths (0 to 65535) for `milliseconds`, replacing any rumble
  // still running.
  virtual void Rumble(uint16_t low, uint16_t high, uint32_t milliseconds) = 0;
};

struct RumbleStrength {
  uint16_t Low = 0;
  uint16_t High = 0;
  uint32_t Milliseconds = 0;
};

class GamepadRumble : public HapticsBackend {
 public:
  // Mostly the light motor: a tap.
  static constexpr RumbleStrength ShortPulse{0x2000, 0x5000, Vibration::ShortPulseMilliseconds};
  static constexpr RumbleStrength MediumPulse{0x4000, 0x9000, Vibration::MediumPulseMilliseconds};
  // Both motors near full, long enough to feel plainly apart from the pulses.
  static constexpr RumbleStrength Standard{0xC000, 0xFFFF, 400};

  explicit GamepadRumble(std::unique_ptr<RumbleDevice> device);

  // The backend is only installed while a controller that can rumble is connected.
  bool HasVibrator() const override { return true; }
  // Pulses up to the short pulse's length rumble at its strength, longer ones at the medium
  // pulse's; each lasts its own length. Zero or negative lengths do nothing.
  void Pulse(int milliseconds) override;
  void StandardVibration() override;

 private:
  void Play(RumbleStrength rumble);

  std::unique_ptr<RumbleDevice> _device;
};
