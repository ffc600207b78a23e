// Vibrations::Vibrate: the saved switch, the device's vibrator and the three strengths.
#include "services/Vibrations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "economy/Economy.h"
#include "platform/device/Device.h"
#include "platform/sdk/GamepadRumble.h"
#include "platform/sdk/Haptics.h"
#include "save/SaveManager.h"
#include "support/FakeRumble.h"
#include "support/GameTestContext.h"
#include "support/TempDataDir.h"

namespace {
// Checks which device calls each vibration mode leads to, under the saved switch and the device's
// abilities. The fixture puts a save manager into a headless engine and a recording backend behind
// Vibrations, so a test sets a condition, vibrates and compares the recorded calls. Two tests swap
// in another backend for a while and hand the recorder back at the end.
class VibrationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _context.GetEngine().CreateObject("Economy")->AddComponent<Economy>();
    _manager = _context.GetEngine().CreateObject("SaveManager")->AddComponent<SaveManager>();
  }

  std::vector<std::string> CallsOf(VibrationMode mode) {
    // Clearing first makes the result hold the calls of this one mode, so cases can follow each
    // other in a test.
    _haptics.Recorder().Calls.clear();
    Vibrations::Vibrate(mode);
    return _haptics.Recorder().Calls;
  }

  // Declared before the engine, so the directory exists before the save manager is created and is
  // removed only after the engine is gone.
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
  // CallsOf always passes a mode, so the default argument needs a direct call and its own
  // clearing.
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
  // The returned recorder is kept alive here for reinstalling; the call below passes simply by
  // returning.
  auto recorder = Vibration::SetBackend(nullptr);  // no backend at all
  Vibrations::Vibrate(VibrationMode::Big);
  Vibration::SetBackend(std::move(recorder));
}

TEST_F(VibrationsTest, AGamepadRumblesAtThreeStrengthsAndNotWhileVibrationIsOff) {
  std::vector<PlayedRumble> played;
  auto recorder = Vibration::SetBackend(std::make_unique<GamepadRumble>(std::make_unique<FakeRumble>(played)));
  for (VibrationMode mode : {VibrationMode::Tiny, VibrationMode::Small, VibrationMode::Big}) Vibrations::Vibrate(mode);
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].Milliseconds, 15u);
  EXPECT_EQ(played[1].Milliseconds, 25u);
  for (size_t i = 1; i < played.size(); ++i) {
    // The uint16_t motor values add up as int, so 40000 + 40000 gives 80000 and does not wrap.
    EXPECT_GT(played[i].Low + played[i].High, played[i - 1].Low + played[i - 1].High) << "mode " << i;
    EXPECT_GT(played[i].Milliseconds, played[i - 1].Milliseconds) << "mode " << i;
  }

  played.clear();
  _manager->SetVibration(false);
  for (VibrationMode mode : {VibrationMode::Tiny, VibrationMode::Small, VibrationMode::Big}) Vibrations::Vibrate(mode);
  EXPECT_TRUE(played.empty());
  Vibration::SetBackend(std::move(recorder));
}
