/*
 * Converts window positions and key names into the input types, and gives game code read access to
 * the current engine's input state. The functions in the Input namespace hold no state: each looks
 * up the InputSystem anew on every call, so they follow whichever engine is current. When the
 * lookup gives null they answer false, zero or a default position, so callers need no check of
 * their own. Answers about keys and buttons change when the system runs its input stage, not at
 * the moment a sample is fed.
 */
#include "platform/input/Input.h"

#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"

PointerSample PointerSample::FromWindow(int64_t id, PointerPhase phase, float windowX, float windowY) {
  auto height = static_cast<float>(Device::Screen().Height);
  // Only y is mirrored: with a screen height of 800, a window y of 100 becomes 700. The height is
  // read on each call, so a sample already made keeps the height of its time.
  return {id, phase, {windowX, height - windowY}};
}

KeyCode KeyFromName(std::string_view name) {
  // Relies on A to Z, Alpha0 to Alpha9 and F1 to F12 each being consecutive in KeyCode: 'c' gives
  // A + 2, which is C.
  auto offset = [](KeyCode first, int n) { return static_cast<KeyCode>(static_cast<int>(first) + n); };
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') return offset(KeyCode::A, c - 'a');
    if (c >= 'A' && c <= 'Z') return offset(KeyCode::A, c - 'A');
    if (c >= '0' && c <= '9') return offset(KeyCode::Alpha0, c - '0');
  }
  // A lone "F" was already taken as the letter above. "F12" gives n = 1 * 10 + 2 = 12, so F1 + 11;
  // "F0" and "F13" parse but are out of range and give None.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return KeyCode::None;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? offset(KeyCode::F1, n - 1) : KeyCode::None;
  }
  struct Named {
    std::string_view Name;
    KeyCode Key;
  };
  static constexpr Named named[] = {{"Space", KeyCode::Space},       {"Return", KeyCode::Return},
                                    {"Escape", KeyCode::Escape},     {"Backspace", KeyCode::Backspace},
                                    {"Tab", KeyCode::Tab},           {"Left", KeyCode::LeftArrow},
                                    {"Right", KeyCode::RightArrow},  {"Up", KeyCode::UpArrow},
                                    {"Down", KeyCode::DownArrow},
                                    {"Gamepad A", KeyCode::GamepadA},
                                    {"Gamepad B", KeyCode::GamepadB},
                                    {"Gamepad X", KeyCode::GamepadX},
                                    {"Gamepad Y", KeyCode::GamepadY},
                                    {"Gamepad Start", KeyCode::GamepadStart},
                                    {"Gamepad Left Shoulder", KeyCode::GamepadLeftShoulder},
                                    {"Gamepad Right Shoulder", KeyCode::GamepadRightShoulder},
                                    {"Gamepad Left", KeyCode::GamepadLeft},
                                    {"Gamepad Right", KeyCode::GamepadRight},
                                    {"Gamepad Up", KeyCode::GamepadUp},
                                    {"Gamepad Down", KeyCode::GamepadDown},
                                    {"Left Shift", KeyCode::LeftShift},
                                    {"Right Shift", KeyCode::RightShift}};
  // The match is exact and case-sensitive, unlike that of the single letters.
  for (const Named& entry : named) {
    if (entry.Name == name) return entry.Key;
  }
  return KeyCode::None;
}

namespace Input {
bool PrimaryButton() {
  InputSystem* input = InputSystem::Existing();
  return input && input->PrimaryButton();
}
bool PrimaryButtonDown() {
  InputSystem* input = InputSystem::Existing();
  return input && input->PrimaryButtonDown();
}
bool PrimaryButtonUp() {
  InputSystem* input = InputSystem::Existing();
  return input && input->PrimaryButtonUp();
}
Vector2 PointerPosition() {
  InputSystem* input = InputSystem::Existing();
  return input ? input->PointerPosition() : Vector2{};
}
bool KeyDown(KeyCode key) {
  InputSystem* input = InputSystem::Existing();
  return input && input->KeyDown(key);
}
bool Key(KeyCode key) {
  InputSystem* input = InputSystem::Existing();
  return input && input->Key(key);
}
int PressedPointerCount() {
  InputSystem* input = InputSystem::Existing();
  return input ? input->PressedPointerCount() : 0;
}
}  // namespace Input
