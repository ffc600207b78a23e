#pragma once
// SDL's game-controller events turned into the keys the game reads ("Gamepad A", "Gamepad Left"...,
// see KeyFromName): the buttons the game uses, the d-pad, and the left stick as the four direction
// keys. The window's event pump hands every event here; tests feed it from SDL's virtual
// controllers. It also opens each controller as it is connected (and closes it when it goes),
// since SDL reports the buttons of open controllers only.
#include <functional>
#include <unordered_map>

#include "platform/render/WindowInput.h"

union SDL_Event;

class GamepadKeys {
 public:
  using KeySink = std::function<void(const KeyInput&)>;

  GamepadKeys() = default;
  ~GamepadKeys();
  GamepadKeys(const GamepadKeys&) = delete;
  GamepadKeys& operator=(const GamepadKeys&) = delete;

  // Handles a controller event (added, removed, button, axis): the keys it presses or releases go
  // to `sink`, in order. False for events of other kinds, which it leaves alone.
  bool Handle(const SDL_Event& event, const KeySink& sink);
  // Controllers opened here and still connected.
  size_t OpenControllers() const { return _controllers.size(); }

  // A stick direction counts as pressed past half its travel and as released below a third, so a
  // stick resting near the threshold does not chatter.
  static constexpr int StickPress = 16384;
  static constexpr int StickRelease = 10923;

 private:
  void Opened(int deviceIndex);
  void Closed(int instanceId);
  void StickMoved(uint8_t axis, int16_t value, const KeySink& sink);

  std::unordered_map<int, void*> _controllers;  // SDL joystick instance id -> SDL_GameController
  int _stickX = 0, _stickY = 0;                 // -1, 0, +1: the stick direction held as a key
};
