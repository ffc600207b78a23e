/*
 * Keeps the haptics backend matched to the connected controllers. ControllersChanged does the
 * work, from the constructor and again on each connection change: it forgets a backend that was
 * replaced, releases one whose controller has gone, then looks for another. Vibration owns the
 * installed backend; _backend is only a borrowed pointer, compared with the installed one before
 * Release removes anything.
 */
#include "platform/sdk/RumbleGamepads.h"

#include <SDL2/SDL.h>

#include "platform/log/Log.h"
#include "platform/sdk/GamepadRumble.h"

namespace {
// Owns its open controller, so the handle lives exactly as long as the backend that rumbles it.
class ControllerRumble : public RumbleDevice {
 public:
  explicit ControllerRumble(SDL_GameController* controller) : _controller(controller) {}
  ~ControllerRumble() override { SDL_GameControllerClose(_controller); }
  ControllerRumble(const ControllerRumble&) = delete;
  ControllerRumble& operator=(const ControllerRumble&) = delete;

  // A refused rumble is a pulse nobody feels; the game has nothing to do about it.
  void Rumble(uint16_t low, uint16_t high, uint32_t milliseconds) override {
    // A new call replaces a rumble still running on this controller; the two do not add up.
    SDL_GameControllerRumble(_controller, low, high, milliseconds);
  }

 private:
  SDL_GameController* _controller;
};

// SDL can return null for a controller without a known name, so the log gets a fallback text.
const char* NameOf(SDL_GameController* controller) {
  const char* name = SDL_GameControllerName(controller);
  return name ? name : "a game controller";
}
}  // namespace

RumbleGamepads::RumbleGamepads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info("Haptics: no game controllers: {}", SDL_GetError());
    return;
  }
  // Set before the call below, which does nothing until the subsystem has started.
  _started = true;
  ControllersChanged();
}

RumbleGamepads::~RumbleGamepads() {
  if (!_started) return;
  // Comes before the subsystem stops, because destroying the backend closes its SDL controller
  // handle.
  Release();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void RumbleGamepads::ControllersChanged() {
  if (!_started) return;
  // Another backend put in its place has already destroyed ours.
  if (_backend && Vibration::Backend() != _backend) _backend = nullptr;
  if (_backend && !StillConnected()) {
    Log::Info("Haptics: the rumble controller was disconnected");
    Release();
  }
  if (!_backend) TakeFirstWithRumble();
}

bool RumbleGamepads::InUse() const { return _backend && Vibration::Backend() == _backend; }

bool RumbleGamepads::StillConnected() const {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // Compares instance ids because device indices shift as controllers come and go, while an
    // instance id stays with one connection.
    if (SDL_JoystickGetDeviceInstanceID(i) == _instanceId) return true;
  }
  return false;
}

void RumbleGamepads::Release() {
  if (InUse()) Vibration::SetBackend(nullptr);
  _backend = nullptr;
  _instanceId = -1;
}

void RumbleGamepads::TakeFirstWithRumble() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(i);
    if (!controller) continue;
    if (!SDL_GameControllerHasRumble(controller)) {
      // A handle that is not kept is closed here; one that is kept passes to ControllerRumble,
      // which closes it.
      SDL_GameControllerClose(controller);
      continue;
    }
    Log::Info("Haptics: rumble on {}", NameOf(controller));
    _instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    auto backend = std::make_unique<GamepadRumble>(std::make_unique<ControllerRumble>(controller));
    // Taken before the move, which leaves the local pointer empty.
    _backend = backend.get();
    Vibration::SetBackend(std::move(backend));
    return;
  }
}
