#pragma once
// SDL's game controllers as the haptics see them: while a controller that can rumble is connected, a
// GamepadRumble over it is the installed haptics backend; when it goes, the backend goes with it.
// Only the window run makes one, so headless runs never start SDL's controller subsystem.
class GamepadRumble;

class RumbleGamepads {
 public:
  // Starts SDL's game-controller subsystem and takes a controller that is already connected. Without
  // the subsystem (one information line) nothing is ever installed.
  RumbleGamepads();
  // Removes its backend if it is still the installed one, then stops the subsystem.
  ~RumbleGamepads();
  RumbleGamepads(const RumbleGamepads&) = delete;
  RumbleGamepads& operator=(const RumbleGamepads&) = delete;

  // To be called whenever a controller was connected or disconnected: lets the controller in use go
  // once it is disconnected, and takes the first connected one that can rumble when none is in use.
  void ControllersChanged();
  // Whether a controller's rumble is the installed haptics backend.
  bool InUse() const;

 private:
  bool StillConnected() const;
  void Release();
  void TakeFirstWithRumble();

  bool _started = false;
  GamepadRumble* _backend = nullptr;
  int _instanceId = -1;  // SDL's joystick instance id of the controller in use
};
