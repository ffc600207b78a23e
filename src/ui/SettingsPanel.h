#pragma once
// The settings panel of the menu, opened by the settings button beside the menu's toggle: music and
// effects volume (sliders with minus and plus steps), the sound switch, reduced motion, the
// left-handed layout, larger text and the language ("system" or one of the text table's). Every
// change is written to settings.json at once and applied at once: the volumes and the switches
// become the settings in effect (SoundSettings::Apply), larger text the UI's text scale, which every
// text takes when it is next laid out; a new language is chosen for the texts, and for it or a change
// of hand the scene is rebuilt (ReloadScene), the panel opening again, without its pop, in the new
// scene. The panel's backdrop takes presses, so the keyboard focus stays inside it while it is up.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CanvasGroup;
class RectTransform;
class Text;
class UiImage;
class UiSlider;
struct Sprite;

class SettingsPanel : public Component<SettingsPanel> {
 public:
  static Ref<SettingsPanel> Instance;

  // The dimmed backdrop with the card on it: inactive while the panel is closed.
  Ref<CanvasGroup> Overlay;
  Ref<RectTransform> Card;
  Ref<UiSlider> MusicSlider;
  Ref<UiSlider> EffectsSlider;
  Ref<UiImage> SoundSwitch;
  std::shared_ptr<const Sprite> SpriteSoundOn;
  std::shared_ptr<const Sprite> SpriteSoundOff;
  Ref<UiImage> ReducedMotionSwitch;
  Ref<UiImage> LeftHandSwitch;
  Ref<UiImage> LargerTextSwitch;
  Ref<Text> LanguageLabel;
  // Where the settings are kept; empty: SoundSettings::DefaultPath().
  std::string SettingsPath;
  // Seconds of the panel's fade and pop.
  float TransitionDuration = 0.2f;
  // Rebuilds the scene so that every text is shown in the language just chosen.
  std::function<void()> ReloadScene;

  bool IsOpen() const { return _open; }
  void Open() { Show(true); }
  void Close();
  void SetMusic(float volume);
  void SetEffects(float volume);
  void ToggleSound();
  void ToggleReducedMotion();
  // Mirrors the side buttons and the blast button: the scene is rebuilt with them at the other edge.
  void ToggleLeftHand();
  // Every text of the screen larger, or back to its usual size, at once: no rebuild.
  void ToggleLargerText();
  // The next of "system" and the table's languages, after the one in effect.
  void NextLanguage();

  void Awake() override;
  void Start() override;

 private:
  void Show(bool animate);
  std::string Path() const;
  void ShowSettings();
  // Saves and applies the volumes and the switch.
  void Store();

  bool _open = false;
  // The settings as shown, read when the panel opens.
  std::string _language = "system";
  float _music = 0, _effects = 0;
  bool _sound = true;
  bool _reducedMotion = false;
  bool _leftHanded = false;
  bool _largerText = false;
  // Set when a language or hand change rebuilds the scene: the next scene's panel opens at once.
  static bool _reopen;
};
