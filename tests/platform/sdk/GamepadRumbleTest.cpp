// The gamepad-rumble backend: three distinct rumbles for the two pulses and the standard vibration,
// and the controllers that install and remove it (driven through SDL's virtual game controllers, so
// no hardware is needed).
#include "platform/sdk/GamepadRumble.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "platform/sdk/RumbleGamepads.h"
#include "support/FakeRumble.h"

namespace {
using RumbleList = std::vector<PlayedRumble>;
}  // namespace

// The fake writes into a list owned by the test, which stays readable after the fake has moved
// into the backend.
TEST(GamepadRumble, PulsesAndTheStandardVibrationAreThreeRisingStrengths) {
  RumbleList played;
  GamepadRumble rumble(std::make_unique<FakeRumble>(played));
  EXPECT_TRUE(rumble.HasVibrator());
  rumble.Pulse(Vibration::ShortPulseMilliseconds);
  rumble.Pulse(Vibration::MediumPulseMilliseconds);
  rumble.StandardVibration();
  // Stops the test on a mismatch, since the lines below index the three entries.
  ASSERT_EQ(played, (RumbleList{Played(GamepadRumble::ShortPulse), Played(GamepadRumble::MediumPulse),
                             Played(GamepadRumble::Standard)}));
  EXPECT_EQ(played[0].Milliseconds, 15u);
  EXPECT_EQ(played[1].Milliseconds, 25u);
  // Each step must rise in both motors and in length, so that the three can be told apart by feel.
  for (size_t i = 1; i < played.size(); ++i) {
    EXPECT_GT(played[i].Low, played[i - 1].Low) << i;
    EXPECT_GT(played[i].High, played[i - 1].High) << i;
    EXPECT_GT(played[i].Milliseconds, played[i - 1].Milliseconds) << i;
  }
}

TEST(GamepadRumble, LongerPulsesRumbleAtTheMediumStrengthAndEveryPulseLastsItsOwnLength) {
  struct Case {
    int Milliseconds;
    RumbleList Expected;
  };
  // Strength and length are chosen separately. A 5 ms pulse has the short strength, and 20 ms,
  // between the standard lengths of 15 and 25, already has the medium one, yet both keep their own
  // length. Zero and negative lengths play nothing.
  const RumbleStrength tap = GamepadRumble::ShortPulse, medium = GamepadRumble::MediumPulse;
  for (const Case& c : {Case{5, {{tap.Low, tap.High, 5}}}, Case{20, {{medium.Low, medium.High, 20}}},
                        Case{60, {{medium.Low, medium.High, 60}}}, Case{0, {}}, Case{-3, {}}}) {
    RumbleList played;
    GamepadRumble rumble(std::make_unique<FakeRumble>(played));
    rumble.Pulse(c.Milliseconds);
    EXPECT_EQ(played, c.Expected) << c.Milliseconds << " ms";
  }
}

namespace {
// SDL's virtual game controllers stand in for plugged-in gamepads.
class RumbleGamepadsTest : public ::testing::Test {
 protected:
  // An Index of -1 means not plugged in. Otherwise it is SDL's device index, which shifts as other
  // controllers go.
  struct Pad {
    int Index = -1;
    std::vector<std::pair<uint16_t, uint16_t>> Rumbles;  // low, high
  };

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // A real controller would take up a device index and could be chosen in place of the virtual
    // ones.
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real controller is connected";
  }
  void TearDown() override {
    // Goes from the highest index down because detaching moves the later ones: counting up from
    // two pads, removing 0 would turn 1 into 0 and skip it.
    for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
      if (SDL_JoystickIsVirtual(index)) SDL_JoystickDetachVirtual(index);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // Plugs in a virtual controller, with or without motors.
  Pad& Connect(bool canRumble) {
    Pad& pad = _pads.emplace_back();
    SDL_VirtualJoystickDesc desc{};
    // SDL rejects a description whose version field is not set.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = canRumble ? "virtual pad" : "virtual pad without motors";
    // SDL passes this pointer back as the first argument of Record, so the pad must not move while
    // it is attached.
    desc.userdata = &pad;
    // Left null otherwise, which makes SDL report a controller that cannot rumble.
    if (canRumble) desc.Rumble = &Record;
    pad.Index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(pad.Index, 0) << SDL_GetError();
    return pad;
  }

  // Device indices above a detached controller move down by one.
  void Disconnect(Pad& pad) {
    ASSERT_EQ(SDL_JoystickDetachVirtual(pad.Index), 0) << SDL_GetError();
    // Mirrors SDL's renumbering: after device 0 goes, a pad stored at 1 must be addressed as 0.
    for (Pad& other : _pads) {
      if (other.Index > pad.Index) --other.Index;
    }
    pad.Index = -1;
  }

  static std::pair<uint16_t, uint16_t> Motors(RumbleStrength strength) { return {strength.Low, strength.High}; }

 private:
  // Has SDL's callback signature and calling convention, and returns 0 to report success.
  static int SDLCALL Record(void* pad, Uint16 low, Uint16 high) {
    static_cast<Pad*>(pad)->Rumbles.emplace_back(low, high);
    return 0;
  }

  std::deque<Pad> _pads;  // stable addresses for the callbacks
};
}  // namespace

TEST_F(RumbleGamepadsTest, WithoutAControllerThereIsNoVibratorAndNothingFails) {
  RumbleGamepads gamepads;
  gamepads.ControllersChanged();
  EXPECT_FALSE(gamepads.InUse());
  EXPECT_FALSE(Vibration::HasVibrator());
  // With no backend installed, both calls must simply do nothing.
  Vibration::PulseShort();
  Handheld::Vibrate();

  Connect(false);
  gamepads.ControllersChanged();
  EXPECT_FALSE(Vibration::HasVibrator()) << "a controller without motors is no vibrator";
}

TEST_F(RumbleGamepadsTest, AConnectedControllerRumblesUntilItIsDisconnected) {
  RumbleGamepads gamepads;
  Pad& pad = Connect(true);
  // The pad was plugged in after construction, so this call is what makes the object look again.
  gamepads.ControllersChanged();
  ASSERT_TRUE(gamepads.InUse());
  ASSERT_TRUE(Vibration::HasVibrator());
  Vibration::PulseShort();
  Vibration::PulseMedium();
  Handheld::Vibrate();
  EXPECT_EQ(pad.Rumbles, (std::vector{Motors(GamepadRumble::ShortPulse), Motors(GamepadRumble::MediumPulse),
                                      Motors(GamepadRumble::Standard)}));

  Disconnect(pad);
  gamepads.ControllersChanged();
  EXPECT_FALSE(gamepads.InUse());
  EXPECT_EQ(Vibration::Backend(), nullptr);
  // A pulse after the backend is removed must not reach the detached pad.
  Vibration::PulseShort();
}

TEST_F(RumbleGamepadsTest, TakesTheFirstConnectedControllerWithMotorsAndRemovesItsBackendWhenDestroyed) {
  // Takes the lower device index, so choosing the first controller without checking for motors
  // would fail. The constructor does the search here, with no ControllersChanged call.
  Connect(false);
  Pad& pad = Connect(true);
  {
    RumbleGamepads gamepads;
    ASSERT_TRUE(gamepads.InUse());
    Vibration::PulseShort();
    EXPECT_EQ(pad.Rumbles.size(), 1u);
  }
  // The backend is global state, so it has to be cleared when its owner goes, or later pulses
  // would use a destroyed object.
  EXPECT_EQ(Vibration::Backend(), nullptr);
}

TEST_F(RumbleGamepadsTest, TheNextControllerTakesOverWhenTheOneInUseGoes) {
  Pad& first = Connect(true);
  RumbleGamepads gamepads;
  Pad& second = Connect(true);
  gamepads.ControllersChanged();
  Vibration::PulseShort();
  EXPECT_EQ(first.Rumbles.size(), 1u);
  EXPECT_TRUE(second.Rumbles.empty()) << "the one in use keeps rumbling";

  // The second pad moves from index 1 to 0 here, the index the first one had, and must still be
  // recognised as a new controller.
  Disconnect(first);
  gamepads.ControllersChanged();
  ASSERT_TRUE(gamepads.InUse());
  Vibration::PulseShort();
  EXPECT_EQ(second.Rumbles, std::vector{Motors(GamepadRumble::ShortPulse)});
}
