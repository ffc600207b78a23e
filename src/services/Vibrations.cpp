/*
 * Reads the saved setting first and the hardware second, then maps the strength to a pulse, so
 * with vibration switched off the device is not even asked for a vibrator.
 */
#include "services/Vibrations.h"

#include "platform/sdk/Haptics.h"
#include "save/AppSettings.h"
#include "save/SaveManager.h"

namespace Vibrations {
void Vibrate(VibrationMode mode) {
  bool enabled = SaveManager::Instance ? SaveManager::Instance->Vibration() : AppSettings{}.Vibration;
  if (!enabled || !Vibration::HasVibrator()) return;
  switch (mode) {
    case VibrationMode::Tiny: Vibration::PulseShort(); break;
    case VibrationMode::Small: Vibration::PulseMedium(); break;
    case VibrationMode::Big: Handheld::Vibrate(); break;
    default: break;
  }
}
}  // namespace Vibrations
