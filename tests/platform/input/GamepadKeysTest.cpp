// A gamepad's buttons, d-pad and left stick as the input system sees them: SDL's virtual game
// controllers stand in for a plugged-in pad, and their events go through the same GamepadKeys and
// key names the window's event pump uses, into an InputSystem.
#include "platform/render/GamepadKeys.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/input/InputSystem.h"
#include "support/GameTestContext.h"

namespace {
// Attaches one virtual pad per test and turns each change of its state into one engine frame.
// SetButton and SetAxis change the pad, Pump carries the resulting events through GamepadKeys into
// the InputSystem, and Held reads back the keys.
class GamepadKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // A real pad could add its own events and would take a device index, while the disconnect test
    // relies on the virtual pad being index 0. A skip here still runs TearDown, which copes with a
    // null _joystick.
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real controller is connected";
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // SetButton and SetAxis pass controller enum values straight on as joystick indices, so the
    // device needs as many axes and buttons as those enums have.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad without motors";  // nothing else opens it for the rumble
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    _joystick = SDL_JoystickOpen(index);
    ASSERT_NE(_joystick, nullptr) << SDL_GetError();
    // Delivers the event for the newly attached pad, so GamepadKeys has opened it before the test
    // body starts.
    Pump();
  }
  void TearDown() override {
    if (_joystick) SDL_JoystickClose(_joystick);
    // Goes from the highest index down, because detaching a device shifts the indices of those
    // after it.
    for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
      if (SDL_JoystickIsVirtual(index)) SDL_JoystickDetachVirtual(index);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // What the window does with each event: GamepadKeys, then the key's name into the input system.
  void Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      _keys.Handle(event, [this](const KeyInput& key) {
        // The key travels by name, so a name that KeyFromName does not know would lose the press;
        // the check reports it.
        KeyCode code = KeyFromName(key.Name);
        EXPECT_NE(code, KeyCode::None) << key.Name;
        input().FeedKey(code, key.Down);
      });
    }
    // The frame makes the fed keys readable. It also ends the previous frame's KeyDown, so a test
    // has to check KeyDown before its next Pump.
    _ctx.Frame();
  }
  void SetButton(SDL_GameControllerButton button, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(_joystick, button, down ? 1 : 0), 0) << SDL_GetError();
    Pump();
  }
  void SetAxis(SDL_GameControllerAxis axis, int16_t value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(_joystick, axis, value), 0) << SDL_GetError();
    Pump();
  }
  InputSystem& input() { return _ctx.GetEngine().Require<InputSystem>(); }
  // The gamepad keys held now.
  std::set<KeyCode> Held() {
    std::set<KeyCode> held;
    // Relies on the gamepad codes lying next to each other in KeyCode from GamepadA to
    // GamepadDown; one placed outside that range would go unseen here.
    for (auto i = static_cast<int>(KeyCode::GamepadA); i <= static_cast<int>(KeyCode::GamepadDown); ++i) {
      if (input().Key(static_cast<KeyCode>(i))) held.insert(static_cast<KeyCode>(i));
    }
    return held;
  }

  GameTestContext _ctx;
  GamepadKeys _keys;
  SDL_Joystick* _joystick = nullptr;
};

using Keys = std::set<KeyCode>;

TEST_F(GamepadKeysTest, AConnectedControllerIsOpenedSoItsButtonsArrive) {
  // One controller is already open from the Pump in SetUp.
  EXPECT_EQ(_keys.OpenControllers(), 1u);
  SetButton(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(input().KeyDown(KeyCode::GamepadA));
  EXPECT_EQ(Held(), Keys{KeyCode::GamepadA});
  SetButton(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(Held(), Keys{});
}

TEST_F(GamepadKeysTest, ButtonsAndTheDpadPressTheirKeys) {
  struct Case {
    SDL_GameControllerButton Button;
    KeyCode Key;
  };
  const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, KeyCode::GamepadA},
                        {SDL_CONTROLLER_BUTTON_B, KeyCode::GamepadB},
                        {SDL_CONTROLLER_BUTTON_X, KeyCode::GamepadX},
                        {SDL_CONTROLLER_BUTTON_Y, KeyCode::GamepadY},
                        {SDL_CONTROLLER_BUTTON_START, KeyCode::GamepadStart},
                        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::GamepadLeftShoulder},
                        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::GamepadRightShoulder},
                        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::GamepadLeft},
                        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::GamepadRight},
                        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::GamepadUp},
                        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::GamepadDown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.Button));
    SetButton(c.Button, true);
    EXPECT_TRUE(input().KeyDown(c.Key));
    // Comparing the whole set also catches a button that presses a second key besides its own.
    EXPECT_EQ(Held(), Keys{c.Key});
    SetButton(c.Button, false);
    EXPECT_EQ(Held(), Keys{});
  }
  // Buttons the game does not read press nothing.
  SetButton(SDL_CONTROLLER_BUTTON_BACK, true);
  // Back is still down at this point, so the empty set covers both buttons at once.
  SetButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, true);
  EXPECT_EQ(Held(), Keys{});
}

TEST_F(GamepadKeysTest, TheLeftStickPressesTheDirectionsPastHalfItsTravelAndLetsGoBelowAThird) {
  struct Step {
    SDL_GameControllerAxis Axis;
    int16_t Value;
    Keys Expected;
  };
  // Of the full 32767, 30000 is about 92 percent, 13000 about 40 and 2000 about 6. So 13000 lies
  // between the release point of a third and the press point of a half, where the earlier state
  // decides.
  const int16_t past = 30000, between = 13000, rest = 2000;
  const Step steps[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, past, {KeyCode::GamepadRight}},
      {SDL_CONTROLLER_AXIS_LEFTX, between, {KeyCode::GamepadRight}},  // between the two: still held
      {SDL_CONTROLLER_AXIS_LEFTX, rest, {}},
      {SDL_CONTROLLER_AXIS_LEFTX, between, {}},  // between the two: still released
      {SDL_CONTROLLER_AXIS_LEFTX, static_cast<int16_t>(-past), {KeyCode::GamepadLeft}},
      {SDL_CONTROLLER_AXIS_LEFTY, static_cast<int16_t>(-past), {KeyCode::GamepadLeft, KeyCode::GamepadUp}},  // y is down
      {SDL_CONTROLLER_AXIS_LEFTX, past, {KeyCode::GamepadRight, KeyCode::GamepadUp}},  // straight across
      {SDL_CONTROLLER_AXIS_LEFTY, past, {KeyCode::GamepadRight, KeyCode::GamepadDown}},
      {SDL_CONTROLLER_AXIS_LEFTX, 0, {KeyCode::GamepadDown}},
      {SDL_CONTROLLER_AXIS_LEFTY, 0, {}},
      // The right stick and the triggers press nothing.
      {SDL_CONTROLLER_AXIS_RIGHTX, past, {}},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, past, {}},
  };
  // The steps build on each other: an axis keeps its value until a later step changes it, so
  // Expected includes what the other axis still holds. Reordering the steps changes the results.
  for (const Step& step : steps) {
    SetAxis(step.Axis, step.Value);
    EXPECT_EQ(Held(), step.Expected) << SDL_GameControllerGetStringForAxis(step.Axis) << " at " << step.Value;
  }
}

TEST_F(GamepadKeysTest, ADisconnectedControllerIsClosed) {
  SDL_JoystickClose(_joystick);
  _joystick = nullptr;
  // Index 0 is the virtual pad, since SetUp skips the test when another joystick is present. The
  // handle was closed and cleared above so that TearDown does not close it a second time.
  ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0) << SDL_GetError();
  Pump();
  EXPECT_EQ(_keys.OpenControllers(), 0u);
}
}  // namespace
