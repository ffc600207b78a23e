/*
 * Pages a catalogue of items over a fixed row of slots, and carries a tap through to wearing or
 * buying a skin. Slots hold no item of their own: ItemOnPage works out the item from the slot
 * index and the current page, both when drawing and when tapped. SelectItem either wears an owned
 * skin or opens the confirmation, which remembers the item for ConfirmBuyMoney. Purchases and
 * advertisement rewards go through Economy, then meet in ShowGrantedSkin, which dresses the ball
 * and redraws the page from the save record.
 */
#include "collection/Shop.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "collection/Unlock.h"
#include "common/MoneyText.h"
#include "economy/Economy.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"
#include "save/SaveManager.h"
#include "services/Vibrations.h"
#include "ui/TweenUtils.h"

Ref<Shop> Shop::Instance;

namespace {
// Stands for no skin in both directions: it is passed to WearSkin to take a skin off, and compared
// with what UnlockRandomSkin gives back.
constexpr uint8_t kNoSkin = 255;
// An index into the unlock pop-up's RenderSettings, counted from 0; with fewer than two presets
// there, the pop-up falls back to its default placement.
constexpr int kUnlockPreset = 1;

SaveManager* Manager() { return SaveManager::Instance.Get(); }

// An item that is not a skin counts as owned, so it is never drawn locked. Without a save manager
// every skin counts as missing.
bool Owns(const ShopItem& item) { return !item.IsSkin || (Manager() && Manager()->HasSkin(item.Skin)); }

void ReplaceChildren(Transform& holder, const SceneObject& original) {
  for (Transform* child : holder.Children()) Destroy(&child->GetSceneObject());
  // The copy is attached after the old children, and ShowSlot relies on it being the last child.
  Instantiate(original, &holder, false);
}

// `value` in `text` at `fontSize`, or smaller where one line of it would be wider than its rectangle
// (a long name in some language).
void SetOneLine(Text& text, std::string value, float fontSize) {
  text.SetText(std::move(value));
  text.FontSize = fontSize;
  const RectTransform* rect = text.GetSceneObject().GetComponent<RectTransform>();
  float width = rect ? rect->Size().x : 0;
  // Measured after the full size is set, since the shrink is in proportion to it: a name wanting
  // 250 in a rectangle 200 wide at size 40 gets 40 × 200 / 250 = 32. A missing rectangle or a zero
  // width leaves the full size.
  float wanted = text.PreferredSize().x;
  if (width > 0 && wanted > width) text.FontSize = fontSize * width / wanted;
}

// Every material slot of every renderer in and under `root` takes a darkened copy of its own
// material (a missing one takes `shade` itself).
void Lock(SceneObject& root, const MaterialPtr& shade) {
  for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true)) {
    for (MaterialPtr& slot : renderer->SharedMaterials) {
      if (!slot) {
        slot = shade;
        continue;
      }
      // The slot's material is a shared pointer, so darkening it in place would also darken
      // whatever else uses it, such as an owned preview. The slot is pointed at a new copy
      // instead.
      auto dark = std::make_shared<Material>(*slot);
      dark->SetColor(Shop::LockedShade(slot->GetColor(), shade->GetColor()));
      slot = dark;
    }
  }
}
}  // namespace

void Shop::Awake() {
  Instance = this;
  if (Economy::Instance) Economy::Instance->SetSkinCatalogue([self = Ref<Shop>(this)] { return self ? self->CatalogueSkins() : std::vector<uint8_t>{}; });
  // These calls read the designed alpha and scale before zeroing them; Show and ShowConfirm later
  // tween back to the stored values.
  if (ShopBackground) _shopBgColorA = TweenUtils::GetAlphaAndSetZero(*ShopBackground);
  if (ShopWindow) _shopWindowScale = TweenUtils::GetScaleAndSetZero(ShopWindow->GetTransform());
  if (ConfirmBackground) _confirmBgColorA = TweenUtils::GetAlphaAndSetZero(*ConfirmBackground);
  if (ConfirmWindow) _confirmWindowScale = TweenUtils::GetScaleAndSetZero(ConfirmWindow->GetTransform());
  // A slot without a name still adds a 0, which keeps this list's indices in line with ItemSlots.
  for (const ShopSlotUI& slot : ItemSlots) _nameFontSizes.push_back(slot.NameText ? slot.NameText->FontSize : 0);
}

void Shop::Start() {
  // Replaces the whole catalogue with copies of its first item, before the counts below are taken,
  // so paging can be tried with many entries. A negative count is raised to 0 and leaves the
  // catalogue empty.
  if (DebugDuplicateFirst && !Items.empty()) Items = std::vector<ShopItem>(static_cast<size_t>(std::max(DebugDuplicateCount, 0)), Items.front());
  _currentPage = 0;
  int slots = static_cast<int>(ItemSlots.size());
  int items = static_cast<int>(Items.size());
  if (slots == 0 || items == 0) {
    // Pages are items over slots: nothing to page through, and no division by zero.
    Log::Error("Shop has {} items and {} slots a page: it shows nothing", items, slots);
  }
  // Rounds up so that a part-filled last page counts: 7 items on 3 slots give 2 + 1 = 3 pages, 6
  // items give 2.
  _pageCount = slots > 0 ? items / slots + (items % slots != 0 ? 1 : 0) : 0;
  for (size_t i = 0; i < ItemSlots.size(); ++i) {
    if (!ItemSlots[i].ButtonObject) continue;
    // The listener holds the slot's position, not an item, so the same button serves whichever
    // page is showing when it is tapped.
    int index = static_cast<int>(i);
    ItemSlots[i].ButtonObject->AddListener([self = Ref<Shop>(this), index] {
      if (self) self->SelectItem(index);
    });
  }
  UpdatePage();
}

const ShopItem* Shop::ItemOnPage(int pageIndex) const {
  // The slot index plus the slots of the pages before it: slot 1 of page 2 with 3 slots is 1 + 6 =
  // item 7. A negative slot must be refused separately, because -1 on that page would give 5, a
  // valid item of another page.
  size_t n = static_cast<size_t>(pageIndex) + static_cast<size_t>(_currentPage) * ItemSlots.size();
  return pageIndex >= 0 && n < Items.size() ? &Items[n] : nullptr;
}

void Shop::UpdatePage() {
  for (size_t i = 0; i < ItemSlots.size(); ++i) {
    const ShopSlotUI& slot = ItemSlots[i];
    const ShopItem* item = ItemOnPage(static_cast<int>(i));
    if (!slot.ButtonObject) continue;
    if (!item) {
      // Slots past the end of the catalogue on the last page are hidden; ShowSlot switches the
      // button on again when a page fills them.
      slot.ButtonObject->GetSceneObject().SetActive(false);
      continue;
    }
    ShowSlot(slot, *item, i < _nameFontSizes.size() ? _nameFontSizes[i] : 0);
  }
  if (PageText) PageText->SetText(fmt::format("{} / {}", _currentPage + 1, _pageCount));
  // With none worn this clears the marks a page turn would otherwise carry over.
  if (Manager()) EquipSkinUI(Manager()->Skin());
  if (ButtonBuyWithAds) ButtonBuyWithAds->Interactable = AnySkinMissing();
}

std::vector<uint8_t> Shop::CatalogueSkins() const {
  std::vector<uint8_t> skins;
  for (const ShopItem& item : Items) {
    if (item.IsSkin) skins.push_back(item.Skin);
  }
  return skins;
}

bool Shop::AnySkinMissing() const {
  return std::any_of(Items.begin(), Items.end(), [](const ShopItem& item) { return item.IsSkin && !Owns(item); });
}

// Multiplies channel by channel, so 0.8 under a shade of 0.5 becomes 0.4, and a white shade
// changes nothing. The alpha stays the material's own.
Color Shop::LockedShade(Color own, Color shade) {
  return {own.r * shade.r, own.g * shade.g, own.b * shade.b, own.a};
}

std::string Shop::ConfirmText(int32_t price, int32_t money) {
  return fmt::format("{}  {}\n{}  {}", Localisation::Get("shop.price"), MoneyText(price), Localisation::Get("shop.have"),
                     MoneyText(money));
}

void Shop::ShowSlot(const ShopSlotUI& slot, const ShopItem& item, float nameFontSize) {
  bool locked = !Owns(item);
  if (slot.PriceText) {
    slot.PriceText->GetSceneObject().SetActive(locked);
    slot.PriceText->SetText(MoneyText(item.Price));
    bool affordable = Manager() && Manager()->Money() >= item.Price;
    slot.PriceText->SetColor(affordable ? PriceAffordableColor : PriceShortColor);
  }
  if (slot.RenderTransform && item.Item) {
    ReplaceChildren(*slot.RenderTransform, *item.Item);
    // Only the new copy is darkened, never the item's template, which is also what EquipOnBall
    // receives.
    Transform* preview = slot.RenderTransform->Children().back();
    if (locked && SkinLockedMaterial) Lock(preview->GetSceneObject(), SkinLockedMaterial);
  }
  if (slot.NameText) SetOneLine(*slot.NameText, ItemName(item), nameFontSize > 0 ? nameFontSize : slot.NameText->FontSize);
  SceneObject& button = slot.ButtonObject->GetSceneObject();
  button.SetActive(true);
  if (UiImage* image = button.GetComponent<UiImage>()) image->SetColor(locked ? SkinLockedColor : SkinUnlockedColor);
}

void Shop::EquipSkinUI(uint8_t skin) {
  // Clears the marks on all slots first, so that at most the skin passed in stays marked, whatever
  // was worn or shown before.
  for (const ShopSlotUI& slot : ItemSlots) {
    if (slot.ButtonObject) RemoveOutline(slot.ButtonObject->GetSceneObject());
    if (slot.WornMark) slot.WornMark->GetSceneObject().SetActive(false);
  }
  for (size_t i = 0; i < ItemSlots.size(); ++i) {
    const ShopItem* item = ItemOnPage(static_cast<int>(i));
    if (!item || item->Skin != skin) continue;
    if (ItemSlots[i].ButtonObject) AddOutline(ItemSlots[i].ButtonObject->GetSceneObject());
    if (ItemSlots[i].WornMark) ItemSlots[i].WornMark->GetSceneObject().SetActive(true);
  }
}

void Shop::AddOutline(SceneObject& obj) {
  Outline* outline = obj.GetComponent<Outline>();
  // RemoveOutline only disables the component, so a slot marked before reuses its outline instead
  // of gaining a second one.
  if (!outline) outline = obj.AddComponent<Outline>();
  outline->SetEnabled(true);
  outline->EffectDistance = {static_cast<float>(OutlineOffset), static_cast<float>(-OutlineOffset)};
  outline->EffectColor = OutlineColor;
}

void Shop::RemoveOutline(SceneObject& obj) {
  if (Outline* outline = obj.GetComponent<Outline>()) outline->SetEnabled(false);
}

// Ownership decides the path. An owned skin is worn or taken off at once and the marks are redrawn
// without rebuilding the previews; anything else goes to the confirmation, and only when
// CanBuyWithMoney is set.
void Shop::SelectItem(int pageIndex) {
  const ShopItem* item = ItemOnPage(pageIndex);
  SaveManager* save = Manager();
  if (!item || !save) return;
  if (item->IsSkin && save->HasSkin(item->Skin)) {
    Vibrations::Vibrate(VibrationMode::Tiny);
    // Tapping the worn skin takes it off.
    uint8_t worn = save->Skin() == item->Skin ? kNoSkin : item->Skin;
    if (Economy::Instance) Economy::Instance->WearSkin(worn);
    if (worn == kNoSkin) {
      if (EquipDefaultOnBall) EquipDefaultOnBall();
    } else if (EquipOnBall && item->Item) {
      EquipOnBall(*item->Item);
    }
    EquipSkinUI(worn);
    return;
  }
  if (CanBuyWithMoney) {
    Vibrations::Vibrate(VibrationMode::Tiny);
    UpdateConfirm(*item);
    ShowConfirm(true);
  }
}

void Shop::UpdateConfirm(const ShopItem& item) {
  // Points into Items, so the catalogue must not be resized or replaced between opening the
  // confirmation and buying.
  _previewItem = &item;
  if (PreviewSlot.RenderTransform && item.Item) ReplaceChildren(*PreviewSlot.RenderTransform, *item.Item);
  if (ConfirmNameText) ConfirmNameText->SetText(ItemName(item));
  int32_t money = Manager() ? Manager()->Money() : 0;
  if (ResumeText) ResumeText->SetText(ConfirmText(item.Price, money));
  if (ConfirmBuyButton) {
    bool affordable = money >= item.Price;
    ConfirmBuyButton->Interactable = affordable;
    if (UiImage* image = ConfirmBuyButton->GetSceneObject().GetComponent<UiImage>()) {
      image->SetColor(affordable ? BuyColor : DisabledColor);
    }
  }
}

void Shop::ConfirmBuyMoney() {
  SaveManager* save = Manager();
  if (!_previewItem || !save) return;
  // A copy, so the rest of the purchase does not depend on the pointer staying valid.
  const ShopItem item = *_previewItem;
  // The money is checked again here, so the rule does not rest on the button's state alone. When
  // it is short the confirmation stays open.
  if (save->Money() < item.Price || !Economy::Instance) return;
  Vibrations::Vibrate(VibrationMode::Tiny);
  // The skin is announced only when the purchase has landed; the confirmation closes either way.
  if (item.IsSkin && Economy::Instance->BuySkin(item.Skin, item.Price).Landed()) AnnounceSkin(item.Skin);
  ShowConfirm(false);
}

void Shop::ShowGrantedSkin(uint8_t skin) { ShowGrantedSkin(skin, false); }

void Shop::AnnounceSkin(uint8_t skin) { ShowGrantedSkin(skin, true); }

// Runs after the economy has given the skin, since UpdatePage reads ownership and the worn skin
// back from the save record. With no template for the id the ball keeps its look and the pop-up
// shows nothing, but the page is still redrawn.
void Shop::ShowGrantedSkin(uint8_t skin, bool announce) {
  const SceneObject* skinObject = GetSkinObject(skin);
  if (EquipOnBall && skinObject) EquipOnBall(*skinObject);
  if (announce && Unlock::Instance) {
    Unlock::Instance->Show(skinObject, Localisation::Get("unlock.title.skin"), UnlockDescription(skin), kUnlockPreset);
  }
  UpdatePage();
}

void Shop::UnlockRandomSkinWithAd() {
  if (!PlayRewardedAd) return;
  // Nothing is granted here: the reward waits for the completion, which does nothing if the shop's
  // Ref is empty by then.
  PlayRewardedAd([self = Ref<Shop>(this)](bool success) {
    if (self) self->UnlockRandomSkinShowBoxAndEquip(success);
  });
}

void Shop::UnlockRandomSkinShowBoxAndEquip(bool success) {
  if (!success || !Economy::Instance) return;
  uint8_t skin = Economy::Instance->UnlockRandomSkin();
  if (skin != kNoSkin) AnnounceSkin(skin);
}

const ShopItem* Shop::GetSkin(uint8_t skin) const {
  for (const ShopItem& item : Items) {
    if (item.Skin == skin) return &item;
  }
  return nullptr;
}

std::string Shop::UnlockDescription(uint8_t skin) const {
  const ShopItem* item = GetSkin(skin);
  std::string name = item ? ItemName(*item) : "";
  std::string description = Localisation::Get("unlock.desc.skin");
  return name.empty() ? description : name + "\n" + description;
}

std::string Shop::ItemName(const ShopItem& item) { return item.NameKey.empty() ? "" : Localisation::Get(item.NameKey); }

const SceneObject* Shop::GetSkinObject(uint8_t skin) const {
  for (const ShopItem& item : Items) {
    if (item.IsSkin && item.Skin == skin) return item.Item.Get();
  }
  return nullptr;
}

void Shop::ShowProducts3D(bool show) {
  for (const ShopSlotUI& slot : ItemSlots) {
    if (slot.RenderTransform) slot.RenderTransform->GetSceneObject().SetActive(show);
  }
}

void Shop::Show(bool show) {
  _shown = show;
  if (show) {
    ShowProducts3D(true);
    if (ShopBackground) Tween::Fade(*ShopBackground, _shopBgColorA, UITransitionDuration);
    // Stopped before the window grows again, because a finishing hide would switch ShopGroup off.
    if (ShopWindow) TweenUtils::StopHide(ShopWindow->GetTransform());
    if (ShopWindow) Tween::Scale(ShopWindow->GetTransform(), _shopWindowScale, UITransitionDuration).SetEase(Ease::OutBack);
    if (ShopGroup) ShopGroup->GetSceneObject().SetActive(true);
    return;
  }
  ShowProducts3D(false);
  if (ShopBackground) Tween::Fade(*ShopBackground, 0, UITransitionDuration);
  if (ShopWindow) {
    Ref<RectTransform> group = ShopGroup;
    Tween::Scale(ShopWindow->GetTransform(), Vector3::Zero(), UITransitionDuration).SetEase(Ease::InBack).OnComplete([group] {
      if (group) group->GetSceneObject().SetActive(false);
    });
  }
  ShowConfirm(false);
}

void Shop::ShowConfirm(bool show) {
  _confirmShown = show;
  if (show) {
    if (ConfirmBackground) Tween::Fade(*ConfirmBackground, _confirmBgColorA, UITransitionDuration);
    if (ConfirmWindow) Tween::Scale(ConfirmWindow->GetTransform(), _confirmWindowScale, UITransitionDuration).SetEase(Ease::OutBack);
    if (ConfirmGroup) ConfirmGroup->GetSceneObject().SetActive(true);
    // The page's previews are switched off while the confirmation is up and come back when it
    // closes. The confirmation's own preview is in PreviewSlot, outside ItemSlots, so it stays
    // visible.
    ShowProducts3D(false);
    return;
  }
  if (ConfirmGroup) ConfirmGroup->GetSceneObject().SetActive(false);
  // Zero durations close the confirmation at once, unlike the shop window, which shrinks over
  // UITransitionDuration.
  if (ConfirmBackground) Tween::Fade(*ConfirmBackground, 0, 0);
  if (ConfirmWindow) Tween::Scale(ConfirmWindow->GetTransform(), Vector3::Zero(), 0);
  ShowProducts3D(true);
}

void Shop::OnButtonShow() {
  Vibrations::Vibrate(VibrationMode::Tiny);
  Show(true);
}

void Shop::HideButton() {
  if (!ShopButton) return;
  RectTransform& button = *ShopButton;
  Vector3 at = button.AnchoredPosition3D();
  // Only x moves, to 0, while y and z are kept; the button is switched off once the slide
  // completes.
  Tween::AnchoredMove(button, Vector3(0, at.y, at.z), 0.1f).OnComplete([&button] { button.GetSceneObject().SetActive(false); });
}

void Shop::PreviousPage() {
  if (_currentPage <= 0) return;
  Vibrations::Vibrate(VibrationMode::Tiny);
  --_currentPage;
  UpdatePage();
}

void Shop::NextPage() {
  // Page numbers start at 0, so with 3 pages the last is 2. With no pages the limit is -1 and the
  // call returns as well.
  if (_currentPage >= _pageCount - 1) return;
  Vibrations::Vibrate(VibrationMode::Tiny);
  ++_currentPage;
  UpdatePage();
}
