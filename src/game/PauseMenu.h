#pragma once
// The pause: Esc (or the gamepad's Start) stops the game's clock, so game time, physics and every
// game-time tween stand still, and shows a small overlay whose own motion follows the wall clock:
// resume, sound on/off (the Sound switch of settings.json) and quit (asks the window run to close).
// The window run also pauses when the window loses the keyboard focus.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;
class CanvasGroup;
class RectTransform;
class Text;

class PauseMenu : public Component<PauseMenu> {
 public:
  static Ref<PauseMenu> Instance;

  // The overlay: inactive while the game runs.
  Ref<CanvasGroup> Overlay;
  Ref<RectTransform> Panel;
  Ref<Text> SoundLabel;
  // The overlay's buttons top to bottom, and the ring shown around the one the keys have focused
  // (Up/Down move it, Enter, Space or the gamepad's A presses it).
  std::vector<Ref<Button>> Buttons;
  std::vector<Ref<SceneObject>> FocusRings;
  // Where the sound switch is kept; empty: SoundSettings::DefaultPath().
  std::string SettingsPath;
  // Wall-clock seconds of the overlay's fade and pop.
  float TransitionDuration = 0.15f;

  bool IsPaused() const { return _paused; }
  bool QuitRequested() const { return _quitRequested; }

  void Pause();
  void Resume();
  void TogglePause() { _paused ? Resume() : Pause(); }
  // Flips the Sound setting, saves it and applies it at once.
  void ToggleSound();
  void Quit() { _quitRequested = true; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::string Path() const;
  void ShowSoundState(bool on);
  void NavigateByKeys();
  void ShowFocus();

  bool _paused = false;
  bool _quitRequested = false;
  size_t _focus = 0;
};
