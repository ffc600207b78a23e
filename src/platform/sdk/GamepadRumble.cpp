/*
 * Picks motor strengths by pulse length and sends them to the owned device.
 */
#include "platform/sdk/GamepadRumble.h"

GamepadRumble::GamepadRumble(std::unique_ptr<RumbleDevice> device) : _device(std::move(device)) {}

void GamepadRumble::Pulse(int milliseconds) {
  if (milliseconds <= 0) return;
  RumbleStrength rumble = milliseconds <= Vibration::ShortPulseMilliseconds ? ShortPulse : MediumPulse;
  // Overrides the preset's length: 20 ms runs at MediumPulse strengths for 20 ms, not 25.
  rumble.Milliseconds = static_cast<uint32_t>(milliseconds);
  Play(rumble);
}

void GamepadRumble::StandardVibration() { Play(Standard); }

void GamepadRumble::Play(RumbleStrength rumble) { _device->Rumble(rumble.Low, rumble.High, rumble.Milliseconds); }
