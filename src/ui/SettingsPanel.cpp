/*
 * Shows the settings in a fading overlay and writes each change through as it is made. Show loads
 * the settings in effect into the panel's fields; the setters and toggles change one field and
 * call Store, which applies and saves them all. Store therefore relies on the fields having been
 * loaded by ShowSettings first. Changes that rebuild the scene set a static flag, which the new
 * panel's Start reads to open itself again.
 */
#include "ui/SettingsPanel.h"

#include <algorithm>

#include "audio/SoundSettings.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTweens.h"
#include "ui/UiSlider.h"

Ref<SettingsPanel> SettingsPanel::Instance;
// Static, so it outlives the panel destroyed with its scene and reaches the next one.
bool SettingsPanel::_reopen = false;

namespace {
constexpr float kCardPopScale = 0.85f;

// Each language named in its own words; "system" in the language in effect.
std::string LanguageName(const std::string& choice) {
  if (choice == "en") return Localisation::Get("settings.language.en");
  if (choice == "fr") return Localisation::Get("settings.language.fr");
  if (choice == "es") return Localisation::Get("settings.language.es");
  return Localisation::Get("settings.language.system");
}
}  // namespace

void SettingsPanel::Awake() {
  Instance = this;
  if (Overlay) Overlay->GetSceneObject().SetActive(false);
}

void SettingsPanel::Start() {
  if (!_reopen) return;
  // Cleared before showing, so one rebuild reopens the panel once and a later scene load starts
  // with it closed.
  _reopen = false;
  // The scene was rebuilt under an open panel: no pop, it simply stays up.
  Show(false);
}

void SettingsPanel::Show(bool animate) {
  if (_open) return;
  _open = true;
  // Comes before the overlay is activated, so the panel never appears with stale values, and it
  // runs even without an overlay, since Store needs the fields.
  ShowSettings();
  if (!Overlay) return;
  Overlay->GetSceneObject().SetActive(true);
  Overlay->BlocksRaycasts = true;
  Overlay->SetAlpha(animate ? 0.0f : 1.0f);
  if (!animate) return;
  Tween::Fade(*Overlay, 1, TransitionDuration);
  if (Card) {
    // The card grows from 0.85 to full size while the overlay fades in over the same duration.
    Card->GetTransform().SetLocalScale(Vector3::One() * kCardPopScale);
    Tween::Scale(Card->GetTransform(), Vector3::One(), TransitionDuration).SetEase(Ease::OutBack);
  }
}

void SettingsPanel::Close() {
  if (!_open) return;
  _open = false;
  if (!Overlay) return;
  // Presses reach the menu again at once; the fade is only for the eye.
  Overlay->BlocksRaycasts = false;
  CanvasGroup& overlay = *Overlay;
  Tween::Fade(overlay, 0, TransitionDuration).OnComplete([this, &overlay] {
    // The panel may have been opened again during the fade; _open is then true and the overlay has
    // to stay active.
    if (!_open) overlay.GetSceneObject().SetActive(false);
  });
}

void SettingsPanel::SetMusic(float volume) {
  // Kept within 0 to 1: a volume of 1.3 is stored as 1.
  _music = std::clamp(volume, 0.0f, 1.0f);
  Store();
}

void SettingsPanel::SetEffects(float volume) {
  _effects = std::clamp(volume, 0.0f, 1.0f);
  Store();
}

void SettingsPanel::ToggleSound() {
  _sound = !_sound;
  Store();
  if (SoundSwitch) SoundSwitch->SpriteRef = _sound ? SpriteSoundOn : SpriteSoundOff;
}

void SettingsPanel::ToggleReducedMotion() {
  _reducedMotion = !_reducedMotion;
  Store();
  if (ReducedMotionSwitch) ReducedMotionSwitch->SpriteRef = _reducedMotion ? SpriteSoundOn : SpriteSoundOff;
}

void SettingsPanel::ToggleLeftHand() {
  _leftHanded = !_leftHanded;
  Store();
  if (LeftHandSwitch) LeftHandSwitch->SpriteRef = _leftHanded ? SpriteSoundOn : SpriteSoundOff;
  if (ReloadScene) {
    // Set before the reload is requested, so the flag is already up however soon the new scene's
    // Start runs. With no ReloadScene wired, the choice is stored and the panel simply stays open.
    _reopen = true;
    ReloadScene();
  }
}

void SettingsPanel::ToggleLargerText() {
  _largerText = !_largerText;
  Store();
  if (LargerTextSwitch) LargerTextSwitch->SpriteRef = _largerText ? SpriteSoundOn : SpriteSoundOff;
}

void SettingsPanel::NextLanguage() {
  std::vector<std::string> choices = SoundSettings::LanguageChoices();
  auto at = std::find(choices.begin(), choices.end(), _language);
  // Steps through the choices and wraps: with three, the first leads to the second and the third
  // back to the first. A stored language that is not in the list also goes to the first. The list
  // must not be empty.
  _language = (at == choices.end() || at + 1 == choices.end()) ? choices.front() : *(at + 1);
  Store();
  // "system" hands the choice back to the system's language.
  Device::SetSystemLanguage(_language == "system" ? std::string() : _language);
  // The texts choose their language again after the device's language has been set and before the
  // label is written, since LanguageName looks its words up in Localisation.
  if (Localisation* texts = Localisation::Current()) texts->ChooseLanguageAgain();
  if (LanguageLabel) LanguageLabel->SetText(LanguageName(_language));
  if (ReloadScene) {
    _reopen = true;
    ReloadScene();
  }
}

std::string SettingsPanel::Path() const { return SettingsPath.empty() ? SoundSettings::DefaultPath() : SettingsPath; }

void SettingsPanel::ShowSettings() {
  // What is in effect: read from the file at start, or taken from a replay's recording.
  const SoundSettings& settings = SoundSettings::InEffect();
  // All fields are filled before any control is touched, so a Store from this point on writes a
  // complete set.
  _music = settings.Music;
  _effects = settings.Effects;
  _sound = settings.Sound;
  _language = settings.Language;
  _reducedMotion = settings.ReducedMotion;
  _leftHanded = settings.LeftHanded;
  _largerText = settings.LargerText;
  if (MusicSlider) MusicSlider->SetValue(_music);
  if (EffectsSlider) EffectsSlider->SetValue(_effects);
  if (SoundSwitch) SoundSwitch->SpriteRef = _sound ? SpriteSoundOn : SpriteSoundOff;
  if (ReducedMotionSwitch) ReducedMotionSwitch->SpriteRef = _reducedMotion ? SpriteSoundOn : SpriteSoundOff;
  if (LeftHandSwitch) LeftHandSwitch->SpriteRef = _leftHanded ? SpriteSoundOn : SpriteSoundOff;
  if (LargerTextSwitch) LargerTextSwitch->SpriteRef = _largerText ? SpriteSoundOn : SpriteSoundOff;
  if (LanguageLabel) LanguageLabel->SetText(LanguageName(_language));
}

void SettingsPanel::Store() {
  // From what is in effect, so that what another screen changed meanwhile (the pause's switch) is kept.
  SoundSettings settings = SoundSettings::InEffect();
  settings.Music = _music;
  settings.Effects = _effects;
  settings.Sound = _sound;
  settings.Language = _language;
  settings.ReducedMotion = _reducedMotion;
  settings.LeftHanded = _leftHanded;
  settings.LargerText = _largerText;
  settings.Apply();
  // Passed on at every store, so ToggleLargerText reaches the UI system without a scene reload.
  GetEngine().Require<UiSystem>().SetTextScale(settings.TextScale());
  settings.Save(Path());
}
