#include "content/CollectionContent.h"

#include <memory>
#include <string>

#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "content/SkinContent.h"
#include "content/UiKit.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Outline.h"
#include "platform/ui/ShrinkToFit.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPreviewSlot.h"
#include "ui/ButtonIdentity.h"

namespace {
// The look of the collection's screens: the kit's light cards, one accent per action.
constexpr Color kCard = UiKit::Palette::Card;
constexpr Color kInk = UiKit::Palette::Ink;
constexpr Color kTake = UiKit::Palette::Take;
constexpr Color kAd = UiKit::Palette::Bonus;
constexpr Color kNavigate = UiKit::Palette::Navigate;
constexpr Color kDisabled = UiKit::Palette::Disabled;
constexpr Color kDim = UiKit::Palette::Dim;
constexpr int kSlotColumns = 3;
constexpr int kSlotRows = 2;
// Preview stages stand far below the map, where no game camera looks.
constexpr Vector3 kStageOrigin{0, -500, 0};

// Painted white, with the colour left to the image that shows it, so the same shape serves cards
// of every colour.
std::shared_ptr<const Sprite> Rounded(float radius) { return SpritePainter::RoundedRect(96, 96, radius, Color::White()); }

UiImage* Card(SceneObject& object, Color colour, float radius = 30) {
  UiImage* image = UiKit::AddImage(object, Rounded(radius), colour);
  // Sliced, so the corners keep their shape when a card is much larger than the 96-unit sprite.
  // The largest radius used here is 40: two corners take 80 units and leave 16 between them to
  // stretch.
  image->Type = ImageType::Sliced;
  return image;
}

// A text whose key is looked up when it first becomes active, once the table has been read.
Text* LocalisedText(Engine& engine, Transform& parent, const std::string& name, const std::string& key, Vector2 point,
                    Vector2 size, Vector2 position, float fontSize, Color colour) {
  SceneObject* object = UiKit::Element(engine, parent, name, point, size, position);
  Text* text = UiKit::AddText(*object, "", fontSize, colour);
  text->Style = FontStyle::Bold;
  object->AddComponent<LocalisationStatic>()->Key = key;
  return text;
}

Button* LabelledButton(Engine& engine, Transform& parent, ButtonId id, const std::string& name, const std::string& key,
                       Vector2 point, Vector2 size, Vector2 position, Color colour) {
  SceneObject* object = UiKit::Element(engine, parent, name, point, size, position);
  Card(*object, colour, 34);
  LocalisedText(engine, object->GetTransform(), "Label", key, {0.5f, 0.5f}, size, {}, 34, Color::White());
  return &ButtonIdentity::Attach(*object->AddComponent<Button>(), id);
}

Button* IconButton(Engine& engine, Transform& parent, ButtonId id, const std::string& name, UiIcon icon, Vector2 point,
                   Vector2 position, Color colour) {
  SceneObject* object = UiKit::Element(engine, parent, name, point, {96, 96}, position);
  UiKit::AddImage(*object, SpritePainter::Circle(96, Color::White()), colour);
  SceneObject* glyph = UiKit::Element(engine, object->GetTransform(), "Icon", {0.5f, 0.5f}, {52, 52});
  UiKit::AddImage(*glyph, SpritePainter::Icon(icon, 52, Color::White()), Color::White());
  return &ButtonIdentity::Attach(*object->AddComponent<Button>(), id);
}

// A stage of its own far below the map, and the UI slot that shows it.
Transform& PreviewStage(Engine& engine, SceneObject& slot, int index, float cameraDistance) {
  SceneObject* stage = engine.CreateObject(slot.Name + " Stage");
  // Stages stand 40 units apart along x: index 5 is at x = 200, index 98 at 3920. Each index must
  // be used once, or two models would stand in the same place and show up in each other's preview.
  // The cameras keep 6 or 7 units from their stage, well inside that spacing.
  stage->GetTransform().SetPosition(kStageOrigin + Vector3(40.0f * static_cast<float>(index), 0, 0));
  auto* preview = slot.AddComponent<UiPreviewSlot>();
  preview->Stage = &stage->GetTransform();
  preview->CameraOffset = {0, 0.6f, -cameraDistance};
  // Callers get this child rather than the stage. Whatever they do to it moves the model alone,
  // while the stage that the slot refers to stays where it is.
  SceneObject* render = engine.CreateObject("Render", &stage->GetTransform());
  return render->GetTransform();
}

// Where an element of a window sits: its anchor (and pivot) in the window and its offset from there.
struct Place {
  Vector2 Point, Position;
};
constexpr Vector2 kTop{0.5f, 1}, kMiddle{0.5f, 0.5f}, kBottom{0.5f, 0};

// The three windows as a phone held upright stacks them, and side by side on a wide screen: the
// picture on the left, its words and buttons on the right.
struct UnlockLayout {
  Vector2 Window;
  Place Title, Description, Preview, Ok;
  Vector2 DescriptionSize;
};
constexpr UnlockLayout kUnlockPortrait{{600, 720}, {kTop, {0, -80}}, {kBottom, {0, 200}}, {kMiddle, {0, 90}}, {kBottom, {0, 90}}, {520, 140}};
constexpr UnlockLayout kUnlockLandscape{
    {900, 540}, {kTop, {0, -60}}, {kMiddle, {210, 20}}, {kMiddle, {-210, -30}}, {kMiddle, {210, -150}}, {400, 160}};

struct ConfirmLayout {
  Vector2 Window;
  Place Preview, Name, Resume, Buy, Cancel;
  float TextWidth;
};
constexpr ConfirmLayout kConfirmPortrait{{560, 700},         {kTop, {0, -30}},     {kTop, {0, -242}}, {kTop, {0, -302}},
                                         {kBottom, {0, 170}}, {kBottom, {0, 60}}, 480};
constexpr ConfirmLayout kConfirmLandscape{{860, 520},           {kMiddle, {-210, 20}},  {kMiddle, {200, 150}}, {kMiddle, {200, 60}},
                                          {kMiddle, {200, -70}}, {kMiddle, {200, -180}}, 400};

// The grid's middle and the pager's places: upright the pager and the free skin under the grid, on
// a wide screen in a column to its right.
struct ShopLayout {
  Vector2 Window;
  float TitleY;
  Vector2 Grid;
  Place Previous, Next, Page, Free;
  Vector2 PageSize, FreeSize;
};
constexpr ShopLayout kShopPortrait{{680, 900},          {-70},
                                   {0, 165},            {kBottom, {-200, 175}},
                                   {kBottom, {200, 175}}, {kBottom, {0, 175}},
                                   {kBottom, {0, 70}},   {240, 80},
                                   {420, 100}};
constexpr ShopLayout kShopLandscape{{1160, 620},         {-20},
                                    {-150, 70},          {kMiddle, {260, 40}},
                                    {kMiddle, {480, 40}}, {kMiddle, {370, 40}},
                                    {kMiddle, {370, -120}}, {120, 80},
                                    {360, 100}};

// A full-screen group: a dimming background and a card window in the middle.
struct Panel {
  RectTransform* Group;
  UiImage* Background;
  RectTransform* Window;
};

Panel BuildPanel(Engine& engine, Transform& canvas, const std::string& name, Vector2 windowSize) {
  SceneObject* group = UiKit::Fill(engine, canvas, name);
  SceneObject* background = UiKit::Fill(engine, group->GetTransform(), "Background");
  UiImage* dim = UiKit::AddImage(*background, nullptr, kDim);
  SceneObject* window = UiKit::Element(engine, group->GetTransform(), "Window", {0.5f, 0.5f}, windowSize);
  Card(*window, kCard, 40);
  // Clear of the screen's edges on any screen the window was not drawn for.
  window->AddComponent<ShrinkToFit>()->Margin = UiKit::kSafeMargin;
  return {group->GetComponent<RectTransform>(), dim, window->GetComponent<RectTransform>()};
}

void BuildUnlock(Engine& engine, Transform& canvas) {
  const UnlockLayout& layout = UiKit::ByOrientation(kUnlockPortrait, kUnlockLandscape);
  Panel panel = BuildPanel(engine, canvas, "Unlock Pop-up", layout.Window);
  Transform& window = panel.Window->GetTransform();
  // On an object of its own: the pop-up's group is inactive while hidden.
  Unlock* unlock = engine.CreateObject("Unlock")->AddComponent<Unlock>();
  unlock->UnlockGroup = panel.Group;
  unlock->UnlockWindow = panel.Window;
  unlock->UnlockBackground = panel.Background;
  unlock->TextTitle =
      UiKit::AddText(*UiKit::Element(engine, window, "Title", layout.Title.Point, {540, 90}, layout.Title.Position), "", 52, kInk);
  unlock->TextTitle->Style = FontStyle::Bold;
  unlock->TextDescription =
      UiKit::AddText(*UiKit::Element(engine, window, "Description", layout.Description.Point, layout.DescriptionSize,
                                     layout.Description.Position),
                     "", 30, kInk);
  SceneObject* slot = UiKit::Element(engine, window, "Preview", layout.Preview.Point, {340, 260}, layout.Preview.Position);
  unlock->TransformRender = &PreviewStage(engine, *slot, 99, 7.0f);
  unlock->UIShowTransitionDuration = 0.3f;
  // Index 1, used by skins, maps and the money gift: a big turning view; 0 a plain one.
  unlock->RenderSettings = {{"Plain", {}, {0, 0, 0}, {1, 1, 1}}, {"Showcase", {0, -0.2f, 0}, {-10, 25, 0}, {1.3f, 1.3f, 1.3f}}};
  Button* ok = LabelledButton(engine, window, ButtonId::UnlockOk, "OK", "unlock.ok", layout.Ok.Point, {300, 100}, layout.Ok.Position, kTake);
  ok->AddListener([unlock = Ref<Unlock>(unlock)] {
    if (unlock) unlock->OnButtonOK();
  });
  panel.Group->GetSceneObject().SetActive(false);
}

void BuildSlots(Engine& engine, Shop& shop, Transform& window, Vector2 grid) {
  const Vector2 size{190, 214};
  for (int row = 0; row < kSlotRows; ++row) {
    for (int column = 0; column < kSlotColumns; ++column) {
      Vector2 at{grid.x + (static_cast<float>(column) - 1) * 205.0f, grid.y - static_cast<float>(row) * 225.0f};
      SceneObject* slot = UiKit::Element(engine, window, "Slot", {0.5f, 0.5f}, size, at);
      Card(*slot, Color::White(), 28);
      int index = row * kSlotColumns + column;
      Button* button = &ButtonIdentity::Attach(*slot->AddComponent<Button>(), ButtonId::ShopSlot, index);
      // The ball in the upper part, its name and (while missing) its price below, the worn mark in
      // the top right corner.
      SceneObject* preview = UiKit::Element(engine, slot->GetTransform(), "Preview", {0.5f, 1}, {190, 150}, {0, -2});
      Text* name = UiKit::AddText(*UiKit::Element(engine, slot->GetTransform(), "Name", {0.5f, 0}, {184, 30}, {0, 34}), "", 22, kInk);
      name->Style = FontStyle::Bold;
      name->Wrap = false;
      Text* price = UiKit::AddText(*UiKit::Element(engine, slot->GetTransform(), "Price", {0.5f, 0}, {184, 28}, {0, 6}), "", 22, kInk);
      price->Style = FontStyle::Bold;
      price->Wrap = false;
      SceneObject* worn = UiKit::Element(engine, slot->GetTransform(), "Worn", {1, 1}, {48, 48}, {6, 6});
      UiKit::AddImage(*worn, SpritePainter::Circle(48, Color::White()), kTake)->RaycastTarget = false;
      SceneObject* check = UiKit::Element(engine, worn->GetTransform(), "Check", {0.5f, 0.5f}, {34, 34});
      UiKit::AddImage(*check, SpritePainter::Icon(UiIcon::Check, 48, Color::White()), Color::White())->RaycastTarget = false;
      worn->SetActive(false);
      shop.ItemSlots.push_back({button, &PreviewStage(engine, *preview, index, 5.0f), name, price, worn->GetComponent<RectTransform>()});
    }
  }
}

void BuildConfirm(Engine& engine, Shop& shop, Transform& shopGroup) {
  const ConfirmLayout& layout = UiKit::ByOrientation(kConfirmPortrait, kConfirmLandscape);
  Panel panel = BuildPanel(engine, shopGroup, "Confirm", layout.Window);
  Transform& window = panel.Window->GetTransform();
  shop.ConfirmGroup = panel.Group;
  shop.ConfirmWindow = panel.Window;
  shop.ConfirmBackground = panel.Background;
  SceneObject* preview = UiKit::Element(engine, window, "Preview", layout.Preview.Point, {300, 210}, layout.Preview.Position);
  shop.PreviewSlot.RenderTransform = &PreviewStage(engine, *preview, 98, 6.0f);
  shop.ConfirmNameText = UiKit::AddText(
      *UiKit::Element(engine, window, "Name", layout.Name.Point, {layout.TextWidth, 56}, layout.Name.Position), "", 40, kInk);
  shop.ConfirmNameText->Style = FontStyle::Bold;
  shop.ResumeText = UiKit::AddText(
      *UiKit::Element(engine, window, "Resume", layout.Resume.Point, {layout.TextWidth, 110}, layout.Resume.Position), "", 34, kInk);
  Ref<Shop> self(&shop);
  shop.ConfirmBuyButton =
      LabelledButton(engine, window, ButtonId::ShopBuy, "Buy", "shop.buy", layout.Buy.Point, {360, 100}, layout.Buy.Position, kTake);
  shop.ConfirmBuyButton->AddListener([self] {
    if (self) self->ConfirmBuyMoney();
  });
  shop.BuyColor = kTake;
  shop.DisabledColor = kDisabled;
  LabelledButton(engine, window, ButtonId::ShopCancel, "Cancel", "shop.cancel", layout.Cancel.Point, {360, 90}, layout.Cancel.Position, kDisabled)->AddListener([self] {
    if (self) self->ShowConfirm(false);
  });
  panel.Group->GetSceneObject().SetActive(false);
}

// The menu's way in: a round button at the right edge above the upgrade row, clear of the logo, the
// level bar and the ball's drag in both landscape and portrait.
RectTransform* BuildShopButton(Engine& engine, Transform& canvas) {
  SceneObject* button = UiKit::Element(engine, canvas, "Shop Button", {1, 0}, {120, 120}, UiKit::SideColumnSlot(0, 120));
  UiKit::AddImage(*button, SpritePainter::Circle(120, Color::White()), kAd);
  // Sized for the longest of the languages' labels on one line.
  LocalisedText(engine, button->GetTransform(), "Label", "shop.button", {0.5f, 0.5f}, {116, 60}, {}, 19, Color::White())->Wrap =
      false;
  ButtonIdentity::Attach(*button->AddComponent<Button>(), ButtonId::Shop);
  UiKit::MirrorForLeftHand(*button);
  return button->GetComponent<RectTransform>();
}

void BuildShop(Engine& engine, Transform& canvas, Transform& kept, float ballRadius) {
  // Among the first things the canvas draws, so every panel that opens (this one, the maps, the
  // pop-ups) covers it.
  RectTransform* shopButton = BuildShopButton(engine, canvas);
  shopButton->GetTransform().SetSiblingIndex(0);
  const ShopLayout& layout = UiKit::ByOrientation(kShopPortrait, kShopLandscape);
  Panel panel = BuildPanel(engine, canvas, "Shop", layout.Window);
  Transform& window = panel.Window->GetTransform();
  // On an object of its own: the panel's group is inactive while hidden.
  Shop* shop = engine.CreateObject("Shop")->AddComponent<Shop>();
  shop->ShopGroup = panel.Group;
  shop->ShopWindow = panel.Window;
  shop->ShopBackground = panel.Background;
  for (const SkinDesc& skin : SkinContent::BuildSkins(engine, kept, ballRadius)) {
    shop->Items.push_back({skin.Item, skin.Price, true, skin.Skin, skin.NameKey});
  }
  // Multiplies each locked skin's own colours: dark, a little blue, the pattern still readable.
  shop->SkinLockedMaterial = std::make_shared<Material>("Locked Skin", Color(0.24f, 0.26f, 0.36f, 1));
  shop->PriceAffordableColor = Color::Hex(0x1F9E57);
  shop->PriceShortColor = Color::Hex(0x8D93A1);
  shop->SkinUnlockedColor = Color::Hex(0xEEF3FF);
  shop->SkinLockedColor = Color::Hex(0xC9CCD6);
  shop->OutlineColor = kTake;
  shop->OutlineOffset = 6;
  shop->UITransitionDuration = 0.25f;

  LocalisedText(engine, window, "Title", "shop.title", {0.5f, 1}, {600, 90}, {0, layout.TitleY}, 56, kInk);
  BuildSlots(engine, *shop, window, layout.Grid);
  Ref<Shop> self(shop);
  IconButton(engine, window, ButtonId::ShopPrevious, "Previous", UiIcon::ArrowLeft, layout.Previous.Point, layout.Previous.Position, kNavigate)->AddListener([self] {
    if (self) self->PreviousPage();
  });
  IconButton(engine, window, ButtonId::ShopNext, "Next", UiIcon::ArrowRight, layout.Next.Point, layout.Next.Position, kNavigate)->AddListener([self] {
    if (self) self->NextPage();
  });
  shop->PageText = UiKit::AddText(*UiKit::Element(engine, window, "Page", layout.Page.Point, layout.PageSize, layout.Page.Position), "", 40, kInk);
  shop->ButtonBuyWithAds = LabelledButton(engine, window, ButtonId::ShopFreeSkin, "Free Skin", "shop.free", layout.Free.Point,
                                          layout.FreeSize, layout.Free.Position, kAd);
  shop->ButtonBuyWithAds->AddListener([self] {
    if (self) self->UnlockRandomSkinWithAd();
  });
  IconButton(engine, window, ButtonId::ShopClose, "Close", UiIcon::Cross, {1, 1}, {-60, -60}, kDisabled)->AddListener([self] {
    if (self) {
      self->Show(false);
    }
  });
  BuildConfirm(engine, *shop, panel.Group->GetTransform());
  panel.Group->GetSceneObject().SetActive(false);

  shopButton->GetSceneObject().GetComponent<Button>()->AddListener([self] {
    if (self) self->OnButtonShow();
  });
  shop->ShopButton = shopButton;
}
}  // namespace

namespace CollectionContent {
// The screens go under `canvas`, but the two components' objects and the preview stages are
// created without a parent, so hiding or moving the canvas's objects does not touch them.
void Build(Engine& engine, Transform& canvas, Transform& kept, float ballRadius) {
  BuildShop(engine, canvas, kept, ballRadius);
  // Last, so the pop-up is drawn over the shop that can open it.
  BuildUnlock(engine, canvas);
}
}  // namespace CollectionContent
