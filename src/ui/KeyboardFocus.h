#pragma once
// Keyboard and gamepad focus over the buttons of the screens between games (the menu, its panels
// and pop-ups), shown as a yellow ring drawn above everything, over the focused button.
//
// Which buttons can take the focus: the ones a tap at their centre would reach now, through the
// same routing a finger's press takes (UiSystem::Raycast on the screen-space canvases). So only
// visible, interactable buttons qualify, and an open panel whose backdrop takes presses traps the
// focus inside it, exactly as it traps a finger.
//
// The rule, so that Space still launches from the menu (which is also the launch screen):
// - No ring shows until an arrow key, Tab or the gamepad's d-pad or stick is pressed. The first
//   press puts it on the first button in Tab order (Shift+Tab: the last); later ones move it.
// - Arrows (d-pad, stick) move it to the nearest button in that direction; Tab and Shift+Tab
//   cycle through every button in reading order (top row first, left to right).
// - While the ring shows, Enter, Space or the gamepad's A tap the focused button as a pointer tap.
// - Backspace or the gamepad's B put the ring away; so do a mouse or touch press and a pressed
//   ball (the caller's Hide). With no ring, Space and the gamepad's A press the ball as before.
// - When the focused button can no longer be reached (its panel closed, another opened over it),
//   the ring moves to the reachable button nearest to where it was; while none is reachable (a
//   panel still opening) it waits unseen.
// The game's KeyboardControls drives it from the input system's key translator, between games only,
// so its taps are routed in the same input stage as a finger's.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/ui/RectTransform.h"

class Button;
class InputSystem;
class SceneObject;

class KeyboardFocus : public Component<KeyboardFocus> {
 public:
  enum class Direction { Left, Right, Up, Down };

  Color RingColor = Color::Hex(0xFFC83D);
  // Canvas units (at a 720-pixel-high reference) the ring stands out around the button.
  float RingPadding = 7;
  // The width of the ring's line in its nine-sliced sprite's pixels. Read when the ring is first made.
  float RingThickness = 5;
  // Above every canvas of the game. Read when the ring is first made.
  int RingSortOrder = 1000;

  // How a focused button is pressed: the caller's tap (a pointer press and release over it).
  using Tap = std::function<void(const RectTransform&)>;

  // One input stage: reads the navigation keys and taps the focused button on Enter, Space or the
  // gamepad's A. True when this stage's Space / A / Enter went to the focus (so they press nothing else).
  bool Navigate(InputSystem& input, const Tap& tap);
  void Hide();
  bool IsShown() const { return _shown; }
  // The focused button, or nullptr (no ring, or none reachable yet).
  Button* Focused() const;

  // The buttons a tap at their centre would reach now, in Tab order.
  static std::vector<Button*> Reachable();
  // Whether a tap at the button's centre reaches it now.
  static bool IsReachable(const Button& button);
  // The same against the layout as it stands: for a caller that has just called UiSystem::Layout()
  // and asks about several buttons (each layout walks every canvas).
  static bool IsReachableLaidOut(const Button& button);
  // The rectangle (screen pixels, origin bottom-left) nearest to `from` in that direction, or -1:
  // the one whose centre lies ahead with the least distance ahead plus twice the sideways gap between
  // the two rectangles (zero when they overlap sideways), the earliest on a tie.
  static int Nearest(const UiRect& from, const std::vector<UiRect>& candidates, Direction direction);

  void LateUpdate() override;

 private:
  void Show(Button& button);
  void Move(Direction direction);
  void Cycle(bool backwards);
  // Keeps the focus on a reachable button, or on none while none is reachable.
  void Revalidate();
  void PlaceRing();
  SceneObject& Ring();

  bool _shown = false;
  Ref<Button> _focused;
  UiRect _lastBounds;
  Ref<SceneObject> _ringCanvas;
  Ref<RectTransform> _ring;
};
