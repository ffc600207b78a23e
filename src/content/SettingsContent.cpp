#include "content/SettingsContent.h"

#include <string>

#include "content/UiKit.h"
#include "game/SceneChange.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "ui/ButtonIdentity.h"
#include "ui/SettingsPanel.h"
#include "ui/UiSlider.h"

namespace {
// Above the menu and the shop, below the curtain and the pause.
constexpr int kSettingsCanvasOrder = 60;
constexpr Color kInk = UiKit::Palette::Ink;
constexpr Color kNavigate = UiKit::Palette::Navigate;
constexpr Color kTrack = Color::Hex(0xDCE2EA);
constexpr float kCardWidth = 600;
// Where the rows stand, each given by the top of its box: upright in one column under the title with
// the close button at the bottom; on a wide screen the volumes and the close button on the left, the
// switches (and the language, last) on the right, `SwitchPitch` apart from `FirstSwitch` down.
struct SettingsLayout {
  Vector2 Card;
  Vector2 Music, Effects, FirstSwitch;
  float SwitchPitch;
  Vector2 Close;
};
constexpr SettingsLayout kSettingsPortrait{{kCardWidth, 1120}, {0, -156}, {0, -316}, {0, -486}, 98, {0, 40}};
constexpr SettingsLayout kSettingsLandscape{{1160, 660}, {-280, -140}, {-280, -300}, {280, -150}, 100, {-280, 48}};
// Every control is at least this tall, so a thumb finds it at 720x1280.
constexpr float kTarget = 88;
constexpr float kTrackWidth = 300;
constexpr float kSliderStep = 0.1f;

UiImage* Rounded(SceneObject& object, Color color, int radius) {
  UiImage* image = UiKit::AddImage(object, SpritePainter::RoundedRect(96, 96, radius, Color::White()), color);
  image->Type = ImageType::Sliced;
  return image;
}

Text* Label(Engine& engine, Transform& parent, const std::string& name, Vector2 point, Vector2 size, Vector2 position,
            const std::string& value, float fontSize, Color color) {
  Text* text = UiKit::AddText(*UiKit::Element(engine, parent, name, point, size, position), value, fontSize, color);
  text->Style = FontStyle::Bold;
  text->RaycastTarget = false;
  return text;
}

Button& AddButton(SceneObject& object, ButtonId id, std::function<void()> listener) {
  Button& button = ButtonIdentity::Attach(*object.AddComponent<Button>(), id);
  button.AddListener(std::move(listener));
  return button;
}

// A square step button with a minus or a plus drawn on it.
void StepButton(Engine& engine, Transform& row, ButtonId id, float x, bool plus, std::function<void()> listener) {
  SceneObject* face = UiKit::Element(engine, row, plus ? "Plus" : "Minus", {0.5f, 0.5f}, {kTarget, kTarget}, {x, 0});
  Rounded(*face, kNavigate, 40);
  SceneObject* mark = UiKit::Element(engine, face->GetTransform(), "Mark", {0.5f, 0.5f}, {48, plus ? 48.0f : 10.0f});
  if (plus) {
    UiKit::AddImage(*mark, SpritePainter::Icon(UiIcon::Plus, 64), Color::White())->RaycastTarget = false;
  } else {
    UiKit::AddImage(*mark, nullptr, Color::White())->RaycastTarget = false;
  }
  AddButton(*face, id, std::move(listener));
}

// A titled row: the volume's name above, then minus, the slider's track and plus.
UiSlider* VolumeRow(Engine& engine, SettingsPanel& panel, Transform& card, const std::string& title, Vector2 at,
                    ButtonId down, ButtonId up, void (SettingsPanel::*set)(float)) {
  // As tall as the gap above the row allows, so that larger text has room to grow.
  Label(engine, card, "Title", {0.5f, 1}, {kCardWidth - 80, 54}, at, title, 30, kInk)->Alignment =
      TextAnchor::MiddleLeft;
  SceneObject* row = UiKit::Element(engine, card, "Volume Row", {0.5f, 1}, {kCardWidth - 80, kTarget}, {at.x, at.y - 74});
  Transform& rowTransform = row->GetTransform();

  // The track takes presses over its whole height; the bar drawn on it is thinner.
  SceneObject* track = UiKit::Element(engine, rowTransform, "Track", {0.5f, 0.5f}, {kTrackWidth, kTarget});
  UiKit::AddImage(*track, nullptr, Color::Clear());
  SceneObject* bar = UiKit::Element(engine, track->GetTransform(), "Bar", {0.5f, 0.5f}, {kTrackWidth, 20});
  Rounded(*bar, kTrack, 10)->RaycastTarget = false;
  SceneObject* fill = UiKit::Element(engine, track->GetTransform(), "Fill", {0.5f, 0.5f}, {kTrackWidth, 20});
  UiImage* fillImage = UiKit::AddImage(*fill, nullptr, UiKit::Palette::Take);
  fillImage->Type = ImageType::Filled;
  fillImage->Method = FillMethod::Horizontal;
  fillImage->RaycastTarget = false;
  SceneObject* knob = UiKit::Element(engine, track->GetTransform(), "Knob", {0, 0.5f}, {44, 44});
  knob->GetComponent<RectTransform>()->Pivot = {0.5f, 0.5f};
  UiKit::AddImage(*knob, SpritePainter::Circle(64), Color::White())->RaycastTarget = false;
  SceneObject* ring = UiKit::Element(engine, knob->GetTransform(), "Edge", {0.5f, 0.5f}, {44, 44});
  UiKit::AddImage(*ring, SpritePainter::Ring(64, 6), UiKit::Palette::Take)->RaycastTarget = false;

  UiSlider* slider = track->AddComponent<UiSlider>();
  slider->Fill = fillImage;
  slider->Knob = knob->GetComponent<RectTransform>();
  slider->Step = kSliderStep;
  Ref<SettingsPanel> handle = &panel;
  slider->OnChanged = [handle, set](float value) {
    if (handle) (handle.Get()->*set)(value);
  };
  Ref<UiSlider> sliderHandle = slider;
  float side = (kCardWidth - 80) * 0.5f - kTarget * 0.5f;
  StepButton(engine, rowTransform, down, -side, false, [sliderHandle] {
    if (sliderHandle) sliderHandle->Nudge(-1);
  });
  StepButton(engine, rowTransform, up, side, true, [sliderHandle] {
    if (sliderHandle) sliderHandle->Nudge(1);
  });
  return slider;
}

constexpr float kRowWidth = kCardWidth - 80;
constexpr float kRowInset = 24;
constexpr float kSwitchWidth = 84;

// A row whose whole width is one button: the setting's name at the left, its state at the right.
// The name's box takes the row's height and the width up to what stands at the right (`rightWidth`
// wide, `rightInset` from the edge), so a larger text grows as far as the row allows.
SceneObject* SwitchRow(Engine& engine, Transform& card, const std::string& title, Vector2 at, float rightWidth = kSwitchWidth,
                       float rightInset = kRowInset) {
  SceneObject* row = UiKit::Element(engine, card, "Row", {0.5f, 1}, {kRowWidth, kTarget}, at);
  Rounded(*row, Color::Hex(0xF2F5F9), 36);
  float labelWidth = kRowWidth - kRowInset - rightInset - rightWidth - 16;
  Text* label = Label(engine, row->GetTransform(), "Label", {0, 0.5f}, {labelWidth, kTarget - 12}, {kRowInset, 0}, title,
                      28, kInk);
  label->Alignment = TextAnchor::MiddleLeft;
  return row;
}

// The on/off picture at the right end of a switch row.
UiImage* SwitchPicture(Engine& engine, SceneObject& row) {
  SceneObject* toggle = UiKit::Element(engine, row.GetTransform(), "Switch", {1, 0.5f}, {kSwitchWidth, 48}, {-kRowInset, 0});
  toggle->GetComponent<RectTransform>()->Pivot = {1, 0.5f};
  UiImage* image = UiKit::AddImage(*toggle, nullptr, Color::White());
  image->RaycastTarget = false;
  return image;
}
}  // namespace

namespace SettingsContent {
void Build(Engine& engine, RectTransform& menuToggle, SceneChange* curtain) {
  SceneObject* canvas = UiKit::ScreenCanvas(engine, "Settings Canvas", {720, 1280}, kSettingsCanvasOrder);
  SettingsPanel* panel = canvas->AddComponent<SettingsPanel>();
  Ref<SettingsPanel> handle = panel;
  if (curtain) {
    Ref<SceneChange> change = curtain;
    panel->ReloadScene = [change] {
      if (change) change->TriggerSceneReload();
    };
  }

  // The gear hangs under the toggle, a child of it, so it leaves with it at the launch.
  Vector2 toggleSize = menuToggle.SizeDelta;
  SceneObject* gear = UiKit::Element(engine, menuToggle.GetTransform(), "Settings", {0.5f, 0}, toggleSize, {0, -12});
  gear->GetComponent<RectTransform>()->Pivot = {0.5f, 1};
  Rounded(*gear, kNavigate, 28);
  SceneObject* icon = UiKit::Element(engine, gear->GetTransform(), "Icon", {0.5f, 0.5f}, toggleSize * (2.0f / 3.0f));
  UiKit::AddImage(*icon, SpritePainter::Icon(UiIcon::Gear, 96), Color::White())->RaycastTarget = false;
  AddButton(*gear, ButtonId::Settings, [handle] {
    if (handle) handle->Open();
  });

  // The backdrop takes presses: a tap beside the card closes the panel, and nothing under it is reached.
  SceneObject* overlay = UiKit::Fill(engine, canvas->GetTransform(), "Settings Overlay");
  UiKit::AddImage(*overlay, nullptr, UiKit::Palette::Dim);
  panel->Overlay = overlay->AddComponent<CanvasGroup>();
  // The closing button is the card's sibling beneath it, not its parent: a press on the card, between
  // its rows, closes nothing, and the keyboard focus, which tries a button at its centre, finds the
  // card there and never lands on it.
  SceneObject* beside = UiKit::Fill(engine, overlay->GetTransform(), "Beside The Card");
  UiKit::AddImage(*beside, nullptr, Color::Clear());
  beside->AddComponent<Button>()->AddListener([handle] {
    if (handle) handle->Close();
  });

  const SettingsLayout& layout = UiKit::ByOrientation(kSettingsPortrait, kSettingsLandscape);
  // A frame of its own over the button, so nothing of the card lies beside the button in the tree.
  SceneObject* frame = UiKit::Fill(engine, overlay->GetTransform(), "Card Frame");
  SceneObject* card = UiKit::Element(engine, frame->GetTransform(), "Card", {0.5f, 0.5f}, layout.Card);
  Rounded(*card, UiKit::Palette::Card, 44);
  panel->Card = card->GetComponent<RectTransform>();
  Transform& body = card->GetTransform();
  Label(engine, body, "Title", {0.5f, 1}, {kCardWidth - 60, 90}, {0, -60}, Localisation::Get("settings.title"), 52, kInk);

  panel->MusicSlider = VolumeRow(engine, *panel, body, Localisation::Get("settings.music"), layout.Music, ButtonId::SettingsMusicDown,
                                 ButtonId::SettingsMusicUp, &SettingsPanel::SetMusic);
  panel->EffectsSlider = VolumeRow(engine, *panel, body, Localisation::Get("settings.effects"), layout.Effects, ButtonId::SettingsEffectsDown,
                                   ButtonId::SettingsEffectsUp, &SettingsPanel::SetEffects);

  panel->SpriteSoundOn = SpritePainter::Switch(84, 48, true, UiKit::Palette::Take);
  panel->SpriteSoundOff = SpritePainter::Switch(84, 48, false, UiKit::Palette::Disabled);
  // The switches, one row each; a tap anywhere on a row toggles it.
  struct Switch {
    std::string Title;
    ButtonId Id;
    Ref<UiImage> SettingsPanel::*Picture;
    void (SettingsPanel::*Toggle)();
  };
  const Switch switches[] = {
      {Localisation::Get("settings.sound"), ButtonId::SettingsSound, &SettingsPanel::SoundSwitch,
       &SettingsPanel::ToggleSound},
      {Localisation::Get("settings.reducedMotion"), ButtonId::SettingsReducedMotion, &SettingsPanel::ReducedMotionSwitch,
       &SettingsPanel::ToggleReducedMotion},
      {Localisation::Get("settings.leftHand"), ButtonId::SettingsLeftHand, &SettingsPanel::LeftHandSwitch,
       &SettingsPanel::ToggleLeftHand},
      {Localisation::Get("settings.largerText"), ButtonId::SettingsLargerText, &SettingsPanel::LargerTextSwitch,
       &SettingsPanel::ToggleLargerText},
  };
  Vector2 at = layout.FirstSwitch;
  for (const Switch& entry : switches) {
    SceneObject* row = SwitchRow(engine, body, entry.Title, at);
    panel->*entry.Picture = SwitchPicture(engine, *row);
    AddButton(*row, entry.Id, [handle, toggle = entry.Toggle] {
      if (handle) (handle.Get()->*toggle)();
    });
    at.y -= layout.SwitchPitch;
  }

  constexpr float kValueWidth = 240, kValueInset = 12;
  SceneObject* language = SwitchRow(engine, body, Localisation::Get("settings.language"), at, kValueWidth, kValueInset);
  SceneObject* value =
      UiKit::Element(engine, language->GetTransform(), "Value", {1, 0.5f}, {kValueWidth, 64}, {-kValueInset, 0});
  value->GetComponent<RectTransform>()->Pivot = {1, 0.5f};
  Rounded(*value, kNavigate, 30)->RaycastTarget = false;
  panel->LanguageLabel =
      Label(engine, value->GetTransform(), "Name", {0.5f, 0.5f}, {kValueWidth - 12, 60}, {}, "", 28, Color::White());
  AddButton(*language, ButtonId::SettingsLanguage, [handle] {
    if (handle) handle->NextLanguage();
  });

  SceneObject* close = UiKit::Element(engine, body, "Close", {0.5f, 0}, {440, 96}, layout.Close);
  close->GetComponent<RectTransform>()->Pivot = {0.5f, 0};
  Rounded(*close, kNavigate, 48);
  Label(engine, close->GetTransform(), "Label", {0.5f, 0.5f}, {420, 90}, {}, Localisation::Get("settings.close"), 40,
        Color::White());
  AddButton(*close, ButtonId::SettingsClose, [handle] {
    if (handle) handle->Close();
  });
}
}  // namespace SettingsContent
