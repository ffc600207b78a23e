#pragma once
// All haptic feedback of the game. Does nothing when the saved Vibration setting is off or the device
// has no vibrator.
#include "services/VibrationMode.h"

namespace Vibrations {
// Tiny: a 15 ms pulse; Small: a 25 ms pulse; Big: the device's standard vibration; Count or any other
// value: nothing. Before a SaveManager exists the setting reads as its default (on).
void Vibrate(VibrationMode mode = VibrationMode::Tiny);
}  // namespace Vibrations
