#pragma once
// Keyboard and gamepad play, turned into the pointer presses a touch player makes, so the game
// handles them exactly as touches (the steering step, its forces, the arrow hints, the drag launch):
//
// - Steering while the steering region is up: A, Left or the gamepad's left (d-pad, stick, left
//   shoulder) hold the left half of the screen; D, Right or the gamepad's right hold the right half.
//   Both sides at once hold neither.
// - Launch: holding Space (or the gamepad's A) presses the ball and draws it back to the pull level;
//   Down (or the gamepad's down) pulls further, Up less, PullRate of the full reach per second;
//   letting go releases the drag, which launches with the ratio the drag gives.
// - Blast: B, Enter or the gamepad's X tap the blast button while it is up.
// - Reward screen: Left/Right move the focus (a yellow outline) between its buttons, Enter, Space or
//   the gamepad's A tap the focused one.
// - Between games (the menu, its panels and pop-ups, before the ball is pressed; a video's card
//   over the reward screen): the KeyboardFocus on the same object moves a focus ring over the
//   buttons (arrows, Tab) and taps the focused one (Enter, Space, the gamepad's A); while it shows
//   no ring, Space and A press the ball as above.
// Nothing happens while the game is paused (the ring goes away).
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

class InputSystem;
class KeyboardFocus;
class Outline;
class RectTransform;

class KeyboardControls : public Component<KeyboardControls> {
 public:
  // Pointer ids of the presses made here: a finger for the steering (apart from real touches); the
  // launch and the taps press as the mouse would.
  static constexpr int64_t SteeringPointer = 1'000'001;

  // Share of the full draw-back that a launch hold starts at, and how fast Up/Down change it.
  float StartPull = 0.6f;
  float PullRate = 1.0f;
  Color FocusColor = Color::Hex(0xFFC83D);
  Vector2 FocusDistance{6, -6};

  // The pull the ball is (or would be) drawn back to, 0 to 1.
  float Pull() const { return _pull; }

  void OnEnable() override;
  void OnDisable() override;

  // The work of one input stage (public for the input system's translator and tests).
  void Translate(InputSystem& input);

 private:
  // Before the ball is pressed with no reward screen up, or after the reward was taken.
  bool InMenu() const;
  // The menu's focus ring; true when it took this stage's Space / Enter / A.
  bool Menu(InputSystem& input, KeyboardFocus* focus);
  void Steer(InputSystem& input);
  void Launch(InputSystem& input);
  void Blast(InputSystem& input);
  void Reward(InputSystem& input);
  void FinishTap(InputSystem& input);
  void Tap(InputSystem& input, const RectTransform& rect);
  // The reward screen's buttons a tap would reach now (none while a video's card covers them).
  std::vector<RectTransform*> RewardButtons() const;
  // Feeds a pointer event; what it presses may change which buttons are reachable.
  void Feed(InputSystem& input, const PointerSample& sample);
  void ShowRewardFocus(const std::vector<RectTransform*>& buttons);

  int _steering = 0;  // -1 left half held, +1 right half, 0 none
  bool _launching = false;
  Vector2 _launchPress;
  float _pull = 0;
  bool _tapPending = false;
  // RewardButtons() of this input stage until a pointer event is fed: each asks for a layout.
  mutable std::optional<std::vector<RectTransform*>> _rewardButtons;
  Vector2 _tapAt;
  size_t _rewardFocus = 0;
};
