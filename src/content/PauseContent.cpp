/*
 * Builds the pause overlay on its own canvas: a dimmed full-screen element holding a centred card
 * with a title and a column of buttons, all tied to one PauseMenu component. Build creates the
 * menu first, because AddButton then appends each button and its focus ring to the menu's lists in
 * row order. The buttons' listeners only forward to the menu. Captions are looked up once, while
 * the overlay is built.
 */
#include "content/PauseContent.h"

#include <string>

#include "content/UiKit.h"
#include "game/PauseMenu.h"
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

namespace {
// Above the curtain and the leaderboard overlay: a paused game shows the pause whatever is up.
constexpr int kPauseCanvasOrder = 150;
constexpr Color kInk = UiKit::Palette::Ink;
constexpr Color kButtonTint = UiKit::Palette::Navigate;
constexpr Color kRingTint = Color::Hex(0xFFC83D);
constexpr float kButtonWidth = 440, kButtonHeight = 96, kButtonGap = 120;

// The shape is painted white and tinted by the image's colour. Sliced keeps the rounded corners
// undistorted when the 96 by 96 sprite is stretched to the size of a button or of the card.
UiImage* Rounded(SceneObject& object, Color color, int radius) {
  UiImage* image = UiKit::AddImage(object, SpritePainter::RoundedRect(96, 96, radius, Color::White()), color);
  image->Type = ImageType::Sliced;
  return image;
}

Text* Bold(SceneObject& object, const std::string& value, float size, Color color) {
  Text* text = UiKit::AddText(object, value, size, color);
  text->Style = FontStyle::Bold;
  return text;
}

// One button of the card, `row` from the top, with its focus ring drawn behind it.
Button* AddButton(Engine& engine, PauseMenu& menu, Transform& card, ButtonId id, int row, const std::string& label,
                  Text** text) {
  // Offsets run from the card's centre: rows 0, 1 and 2 sit at 40, -80 and -200. With buttons 96
  // high and 120 apart, 24 units stay free between them, enough for two rings reaching out 10
  // each.
  float y = 40 - static_cast<float>(row) * kButtonGap;
  SceneObject* ring = UiKit::Element(engine, card, "Focus Ring", {0.5f, 0.5f}, {kButtonWidth + 20, kButtonHeight + 20}, {0, y});
  Rounded(*ring, kRingTint, 56)->RaycastTarget = false;
  ring->SetActive(false);
  // The label is both the object's name and the localisation key of its caption.
  SceneObject* face = UiKit::Element(engine, card, label, {0.5f, 0.5f}, {kButtonWidth, kButtonHeight}, {0, y});
  Rounded(*face, kButtonTint, 48);
  Text* caption = Bold(*UiKit::Fill(engine, face->GetTransform(), "Label"), Localisation::Get(label), 40, Color::White());
  caption->RaycastTarget = false;
  if (text) *text = caption;
  Button* button = &ButtonIdentity::Attach(*face->AddComponent<Button>(), id);
  // Both lists grow together, so one index means the same button and ring in each.
  menu.Buttons.push_back(button);
  menu.FocusRings.push_back(ring);
  return button;
}
}  // namespace

namespace PauseContent {
void Build(Engine& engine) {
  SceneObject* canvas = UiKit::ScreenCanvas(engine, "Pause Canvas", {720, 1280}, kPauseCanvasOrder);
  PauseMenu* menu = canvas->AddComponent<PauseMenu>();
  SceneObject* overlay = UiKit::Fill(engine, canvas->GetTransform(), "Pause Overlay");
  UiKit::AddImage(*overlay, nullptr, UiKit::Palette::Dim);
  menu->Overlay = overlay->AddComponent<CanvasGroup>();

  SceneObject* card = UiKit::Element(engine, overlay->GetTransform(), "Card", {0.5f, 0.5f}, {540, 560});
  Rounded(*card, Color::White(), 44);
  menu->Panel = card->GetComponent<RectTransform>();
  Transform& body = card->GetTransform();
  Bold(*UiKit::Element(engine, body, "Title", {0.5f, 1}, {500, 100}, {0, -70}), Localisation::Get("pause.title"), 52, kInk);

  // The listeners test this handle first, so a press without a live menu does nothing.
  Ref<PauseMenu> handle = menu;
  AddButton(engine, *menu, body, ButtonId::PauseResume, 0, "pause.resume", nullptr)->AddListener([handle] {
    if (handle) handle->Resume();
  });
  Text* soundLabel = nullptr;
  AddButton(engine, *menu, body, ButtonId::PauseSound, 1, "pause.sound.on", &soundLabel)->AddListener([handle] {
    if (handle) handle->ToggleSound();
  });
  menu->SoundLabel = soundLabel;
  AddButton(engine, *menu, body, ButtonId::PauseQuit, 2, "pause.quit", nullptr)->AddListener([handle] {
    if (handle) handle->Quit();
  });
}
}  // namespace PauseContent
