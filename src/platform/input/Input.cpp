#include "platform/input/Input.h"

#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"

PointerSample PointerSample::FromWindow(int64_t id, PointerPhase phase, float windowX, float windowY) {
  auto height = static_cast<float>(Device::Screen().Height);
  return {id, phase, {windowX, height - windowY}};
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
