// The haptics plug-in: no backend means no vibrator; an installed backend gets the pulses.
#include "platform/sdk/Haptics.h"

#include <gtest/gtest.h>

TEST(Haptics, WithoutABackendTheDeviceHasNoVibratorAndCallsDoNothing) {
  ASSERT_EQ(Vibration::Backend(), nullptr);
  EXPECT_FALSE(Vibration::HasVibrator());
  Vibration::PulseShort();
  Vibration::PulseMedium();
  Handheld::Vibrate();
}

TEST(Haptics, AnInstalledBackendGetsThePulsesUntilItIsRemoved) {
  {
    ScopedRecordingHaptics haptics;
    EXPECT_TRUE(Vibration::HasVibrator());
    Vibration::PulseShort();
    Vibration::PulseMedium();
    Handheld::Vibrate();
    EXPECT_EQ(haptics.Recorder().Calls, (std::vector<std::string>{"pulse 15", "pulse 25", "standard"}));

    haptics.Recorder().Calls.clear();
    haptics.Recorder().Vibrator = false;  // e.g. the gamepad lost its rumble
    Vibration::PulseShort();
    Handheld::Vibrate();
    EXPECT_TRUE(haptics.Recorder().Calls.empty());
  }
  EXPECT_EQ(Vibration::Backend(), nullptr) << "the previous (no) backend is back";
}
