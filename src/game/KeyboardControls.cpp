/*
 * Turns held and pressed keys into pointer events, so the game receives them as ordinary presses.
 * OnEnable installs Translate as the input system's key translator; each call first releases the
 * previous stage's tap, then runs the menu, launch, steering, blast and reward steps in that
 * order. The launch and the taps share the mouse's pointer id, so Tap refuses to start while
 * _launching or _tapPending is set, while steering has an id of its own. The list of reachable
 * reward buttons is cached within a stage and dropped whenever an event is fed.
 */
#include "game/KeyboardControls.h"

#include <algorithm>

#include "game/Ball.h"
#include "game/Gameplay.h"
#include "game/PauseMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/time/GameClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "progression/Rewards.h"
#include "ui/KeyboardFocus.h"

namespace {
// World units of draw-back per screen pixel on a screen 800 pixels high: the drag's own mapping.
constexpr float kDragWorldPerPixel = 0.025f;

// Held state suits steering and the pull, which last as long as the key; AnyDown reports a new
// press, so holding B taps the blast button once, not on every stage.
bool AnyHeld(const InputSystem& input, std::initializer_list<KeyCode> keys) {
  return std::any_of(keys.begin(), keys.end(), [&](KeyCode key) { return input.Key(key); });
}
bool AnyDown(const InputSystem& input, std::initializer_list<KeyCode> keys) {
  return std::any_of(keys.begin(), keys.end(), [&](KeyCode key) { return input.KeyDown(key); });
}
bool Shown(const Ref<SceneObject>& object) { return object && object->ActiveInHierarchy(); }
bool Shown(const RectTransform* rect) { return rect && rect->GetSceneObject().ActiveInHierarchy(); }
}  // namespace

void KeyboardControls::OnEnable() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  // The translator is called by the input system, so it tests the Ref and IsActiveAndEnabled on
  // each call before touching any member.
  Ref<KeyboardControls> self = this;
  engine->Require<InputSystem>().SetKeyTranslator([self](InputSystem& system) {
    if (self && self->IsActiveAndEnabled()) self->Translate(system);
  });
}

void KeyboardControls::OnDisable() {
  if (InputSystem* input = InputSystem::Existing()) input->SetKeyTranslator({});
}

void KeyboardControls::Translate(InputSystem& input) {
  _rewardButtons.reset();
  // Runs before the pause check, so a tap whose press opened the pause still gets its release, and
  // before the steps below, so one of them can start a new tap in this same stage.
  FinishTap(input);
  KeyboardFocus* focus = GetSceneObject().GetComponent<KeyboardFocus>();
  if (PauseMenu::Instance && PauseMenu::Instance->IsPaused()) {
    if (focus) focus->Hide();
    return;
  }
  if (!Gameplay::Instance) return;
  // Space and the gamepad's A serve both the focus ring and the launch: when the ring took the
  // press, Launch must not see it as well.
  if (!Menu(input, focus)) Launch(input);
  Steer(input);
  Blast(input);
  Reward(input);
}

// Dereferences Gameplay::Instance, so it may run only after Translate has checked it. A shown
// reward screen decides the answer alone; otherwise _launching rules the menu out, which keeps
// Launch running until the hold is released.
bool KeyboardControls::InMenu() const {
  const Gameplay& gameplay = *Gameplay::Instance;
  const Ball* ball = gameplay.WreckingBall ? gameplay.WreckingBall->GetComponent<Ball>() : nullptr;
  const Rewards* rewards = Rewards::Instance.Get();
  bool rewardShown = rewards && rewards->IsShown();
  // Once the reward is taken, or while a video's card covers its buttons, what is up over the game
  // is the focus's.
  if (rewardShown) return rewards->RewardTaken() || RewardButtons().empty();
  return !_launching && ball && !ball->IsLaunched() && gameplay.CurrentPhase() == Phase::Launch;
}

bool KeyboardControls::Menu(InputSystem& input, KeyboardFocus* focus) {
  if (!focus) return false;
  if (!InMenu()) {
    focus->Hide();
    return false;
  }
  return focus->Navigate(input, [this, &input](const RectTransform& rect) { Tap(input, rect); });
}

// Feeds events only when the wanted side differs from _steering, so a held key is one long press.
// Once RegionControl is hidden the side becomes 0, which releases a press still held.
void KeyboardControls::Steer(InputSystem& input) {
  const Gameplay& gameplay = *Gameplay::Instance;
  int side = 0;
  if (Shown(gameplay.RegionControl)) {
    bool left = AnyHeld(input, {KeyCode::A, KeyCode::LeftArrow, KeyCode::GamepadLeft, KeyCode::GamepadLeftShoulder});
    bool right = AnyHeld(input, {KeyCode::D, KeyCode::RightArrow, KeyCode::GamepadRight, KeyCode::GamepadRightShoulder});
    side = left == right ? 0 : (left ? -1 : 1);
  }
  if (side == _steering) return;
  Device::ScreenSize screen = Device::Screen();
  float y = static_cast<float>(screen.Height) * 0.5f;
  // The middle of each half: well clear of the column that splits them.
  float x = static_cast<float>(screen.Width) * (side < 0 ? 0.25f : 0.75f);
  // The old press is lifted before the new one starts, since both use SteeringPointer. On a screen
  // 1600 pixels wide, going from left to right sends Up and then Down at x = 1200; letting go
  // sends only Up.
  if (_steering != 0) Feed(input, {SteeringPointer, PointerPhase::Up, {x, y}});
  if (side != 0) Feed(input, {SteeringPointer, PointerPhase::Down, {x, y}});
  _steering = side;
}

void KeyboardControls::Launch(InputSystem& input) {
  const Gameplay& gameplay = *Gameplay::Instance;
  const Ball* ball = gameplay.WreckingBall ? gameplay.WreckingBall->GetComponent<Ball>() : nullptr;
  bool held = AnyHeld(input, {KeyCode::Space, KeyCode::GamepadA});
  if (!_launching) {
    // The ball and camera tests are what permit the dereferences below; a shown reward screen
    // leaves Space and A to the reward buttons or the menu.
    bool canPress = ball && !ball->IsLaunched() && gameplay.CurrentPhase() == Phase::Launch && Camera::Main() &&
                    !(Rewards::Instance && Rewards::Instance->IsShown());
    if (!canPress || !AnyDown(input, {KeyCode::Space, KeyCode::GamepadA})) return;
    if (KeyboardFocus* focus = GetSceneObject().GetComponent<KeyboardFocus>()) focus->Hide();
    Vector3 at = Camera::Main()->WorldToScreenPoint(gameplay.WreckingBall->GetTransform().Position());
    _launchPress = {at.x, at.y};
    _pull = StartPull;
    _launching = true;
    // The press lands on the ball itself; the event fed after this branch already moves it to the
    // StartPull distance in the same stage.
    Feed(input, {PointerEvent::MouseId, PointerPhase::Down, _launchPress});
  } else {
    // With the default PullRate of 1, holding Down takes _pull from 0.6 to its limit of 1 in 0.4
    // seconds; Up and Down together cancel out.
    float step = PullRate * static_cast<float>(Time::RealDeltaTime());
    if (AnyHeld(input, {KeyCode::DownArrow, KeyCode::GamepadDown})) _pull += step;
    if (AnyHeld(input, {KeyCode::UpArrow, KeyCode::GamepadUp})) _pull -= step;
    _pull = std::clamp(_pull, 0.0f, 1.0f);
  }
  // Down the screen by the pixels that draw the ball back `_pull` of its reach.
  float maxDrag = ball ? ball->MaxDrag : 0.0f;
  // On a screen 800 pixels high, a pull of 0.6 with a MaxDrag of 2 gives 0.6 * 2 * 1 / 0.025 = 48
  // pixels; at 1600 high it gives 96. Without a ball the distance is 0 and the pointer stays at
  // the press point.
  float pixels = _pull * maxDrag * (static_cast<float>(Device::Screen().Height) / 800.0f) / kDragWorldPerPixel;
  Vector2 at = _launchPress - Vector2(0, pixels);
  // While the key is held each stage repeats Move at the current pull; the first stage without it
  // sends Up at the same kind of offset, so the release carries the final pull.
  Feed(input, {PointerEvent::MouseId, held ? PointerPhase::Move : PointerPhase::Up, at});
  if (!held) _launching = false;
}

void KeyboardControls::Blast(InputSystem& input) {
  const Gameplay& gameplay = *Gameplay::Instance;
  // A button that is null or inactive in the hierarchy counts as not up, so the keys do nothing.
  if (gameplay.CurrentPhase() != Phase::Crash || !Shown(gameplay.EffectButton)) return;
  if (!AnyDown(input, {KeyCode::B, KeyCode::Return, KeyCode::GamepadX})) return;
  if (const RectTransform* rect = gameplay.EffectButton->GetComponent<RectTransform>()) Tap(input, *rect);
}

void KeyboardControls::Reward(InputSystem& input) {
  Rewards* rewards = Rewards::Instance.Get();
  if (!rewards || !rewards->IsShown() || rewards->RewardTaken()) return;
  std::vector<RectTransform*> buttons = RewardButtons();
  if (buttons.empty()) return;
  // Left picks the first button and Right the last; with a single button both give index 0. The
  // min below handles a list that has shrunk since the last stage, such as index 1 with one button
  // left, and relies on the empty check above.
  if (AnyDown(input, {KeyCode::LeftArrow, KeyCode::A, KeyCode::GamepadLeft})) _rewardFocus = 0;
  if (AnyDown(input, {KeyCode::RightArrow, KeyCode::D, KeyCode::GamepadRight})) _rewardFocus = buttons.size() - 1;
  _rewardFocus = std::min(_rewardFocus, buttons.size() - 1);
  ShowRewardFocus(buttons);
  if (AnyDown(input, {KeyCode::Return, KeyCode::Space, KeyCode::GamepadA})) Tap(input, *buttons[_rewardFocus]);
}

void KeyboardControls::Feed(InputSystem& input, const PointerSample& sample) {
  input.FeedPointer(sample);
  _rewardButtons.reset();
}

std::vector<RectTransform*> KeyboardControls::RewardButtons() const {
  if (_rewardButtons) return *_rewardButtons;
  // Stored before the early return, so an empty answer is cached too. The regular button is tried
  // first, which puts it at the index Left focuses when both are reachable.
  std::vector<RectTransform*>& buttons = _rewardButtons.emplace();
  const Rewards* rewards = Rewards::Instance.Get();
  UiSystem* ui = UiSystem::Existing();
  if (!rewards || !ui) return buttons;
  // One layout for both buttons: this runs every input stage while the reward shows.
  ui->Layout();
  for (RectTransform* rect : {rewards->RegularRewardButton.Get(), rewards->AdsRewardButton.Get()}) {
    const Button* button = Shown(rect) ? rect->GetSceneObject().GetComponent<Button>() : nullptr;
    if (button && KeyboardFocus::IsReachableLaidOut(*button)) buttons.push_back(rect);
  }
  return buttons;
}

void KeyboardControls::ShowRewardFocus(const std::vector<RectTransform*>& buttons) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    SceneObject& object = buttons[i]->GetSceneObject();
    // An outline is added once and then reused; buttons without the focus keep theirs at alpha 0.
    Outline* ring = object.GetComponent<Outline>();
    if (!ring) {
      ring = object.AddComponent<Outline>();
      ring->EffectDistance = FocusDistance;
    }
    Color color = FocusColor;
    color.a = i == _rewardFocus ? 1.0f : 0.0f;
    ring->EffectColor = color;
  }
}

// A tap is a press in one input stage and its release in the next, as a quick finger makes it.
void KeyboardControls::Tap(InputSystem& input, const RectTransform& rect) {
  // The launch and the taps press with one pointer id, so a second press may not start before the
  // first is released.
  if (_tapPending || _launching) return;
  _tapAt = UiSystem::Existing() ? UiSystem::Existing()->ScreenBounds(rect).Center() : Vector2{};
  Feed(input, {PointerEvent::MouseId, PointerPhase::Down, _tapAt});
  _tapPending = true;
}

void KeyboardControls::FinishTap(InputSystem& input) {
  if (!_tapPending) return;
  // Uses the stored point instead of asking for the bounds again, so press and release match even
  // if the button has moved.
  Feed(input, {PointerEvent::MouseId, PointerPhase::Up, _tapAt});
  _tapPending = false;
}
