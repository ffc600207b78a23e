#pragma once
// Input: what the platform's event pump feeds in (plain, SDL-free samples) and what game code reads
// (the primary pointer's button and position, key presses of this frame).
//
// Feeding (the window's event pump, or tests):
//   auto& input = engine.Require<InputSystem>();
//   input.FeedPointer({PointerEvent::MouseId, PointerPhase::Down, {x, y}});
//   input.FeedKey(KeyCode::P, true);
// Samples are queued and delivered in the engine's input stage (the start of the next frame), in
// the order fed. Positions follow PointerEvent's convention: pixels, origin bottom-left, y up;
// PointerSample::FromWindow converts window coordinates (origin top-left, y down).
#include <cstdint>
#include <string_view>

#include "platform/input/PointerEvent.h"
#include "platform/math/Vector.h"

enum class PointerPhase : uint8_t { Down, Move, Up };

// The mouse is one pointer (PointerEvent::MouseId) pressed by its left button only; each touch is a
// pointer of its own, its id kept from down to up.
struct PointerSample {
  int64_t Id = PointerEvent::MouseId;
  PointerPhase Phase = PointerPhase::Move;
  Vector2 Position;  // pixels, origin bottom-left, y up

  // From window coordinates (origin top-left, y down) over the current Device::Screen() height.
  static PointerSample FromWindow(int64_t id, PointerPhase phase, float windowX, float windowY);
};

// Keys the game and the debug overlays read. The window maps its key codes onto these.
enum class KeyCode : uint16_t {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  // A game controller's buttons; its d-pad and left stick both press the four directions.
  GamepadA, GamepadB, GamepadX, GamepadY, GamepadStart, GamepadLeftShoulder, GamepadRightShoulder,
  GamepadLeft, GamepadRight, GamepadUp, GamepadDown,
  // Read with Tab (Shift+Tab goes backwards).
  LeftShift, RightShift,
  Count
};

// The key of a key name as SDL spells them ("A", "p", "7", "Space", "Return", "Escape", "Backspace",
// "Tab", "Left", "Right", "Up", "Down", "Left Shift", "Right Shift", "F1".."F12"; letters in either case), or of a gamepad control
// ("Gamepad A", "Gamepad B", "Gamepad X", "Gamepad Y", "Gamepad Start", "Gamepad Left Shoulder",
// "Gamepad Right Shoulder", "Gamepad Left", "Gamepad Right", "Gamepad Up", "Gamepad Down"); None when
// unknown.
KeyCode KeyFromName(std::string_view name);

// The current engine's input state. Everything reads false / zero when the engine has no InputSystem.
namespace Input {
// The primary pointer's button is held: the mouse's left button, else the oldest touch still down
// (touches stand in for the mouse, as on a phone).
bool PrimaryButton();
// It went down / up during this frame's input stage.
bool PrimaryButtonDown();
bool PrimaryButtonUp();
// The primary pointer's position: the mouse's last position, or the oldest touch while one is down.
Vector2 PointerPosition();
// The key went down during this frame's input stage (auto-repeat is not a new press).
bool KeyDown(KeyCode key);
// The key is held.
bool Key(KeyCode key);
// Pointers held down right now (mouse button and touches).
int PressedPointerCount();
}  // namespace Input
