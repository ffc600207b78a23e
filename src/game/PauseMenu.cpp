/*
 * Stops and restarts the game clock and runs the overlay shown meanwhile. Update toggles on the
 * pause keys and, while paused, passes the other keys to the button list. _paused makes a repeated
 * Pause or Resume do nothing, and tells the closing fade whether the menu was opened again. The
 * overlay, panel and sound label are each tested before use, so the clock stops even without them.
 */
#include "game/PauseMenu.h"

#include "audio/SoundSettings.h"
#include "localisation/Localisation.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/math/Vector.h"
#include "platform/time/GameClock.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

Ref<PauseMenu> PauseMenu::Instance;

namespace {
constexpr float kPanelPopScale = 0.85f;

// Without a bound clock this does nothing, though the callers still change _paused.
void SetClockPaused(bool paused) {
  if (GameClock* clock = Time::Bound()) clock->SetPaused(paused);
}
}  // namespace

void PauseMenu::Awake() {
  Instance = this;
  if (Overlay) Overlay->GetSceneObject().SetActive(false);
  ShowSoundState(SoundSettings::Load(Path()).Sound);
}

void PauseMenu::OnDestroy() {
  // A scene change must not leave the next scene frozen.
  if (_paused) SetClockPaused(false);
  _paused = false;
}

void PauseMenu::Update() {
  if (Input::KeyDown(KeyCode::Escape) || Input::KeyDown(KeyCode::GamepadStart)) {
    TogglePause();
    return;
  }
  if (_paused) NavigateByKeys();
}

void PauseMenu::NavigateByKeys() {
  if (Buttons.empty()) return;
  if (Input::KeyDown(KeyCode::UpArrow) || Input::KeyDown(KeyCode::GamepadUp)) {
    // The size is added before subtracting because _focus is unsigned: with three buttons, 0
    // becomes (0 + 3 - 1) % 3 = 2.
    _focus = (_focus + Buttons.size() - 1) % Buttons.size();
  } else if (Input::KeyDown(KeyCode::DownArrow) || Input::KeyDown(KeyCode::GamepadDown)) {
    _focus = (_focus + 1) % Buttons.size();
  } else if (Input::KeyDown(KeyCode::Return) || Input::KeyDown(KeyCode::Space) || Input::KeyDown(KeyCode::GamepadA)) {
    if (Button* button = Buttons[_focus].Get()) button->Click();
  }
  ShowFocus();
}

// Rings are matched to Buttons by index, so both lists must keep the same order.
void PauseMenu::ShowFocus() {
  for (size_t i = 0; i < FocusRings.size(); ++i) {
    if (FocusRings[i]) FocusRings[i]->SetActive(i == _focus);
  }
}

void PauseMenu::Pause() {
  if (_paused) return;
  _paused = true;
  SetClockPaused(true);
  // Read from the settings again at each pause, so a switch saved elsewhere since then shows on
  // the label.
  ShowSoundState(SoundSettings::Load(Path()).Sound);
  if (!Overlay) return;
  Overlay->GetSceneObject().SetActive(true);
  _focus = 0;
  ShowFocus();
  Overlay->BlocksRaycasts = true;
  Overlay->SetAlpha(0);
  // The clock is already stopped here, so without SetRunsWhilePaused the fade would stay at alpha
  // 0.
  Tween::Fade(*Overlay, 1, TransitionDuration).SetRunsWhilePaused();
  if (Panel) {
    Panel->GetTransform().SetLocalScale(Vector3::One() * kPanelPopScale);
    Tween::Scale(Panel->GetTransform(), Vector3::One(), TransitionDuration).SetEase(Ease::OutBack).SetRunsWhilePaused();
  }
}

void PauseMenu::Resume() {
  if (!_paused) return;
  _paused = false;
  SetClockPaused(false);
  if (!Overlay) return;
  // Presses reach the game again at once; the fade is only for the eye.
  Overlay->BlocksRaycasts = false;
  CanvasGroup& overlay = *Overlay;
  // If the game is paused again within the 0.15 second fade, the completion finds _paused true and
  // leaves the reopened overlay active.
  Tween::Fade(overlay, 0, TransitionDuration).SetRunsWhilePaused().OnComplete([this, &overlay] {
    if (!_paused) overlay.GetSceneObject().SetActive(false);
  });
}

void PauseMenu::ToggleSound() {
  std::string path = Path();
  // From the settings in effect: a replay's recorded layout must survive the switch.
  SoundSettings settings = SoundSettings::InEffect();
  settings.Sound = !settings.Sound;
  settings.Apply();
  settings.Save(path);
  ShowSoundState(settings.Sound);
}

std::string PauseMenu::Path() const { return SettingsPath.empty() ? SoundSettings::DefaultPath() : SettingsPath; }

void PauseMenu::ShowSoundState(bool on) {
  if (SoundLabel) SoundLabel->SetText(Localisation::Get(on ? "pause.sound.on" : "pause.sound.off"));
}
