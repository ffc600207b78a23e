// The built-in player's visit to the skin shop, through the same taps a player makes.
#include "app/AutoPlayer.h"

#include "collection/Shop.h"
#include "collection/Unlock.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "save/SaveManager.h"
#include "ui/ButtonIdentity.h"

namespace {
// Frames for a panel to scale in before the player reads it.
constexpr int kPanelLookFrames = 25;

// The cheapest skin entry the player lacks, or -1.
int CheapestMissingSkin(const Shop& shop, const SaveManager& save) {
  int best = -1;
  for (size_t i = 0; i < shop.Items.size(); ++i) {
    const ShopItem& item = shop.Items[i];
    if (!item.IsSkin || save.HasSkin(item.Skin)) continue;
    if (best < 0 || item.Price < shop.Items[static_cast<size_t>(best)].Price) best = static_cast<int>(i);
  }
  return best;
}
}  // namespace

bool AutoPlayer::DismissUnlock() {
  Unlock* unlock = Unlock::Instance.Get();
  if (unlock && unlock->IsShown()) {
    _stage = "unlock";
    if (const RectTransform* ok = ButtonRect(ButtonId::UnlockOk)) Tap(*ok);
    _dismissFrames = 0;
    return true;
  }
  // The hidden pop-up's dimmed background takes presses until it has scaled away.
  if (_tapDown || _dismissFrames < 0) return false;
  return ++_dismissFrames < kPanelLookFrames && unlock && unlock->UnlockGroup && unlock->UnlockGroup->GetSceneObject().ActiveSelf();
}

void AutoPlayer::ShopAfter(ShopStep next, int frames) {
  if (++_shopFrames < frames) return;
  _shopFrames = 0;
  _shopStep = next;
}

void AutoPlayer::VisitShop() {
  Shop* shop = Shop::Instance.Get();
  SaveManager* save = SaveManager::Instance.Get();
  if (!shop || !save) {
    _step = Step::PressBall;
    return;
  }
  size_t slots = shop->ItemSlots.size();
  switch (_shopStep) {
    case ShopStep::Decide: {
      // A purchase of the mix upgrade may have announced a new vehicle kind.
      if (DismissUnlock()) return;
      _skinItem = CheapestMissingSkin(*shop, *save);
      bool worth = _skinItem >= 0 && slots > 0 &&
                   static_cast<int64_t>(save->Money()) >= 2 * static_cast<int64_t>(shop->Items[static_cast<size_t>(_skinItem)].Price);
      _shopStep = ShopStep::OpenShop;
      if (!worth) _step = Step::PressBall;
      return;
    }
    case ShopStep::OpenShop: {
      const RectTransform* button = ButtonRect(ButtonId::Shop);
      if (!button) {
        _step = Step::PressBall;
        return;
      }
      if (Tap(*button)) _shopStep = ShopStep::LookAtPage;
      return;
    }
    case ShopStep::LookAtPage:
      ShopAfter(ShopStep::TurnPage, kPanelLookFrames);
      return;
    case ShopStep::TurnPage: {
      int page = _skinItem / static_cast<int>(slots);
      if (shop->CurrentPage() == page) {
        _shopStep = ShopStep::TapSkin;
        return;
      }
      const RectTransform* next = ButtonRect(page > shop->CurrentPage() ? ButtonId::ShopNext : ButtonId::ShopPrevious);
      if (!next) {
        _shopStep = ShopStep::TapClose;
        return;
      }
      Tap(*next);
      return;
    }
    case ShopStep::TapSkin: {
      const RectTransform* slot = ButtonRect(ButtonId::ShopSlot, _skinItem % static_cast<int>(slots));
      if (!slot || Tap(*slot)) _shopStep = ShopStep::LookAtConfirm;
      return;
    }
    case ShopStep::LookAtConfirm:
      ShopAfter(ShopStep::TapBuy, kPanelLookFrames);
      return;
    case ShopStep::TapBuy: {
      const RectTransform* buy = ButtonRect(ButtonId::ShopBuy);
      if (!buy) {
        _shopStep = ShopStep::TapClose;
        return;
      }
      if (Tap(*buy)) _shopStep = ShopStep::LookAtUnlock;
      return;
    }
    case ShopStep::LookAtUnlock:
      ShopAfter(ShopStep::TapOk, kPanelLookFrames);
      return;
    case ShopStep::TapOk: {
      bool shown = Unlock::Instance && Unlock::Instance->IsShown();
      if (shown) _stage = "unlock";
      const RectTransform* ok = shown ? ButtonRect(ButtonId::UnlockOk) : nullptr;
      if (!ok || Tap(*ok)) _shopStep = ShopStep::AfterOk;
      return;
    }
    case ShopStep::AfterOk:
      // The pop-up's dimmed background takes presses until it has scaled away.
      ShopAfter(ShopStep::TapClose, kPanelLookFrames);
      return;
    case ShopStep::TapClose: {
      // The page as the purchase left it: the new skin in its own look and outlined, the rest locked.
      _stage = "shop";
      const RectTransform* close = ButtonRect(ButtonId::ShopClose);
      if (!close || Tap(*close)) _shopStep = ShopStep::Leave;
      return;
    }
    case ShopStep::Leave:
      // The panel scales away before the ball can be pressed through it.
      if (++_shopFrames < kPanelLookFrames) return;
      _shopFrames = 0;
      _step = Step::PressBall;
      return;
  }
}
