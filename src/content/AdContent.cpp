/*
 * Builds a hidden full-screen ad card and a coin stack template, then runs the card while the
 * desktop ad player has a placement showing. Control goes both ways: the player opens and hides
 * the card through its presenter interface, and the card feeds the player elapsed real time each
 * frame and passes the close press on. Remaining time and permission to close stay with the
 * player; the card reads them afresh for each redraw. The showcase draws on three lists filled
 * side by side at build time, so one index must mean the same skin in all of them. The scene's
 * shops must exist before the build, because their rewarded-video callback is set here.
 */
#include "content/AdContent.h"

#include <cmath>
#include <string>

#include "collection/Shop.h"
#include "content/SkinContent.h"
#include "content/UiKit.h"
#include "game/Gameplay.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/sdk/Advertising.h"
#include "platform/time/GameClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPreviewSlot.h"
#include "save/SaveManager.h"
#include "services/AdsManager.h"
#include "content/ServicesContent.h"
#include "ui/ButtonIdentity.h"
#include "ui/SimpleRotation.h"

namespace {
// Orange is the colour of bonuses and advertisements.
constexpr Color kAdOrange = UiKit::Palette::Bonus;
constexpr Color kInk = UiKit::Palette::Ink;
constexpr Color kNight = Color::Hex(0x1E2A3A);
// Preview stages sit far below the map, out of every other view.
constexpr Vector3 kAdStage{0, -1000, 0};
// Handed to the skin builder for the showcase templates; the preview distance of 4.2 in
// BuildAdCard goes with this size, so change the two together.
constexpr float kShowcaseRadius = 1.0f;
constexpr int kAdCanvasOrder = 200;

Text* Bold(SceneObject& object, const std::string& value, float size, Color color) {
  Text* text = UiKit::AddText(object, value, size, color);
  text->Style = FontStyle::Bold;
  return text;
}

// The sprite is white so that the image's colour alone tints it, and sliced so that the corners
// keep their shape when stretched. The corners must fit in the 96 pixel sprite: radius 36 leaves
// 24 pixels of stretchable middle, the sheet's 44 leaves 8, and 48 would leave none.
UiImage* Rounded(SceneObject& object, Color color, int radius = 36) {
  UiImage* image = UiKit::AddImage(object, SpritePainter::RoundedRect(96, 96, radius, Color::White()), color);
  image->Type = ImageType::Sliced;
  return image;
}

// The stage is created without a parent, apart from the slot, so the interface's layout does not
// move or scale the model on it. Callers reach it through the slot's UiPreviewSlot.
SceneObject* PreviewSlot(Engine& engine, Transform& parent, const std::string& name, Vector2 size, Vector2 position,
                         Vector3 stagePosition, float distance) {
  SceneObject* slot = UiKit::Element(engine, parent, name, {0.5f, 0.5f}, size, position);
  SceneObject* stage = engine.CreateObject(name + " Stage");
  stage->GetTransform().SetPosition(stagePosition);
  UiPreviewSlot* preview = slot->AddComponent<UiPreviewSlot>();
  preview->Stage = &stage->GetTransform();
  preview->CameraOffset = {0, 0.8f, -distance};
  return slot;
}

// A round button with an icon.
Button* IconButton(Engine& engine, Transform& parent, const std::string& name, UiIcon icon, Vector2 point, Vector2 position,
                   Color color) {
  SceneObject* object = UiKit::Element(engine, parent, name, point, {96, 96}, position);
  UiKit::AddImage(*object, SpritePainter::Circle(96, Color::White()), color);
  SceneObject* mark = UiKit::Element(engine, object->GetTransform(), "Icon", {0.5f, 0.5f}, {56, 56});
  // The icon takes no presses itself, so they land on the circle below, which belongs to the
  // button's object.
  UiKit::AddImage(*mark, SpritePainter::Icon(icon, 64, Color::White()), Color::White())->RaycastTarget = false;
  return object->AddComponent<Button>();
}

// The sheet under the countdown and the close button: upright the turning skin above its name, on a
// wide screen beside it.
struct SheetLayout {
  Vector2 Size, Position;
  Vector2 ShowcaseSize, Showcase;
  Vector2 TextSize;
  // Name and Caption are offsets from the sheet's centre, Note from the middle of its bottom edge,
  // matching the anchors used in BuildAdCard.
  Vector2 Name, Caption, Note;
};
// Upright, the 440 high showcase centred at 90 reaches down to -130 and the 80 high name centred
// at -190 reaches up to -150, which leaves a gap of 20. Changing a size means checking these sums
// again.
constexpr SheetLayout kSheetPortrait{{600, 860}, {0, -10}, {440, 440}, {0, 90}, {560, 80}, {0, -190}, {0, -260}, {0, 36}};
// On a wide screen the showcase spans -370 to -50 across and the name 10 to 410, inside the
// sheet's half width of 430.
constexpr SheetLayout kSheetLandscape{{860, 460}, {0, -80}, {320, 320}, {-210, -50}, {400, 80}, {210, 30}, {210, -40}, {210, 30}};

void BuildAdCard(Engine& engine, Transform& kept) {
  SceneObject* canvas = UiKit::ScreenCanvas(engine, "Ad Canvas", {720, 1280}, kAdCanvasOrder);
  SceneObject* panel = UiKit::Fill(engine, canvas->GetTransform(), "Ad Card");
  // Opaque and taking every press: the video covers the game, as a phone's does.
  UiKit::AddImage(*panel, nullptr, kNight);
  // The component sits on the canvas and not on the panel it switches off, so hiding the card does
  // not deactivate the object that has to react to the next ad.
  AdCard* card = canvas->AddComponent<AdCard>();
  card->Panel = panel;
  Transform& root = panel->GetTransform();

  SceneObject* badge = UiKit::Element(engine, root, "Badge", {0, 1}, {120, 64}, {110, -80});
  Rounded(*badge, kAdOrange, 28);
  Bold(*UiKit::Fill(engine, badge->GetTransform(), "Label"), Localisation::Get("ad.card.badge"), 34, Color::White());

  // The orientation is read once, here; the card keeps this layout afterwards.
  const SheetLayout& layout = UiKit::ByOrientation(kSheetPortrait, kSheetLandscape);
  SceneObject* sheet = UiKit::Element(engine, root, "Sheet", {0.5f, 0.5f}, layout.Size, layout.Position);
  Rounded(*sheet, Color::White(), 44);
  Transform& body = sheet->GetTransform();
  SceneObject* band = UiKit::Element(engine, body, "Band", {0.5f, 1}, {layout.Size.x, 120});
  Rounded(*band, kAdOrange, 44);
  Bold(*UiKit::Fill(engine, band->GetTransform(), "Heading"), Localisation::Get("ad.card.showcase"), 44, Color::White());

  SceneObject* slot = PreviewSlot(engine, body, "Showcase", layout.ShowcaseSize, layout.Showcase, kAdStage, 4.2f);
  card->Stage = slot->GetComponent<UiPreviewSlot>()->Stage;
  // The stage turns, not the skin on it, so each skin placed there later turns without a component
  // of its own.
  SimpleRotation* spin = card->Stage->GetSceneObject().AddComponent<SimpleRotation>();
  spin->Axis = {0, 1, 0};
  spin->Speed = 60;
  // Keeps the skin turning even when game time is slowed or stopped during the ad.
  spin->UnscaledTime = true;

  card->Title = Bold(*UiKit::Element(engine, body, "Name", {0.5f, 0.5f}, layout.TextSize, layout.Name), "", 60, kInk);
  card->Caption = UiKit::AddText(*UiKit::Element(engine, body, "Caption", {0.5f, 0.5f}, {layout.TextSize.x - 20, 60}, layout.Caption),
                                 Localisation::Get("ad.card.caption"), 32, kInk);
  SceneObject* note = UiKit::Element(engine, body, "No Bonus", {0.5f, 0}, {layout.TextSize.x - 20, 90}, layout.Note);
  Bold(*note, Localisation::Get("ad.card.nobonus"), 30, kAdOrange);
  card->NoBonusNote = note;

  SceneObject* ring = UiKit::Element(engine, root, "Countdown", {1, 1}, {110, 110}, {-230, -90});
  UiKit::AddImage(*ring, SpritePainter::Circle(110, Color::White()), Color(1, 1, 1, 0.15f))->RaycastTarget = false;
  UiImage* fill = UiKit::AddImage(*UiKit::Fill(engine, ring->GetTransform(), "Ring"), SpritePainter::Ring(128, 12, Color::White()), kAdOrange);
  // A radial fill from the top lets Refresh drain the ring by setting a single fraction.
  fill->Type = ImageType::Filled;
  fill->Method = FillMethod::Radial360;
  fill->Origin = FillOrigin::Top;
  fill->RaycastTarget = false;
  card->CountdownRing = fill;
  card->Countdown = Bold(*UiKit::Fill(engine, ring->GetTransform(), "Seconds"), "", 46, Color::White());

  Button* close = IconButton(engine, root, "Close", UiIcon::Cross, {1, 1}, {-100, -90}, Color(1, 1, 1, 0.25f));
  ButtonIdentity::Attach(*close, ButtonId::AdClose);
  // The listener holds a checked handle instead of the raw pointer, so a press after the card is
  // gone does nothing.
  Ref<AdCard> handle = card;
  close->AddListener([handle] {
    if (handle) handle->Close();
  });
  card->CloseButton = &close->GetSceneObject();

  SceneObject* skins = engine.CreateObject("Showcase Skins", &kept);
  // Each skin adds one entry to all three lists; skipping one of them would pair a skin with
  // another's name or ownership.
  for (const SkinDesc& skin : SkinContent::BuildSkins(engine, skins->GetTransform(), kShowcaseRadius)) {
    card->Showcase.emplace_back(skin.Item);
    card->ShowcaseNameKeys.push_back(skin.NameKey);
    card->ShowcaseSkins.push_back(skin.Skin);
  }
  panel->SetActive(false);
}

// A few stacked gold coins.
SceneObject* BuildMoneyStack(Engine& engine, Transform& templates) {
  SceneObject* stack = engine.CreateObject("Money Stack", &templates);
  auto gold = std::make_shared<Material>("Coin", Color::Hex(0xFFC83D));
  auto rim = std::make_shared<Material>("Coin Rim", Color::Hex(0xE09A1A));
  MeshPtr coin = Primitives::Cylinder(0.7f, 0.16f, 28);
  MeshPtr edge = Primitives::Cylinder(0.74f, 0.1f, 28);
  // Heights run from -0.6 to 0.4 in steps of 0.2, which centres the stack near its origin. The
  // sine and cosine give a fixed sideways offset of at most 0.08 on each axis, the same on every
  // build.
  for (int i = 0; i < 6; ++i) {
    SceneObject* piece = engine.CreateObject("Coin", &stack->GetTransform());
    // Each coin a little off the one below, so the stack reads as a stack.
    piece->GetTransform().SetLocalPosition({0.08f * std::sin(static_cast<float>(i) * 2.1f), -0.6f + 0.2f * static_cast<float>(i),
                                            0.08f * std::cos(static_cast<float>(i) * 1.7f)});
    AddMeshRenderer(*piece, coin, gold);
    SceneObject* band = engine.CreateObject("Rim", &piece->GetTransform());
    AddMeshRenderer(*band, edge, rim);
  }
  return stack;
}

}  // namespace

// With any other kind of advertising SDK the cast gives null, and the card then stays idle: Close,
// Update and Refresh all return without effect.
void AdCard::Awake() {
  _player = dynamic_cast<LocalAdPlayer*>(Advertisement::Sdk());
  if (_player) _player->SetPresenter(this);
}

void AdCard::OnDestroy() {
  // The player is touched only while it is still the current SDK, since the raw pointer kept here
  // would not tell that it had been replaced.
  if (_player && _player == Advertisement::Sdk()) _player->RemovePresenter(this);
  _player = nullptr;
}

bool AdCard::IsShown() const { return Panel && Panel->ActiveSelf(); }

void AdCard::ShowAd(const LocalAdPlacement& placement) {
  // Counted before PlaceShowcase, which subtracts one again, so the first ad starts at the first
  // candidate.
  ++_shown;
  PlaceShowcase();
  if (NoBonusNote) NoBonusNote->SetActive(placement.Rewarded);
  if (Panel) Panel->SetActive(true);
  // Fills in the countdown and the close button at once, so the card need not wait for the next
  // Update with the last ad's values.
  Refresh();
}

// The skin stays on the stage until the next ShowAd clears it.
void AdCard::HideAd() {
  if (Panel) Panel->SetActive(false);
}

// Skins the player does not own yet, a different one each time; every skin once all are owned.
void AdCard::PlaceShowcase() {
  if (!Stage) return;
  for (Transform* child : Stage->Children()) GetEngine().Destroy(&child->GetSceneObject());
  std::vector<size_t> candidates;
  for (size_t i = 0; i < Showcase.size(); ++i) {
    // Without a save manager, or for an index with no skin value, the skin counts as not owned and
    // stays a candidate.
    bool owned = SaveManager::Instance && i < ShowcaseSkins.size() && SaveManager::Instance->HasSkin(ShowcaseSkins[i]);
    if (!owned && Showcase[i]) candidates.push_back(i);
  }
  if (candidates.empty()) {
    for (size_t i = 0; i < Showcase.size(); ++i) {
      if (Showcase[i]) candidates.push_back(i);
    }
  }
  // Also guards the remainder below against division by zero; the stage stays empty and the title
  // keeps its text.
  if (candidates.empty()) return;
  // Cycles through the candidates: with skins 1, 3 and 4 left, the first four ads show 1, 3, 4 and
  // 1. The list is rebuilt for each ad, so gaining a skin shifts the cycle.
  size_t pick = candidates[static_cast<size_t>(_shown - 1) % candidates.size()];
  SceneObject* copy = GetEngine().Instantiate(*Showcase[pick], Stage.Get(), false);
  copy->SetActive(true);
  if (Title && pick < ShowcaseNameKeys.size()) Title->SetText(Localisation::Get(ShowcaseNameKeys[pick]));
}

// Only passes the request on; the panel goes when the player calls HideAd.
void AdCard::Close() {
  if (_player) _player->Close();
}

void AdCard::Update() {
  if (!_player || !_player->Showing()) return;
  // Advancing may end the ad, which is why Refresh asks the player again what is showing instead
  // of reusing the check above.
  _player->Advance(static_cast<float>(Time::RealDeltaTime()));
  Refresh();
}

void AdCard::Refresh() {
  const LocalAdPlacement* placement = _player ? _player->Showing() : nullptr;
  if (!placement) return;
  float remaining = _player->Remaining();
  // Rounded up, so 2.1 seconds left reads 3 and 0 appears only once the time has run out.
  if (Countdown) Countdown->SetText(std::to_string(static_cast<int>(std::ceil(remaining))));
  // With 2 of 5 seconds left the ring is 0.4 full; a placement of no length gives an empty ring
  // instead of a division by zero.
  if (CountdownRing) CountdownRing->SetFillAmount(placement->Seconds > 0 ? remaining / placement->Seconds : 0);
  if (CloseButton) CloseButton->SetActive(_player->CanClose());
}

namespace AdContent {
void Build(Engine& engine, Gameplay& gameplay, Transform& templates) {
  BuildAdCard(engine, templates);
  gameplay.PrefabMoneyStack = BuildMoneyStack(engine, templates);
  // The shop's random-skin button pays for a rewarded video watched to the end.
  for (Shop* shop : engine.FindComponents<Shop>(true)) {
    // The manager is looked up at each call, not at build time. Without one the result is false
    // and the completion is not called, so the caller must act on the returned value too.
    shop->PlayRewardedAd = [](std::function<void(bool success)> completion) {
      return Kelo::AdsManager::Instance && Kelo::AdsManager::Instance->PlayRewardedAd(std::move(completion));
    };
  }
  // A missing key throws here, during the build, rather than leaving the gift at some default
  // amount.
  gameplay.ForcedAdBonusMoney = ServicesContent::Data().at("forcedAdGift").at("money").get<int32_t>();
}
}  // namespace AdContent
