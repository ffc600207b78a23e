#pragma once
// The skin shop: a paged panel of live 3D previews, one catalogue entry per slot. Owned skins show
// in their own materials, missing ones in the locked material and tint; tapping an owned skin
// equips it (tapping the equipped one takes it off), tapping a missing one opens the buy
// confirmation. A random missing skin can also be won for a rewarded advertisement, or granted by a
// level key. One per map scene, reached through Instance; what is owned and equipped lives in the
// save record.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Material.h"

class Button;
class RectTransform;
class Text;
class UiImage;

struct ShopItem {
  Ref<SceneObject> Item;
  int32_t Price = 0;
  bool IsSkin = true;
  uint8_t Skin = 0;
  // The text-table key of the item's name; empty: the item is shown without a name.
  std::string NameKey;
};

struct ShopSlotUI {
  Ref<Button> ButtonObject;
  Ref<Transform> RenderTransform;
  // Optional captions: the item's name (on one line, shrunk to fit its rectangle), its price while
  // it is not owned, and the mark on the worn one.
  Ref<Text> NameText;
  Ref<Text> PriceText;
  Ref<RectTransform> WornMark;
};

class Shop : public Component<Shop> {
 public:
  static Ref<Shop> Instance;

  std::vector<ShopItem> Items;
  bool CanBuyWithMoney = true;
  // One page's slots; at least one.
  std::vector<ShopSlotUI> ItemSlots;
  Ref<RectTransform> ShopGroup;
  Ref<RectTransform> ShopWindow;
  Ref<UiImage> ShopBackground;
  Ref<Text> PageText;
  MaterialPtr SkinLockedMaterial;
  Color SkinUnlockedColor = Color::White();
  Color SkinLockedColor = Color::White();
  Ref<RectTransform> ShopButton;
  Ref<Button> ButtonBuyWithAds;
  Ref<RectTransform> ConfirmGroup;
  Ref<RectTransform> ConfirmWindow;
  Ref<UiImage> ConfirmBackground;
  ShopSlotUI PreviewSlot;
  Ref<Text> ResumeText;
  // Optional: the confirmation's line naming the item.
  Ref<Text> ConfirmNameText;
  // The confirmation's buy: not interactable, and in DisabledColor, while the money is short.
  Ref<Button> ConfirmBuyButton;
  Color BuyColor = Color::White();
  Color DisabledColor = Color::White();
  // The price of a skin the money covers, and of one it does not.
  Color PriceAffordableColor = Color::White();
  Color PriceShortColor = Color::White();
  float UITransitionDuration = 0.25f;
  Color OutlineColor = Color::White();
  int32_t OutlineOffset = 4;
  bool DebugDuplicateFirst = false;
  int32_t DebugDuplicateCount = 0;

  // The ball's look, wired by the game: put a skin's template on the ball, or its default look.
  std::function<void(const SceneObject& skin)> EquipOnBall;
  std::function<void()> EquipDefaultOnBall;
  // Plays a rewarded advertisement; the completion gets whether it was watched to the end. Gives
  // whether one was started. Unset: no advertisement is ever ready.
  std::function<bool(std::function<void(bool success)> completion)> PlayRewardedAd;

  void Show(bool show);
  void OnButtonShow();
  void HideButton();
  void PreviousPage();
  void NextPage();
  void SelectItem(int pageIndex);
  void ShowConfirm(bool show);
  void ConfirmBuyMoney();
  // A skin the economy just gave: worn on the ball and shown owned on the page.
  void ShowGrantedSkin(uint8_t skin);
  // Likewise, then announced in the unlock pop-up.
  void AnnounceSkin(uint8_t skin);
  void UnlockRandomSkinWithAd();
  void UnlockRandomSkinShowBoxAndEquip(bool success);
  // The skin ids of the catalogue, in its order.
  std::vector<uint8_t> CatalogueSkins() const;
  // Some skin of the catalogue is not owned yet (the free skin has something to give).
  bool AnySkinMissing() const;
  // The first entry for `skin`, skin or not; null when there is none.
  const ShopItem* GetSkin(uint8_t skin) const;
  // The template of the first skin entry for `skin`; null when there is none.
  const SceneObject* GetSkinObject(uint8_t skin) const;
  // The item's name in the player's language; empty for an item without a name key.
  static std::string ItemName(const ShopItem& item);
  // The unlock pop-up's text for `skin`: its name, when it has one, above the general line, so the
  // pop-up says which look was won.
  std::string UnlockDescription(uint8_t skin) const;
  void EquipSkinUI(uint8_t skin);
  void AddOutline(SceneObject& obj);
  void RemoveOutline(SceneObject& obj);
  void ShowProducts3D(bool show);

  // The confirmation's text: the price and the money, both written as money.
  static std::string ConfirmText(int32_t price, int32_t money);
  // A locked skin's preview keeps its own colours and pattern, darkened by `shade`, so every locked
  // skin reads as a silhouette of itself rather than one anonymous dark ball.
  static Color LockedShade(Color own, Color shade);

  int PageCount() const { return _pageCount; }
  int CurrentPage() const { return _currentPage; }
  bool IsShown() const { return _shown; }
  bool IsConfirmShown() const { return _confirmShown; }

  void Awake() override;
  void Start() override;

 private:
  void ShowGrantedSkin(uint8_t skin, bool announce);
  void UpdatePage();
  void ShowSlot(const ShopSlotUI& slot, const ShopItem& item, float nameFontSize);
  void UpdateConfirm(const ShopItem& item);
  const ShopItem* ItemOnPage(int pageIndex) const;

  int _pageCount = 0;
  int _currentPage = 0;
  const ShopItem* _previewItem = nullptr;
  Vector3 _shopWindowScale = Vector3::One();
  float _shopBgColorA = 1;
  Vector3 _confirmWindowScale = Vector3::One();
  float _confirmBgColorA = 1;
  bool _shown = false;
  bool _confirmShown = false;
  // Each slot's name size as built, which a long name is shrunk from.
  std::vector<float> _nameFontSizes;
};
