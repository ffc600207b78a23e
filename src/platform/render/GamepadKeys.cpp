/*
 * Turns SDL controller events into named key presses and releases, and keeps open the controllers
 * that send them. Handle sorts by event type: an added or removed device changes the table of open
 * controllers, a button goes straight to the sink, and an axis value passes through StickMoved,
 * which reports changes of direction only. The held directions are shared by all controllers, and
 * the stick uses the same key names as the d-pad.
 */
#include "platform/render/GamepadKeys.h"

#include <SDL2/SDL.h>

#include "platform/log/Log.h"

namespace {
// The input module's names of the controller buttons the game reads; nullptr for the others.
const char* ButtonName(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "Gamepad A";
    case SDL_CONTROLLER_BUTTON_B: return "Gamepad B";
    case SDL_CONTROLLER_BUTTON_X: return "Gamepad X";
    case SDL_CONTROLLER_BUTTON_Y: return "Gamepad Y";
    case SDL_CONTROLLER_BUTTON_START: return "Gamepad Start";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Gamepad Left Shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Gamepad Right Shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Gamepad Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Gamepad Right";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Gamepad Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Gamepad Down";
    default: return nullptr;
  }
}
}  // namespace

GamepadKeys::~GamepadKeys() {
  // Once the last user of the controller subsystem has stopped it, SDL has closed them all already.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (auto& [id, controller] : _controllers) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
}

bool GamepadKeys::Handle(const SDL_Event& event, const KeySink& sink) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Opened(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Closed(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // A button without a name sends no key, but its event still counts as handled.
      if (const char* name = ButtonName(event.cbutton.button); name && sink)
        sink({name, event.type == SDL_CONTROLLERBUTTONDOWN, false});
      return true;
    case SDL_CONTROLLERAXISMOTION:
      StickMoved(event.caxis.axis, event.caxis.value, sink);
      return true;
    default:
      return false;
  }
}

// For "added" SDL gives a device index; the controller is then known by its instance id.
void GamepadKeys::Opened(int deviceIndex) {
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // SDL gives -1 for an index that is no longer valid. A known id is skipped because opening it
  // again would raise SDL's reference count, while Closed closes once per table entry.
  if (id < 0 || _controllers.count(id)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Info("Gamepad: cannot open controller {}: {}", deviceIndex, SDL_GetError());
    return;
  }
  const char* name = SDL_GameControllerName(controller);
  Log::Info("Gamepad: {} connected", name ? name : "a game controller");
  _controllers.emplace(id, controller);
}

void GamepadKeys::Closed(int instanceId) {
  auto it = _controllers.find(instanceId);
  if (it == _controllers.end()) return;
  SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
  _controllers.erase(it);
}

void GamepadKeys::StickMoved(uint8_t axis, int16_t value, const KeySink& sink) {
  if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
  // SDL's y axis is positive downwards.
  int& held = horizontal ? _stickX : _stickY;
  // Values between the two thresholds keep the current direction: 12000 holds a right that is
  // already pressed but does not press it from rest. A jump from 20000 to -20000 goes from +1 to
  // -1 in one event, so the old key is released before the new one is pressed.
  int now = held;
  if (value >= StickPress) now = 1;
  else if (value <= -StickPress) now = -1;
  else if (value > -StickRelease && value < StickRelease) now = 0;
  if (now == held) return;
  const char* negative = horizontal ? "Gamepad Left" : "Gamepad Up";
  const char* positive = horizontal ? "Gamepad Right" : "Gamepad Down";
  if (sink && held != 0) sink({held < 0 ? negative : positive, false, false});
  if (sink && now != 0) sink({now < 0 ? negative : positive, true, false});
  held = now;
}
