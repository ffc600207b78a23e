// Vibrations::Vibrate: the saved switch, the device's vibrator and the three strengths.
#include "services/Vibrations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device/Device.h"
#include "platform/sdk/Haptics.h"
#include "save/SaveManager.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
class VibrationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _manager = _context.GetEngine().CreateObject("SaveManager")->AddComponent<SaveManager>();
  }

  std::vector<std::string> CallsOf(VibrationMode mode) {
    _haptics.Recorder().Calls.clear();
    Vibrations::Vibrate(mode);
    return _haptics.Recorder().Calls;
  }

  TempDataDir _dir{"vibrations"};
  GameTestContext _context;
  ScopedRecordingHaptics _haptics;
  SaveManager* _manager = nullptr;
};

using Calls = std::vector<std::string>;
}  // namespace

TEST_F(VibrationsTest, EachStrengthGivesItsPulse) {
  EXPECT_EQ(CallsOf(VibrationMode::Tiny), Calls{"pulse 15"});
  EXPECT_EQ(CallsOf(VibrationMode::Small), Calls{"pulse 25"});
  EXPECT_EQ(CallsOf(VibrationMode::Big), Calls{"standard"});
  EXPECT_EQ(CallsOf(VibrationMode::Count), Calls{});
  EXPECT_EQ(CallsOf(static_cast<VibrationMode>(7)), Calls{});
  _haptics.Recorder().Calls.clear();
  Vibrations::Vibrate();
  EXPECT_EQ(_haptics.Recorder().Calls, Calls{"pulse 15"}) << "Tiny is the default";
}

TEST_F(VibrationsTest, WithVibrationOffNoModePulses) {
  _manager->SetVibration(false);
  for (VibrationMode mode : {VibrationMode::Tiny, VibrationMode::Small, VibrationMode::Big}) {
    EXPECT_EQ(CallsOf(mode), Calls{});
  }
}

TEST_F(VibrationsTest, WithoutAVibratorNothingHappensAndNothingFails) {
  _haptics.Recorder().Vibrator = false;
  for (VibrationMode mode : {VibrationMode::Tiny, VibrationMode::Small, VibrationMode::Big}) {
    EXPECT_EQ(CallsOf(mode), Calls{});
  }
  auto recorder = Vibration::SetBackend(nullptr);  // no backend at all
  Vibrations::Vibrate(VibrationMode::Big);
  Vibration::SetBackend(std::move(recorder));
}

TEST_F(VibrationsTest, TheMenuToggleWritesTheSettingBeforeTheBigPulse) {
  _manager->SetVibration(false);
  _manager->SetVibration(true);  // switched on: a strong pulse
  EXPECT_EQ(CallsOf(VibrationMode::Big), Calls{"standard"});
  _manager->SetVibration(false);  // switched off: none
  EXPECT_EQ(CallsOf(VibrationMode::Big), Calls{});
}
