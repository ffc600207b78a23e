#pragma once
// The one owner of what a player keeps between games: money, experience and the level keys it
// crosses, owned and worn skins, unlocked and chosen maps, upgrade levels and the settings flags.
// Nothing else writes those into the save record, and nothing else saves it. Every operation that
// changes the record saves it once and says what happened.
//
// One per scene, reached through Instance, created before the scene's panels, which tell it where
// to read what they sell: the level table (Progression), the maps in unlock order (MapsManager) and
// the skin catalogue (Shop). It reads them when a payment or a purchase needs them.
#include <cstdint>
#include <functional>
#include <vector>

#include "common/Upgrade.h"
#include "economy/LevelCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class SaveManager;

// What the level table's reward values do when their level is reached.
namespace LevelKeyValue {
// The next locked map is unlocked.
inline constexpr int32_t Map = 1;
// A random skin the player lacks is given and worn.
inline constexpr int32_t Skin = 2;
// Money: MoneyPerLevel × the level after the whole gain.
inline constexpr int32_t Money = 3;
}  // namespace LevelKeyValue

// Byte identifiers of skins and maps: none.
inline constexpr uint8_t kNoItem = 255;

// One level key reached by a reward, and what it gave.
struct GrantedKey {
  int32_t Level = 0;
  int32_t Value = 0;
  // The map or skin it gave; kNoItem when it gave none (none left, or not such a key).
  uint8_t Map = kNoItem;
  uint8_t Skin = kNoItem;
  int32_t Money = 0;

  bool operator==(const GrantedKey&) const = default;
};

struct RewardPayment {
  int32_t OldXp = 0;
  int32_t NewXp = 0;
  // The keys of every level reached, in order.
  std::vector<GrantedKey> Keys;
  // The record reached the save file.
  bool Saved = false;
};

enum class PurchaseOutcome { Landed, TooExpensive, AtTopLevel, AlreadyOwned, NotForSale };

struct Purchase {
  PurchaseOutcome Outcome = PurchaseOutcome::NotForSale;
  // Only a purchase that landed is saved.
  bool Saved = false;

  bool Landed() const { return Outcome == PurchaseOutcome::Landed; }
};

class Economy : public Component<Economy> {
 public:
  using KeyGrantedListener = std::function<void(const GrantedKey&)>;
  using LevelsSource = std::function<const LevelCurve*()>;
  using IdsSource = std::function<std::vector<uint8_t>()>;

  static Ref<Economy> Instance;

  // A money key pays this times the level reached after the whole gain.
  int32_t MoneyPerLevel = 1000;

  void Awake() override;

  // --- What the scene sells ---
  // Without a table no level is ever reached.
  void SetLevels(LevelsSource levels) { _levels = std::move(levels); }
  // Map ids in unlock order.
  void SetMapOrder(IdsSource maps) { _mapOrder = std::move(maps); }
  // Skin ids in catalogue order; the random skin is drawn among the missing ones in this order.
  void SetSkinCatalogue(IdsSource skins) { _skinCatalogue = std::move(skins); }

  // --- Between games ---
  // Adds a game's reward to money and XP (held at the 32-bit limit), grants every level key the XP
  // crosses, then saves once, so a stop before the next scene loses nothing.
  RewardPayment PayReward(int64_t amount);
  // The level whose key will open `map`, counted from 1 as the level bar shows it: locked maps open
  // in the map order, one per map key still ahead of the player's level. 0 when the map is open,
  // unknown, or no key is left for it.
  int32_t LevelOpeningMap(uint8_t map) const;
  // The next level of an upgrade for `price`, unless it is at maxLevel or unaffordable.
  Purchase BuyUpgrade(Upgrade upgrade, int32_t price, int32_t maxLevel);
  // A skin for `price`, worn at once.
  Purchase BuySkin(uint8_t skin, int32_t price);
  // Wears an owned skin; kNoItem takes it off. False when the skin is not owned or the save failed.
  bool WearSkin(uint8_t skin);
  // A random skin the player lacks, given and worn; kNoItem when every skin is owned.
  uint8_t UnlockRandomSkin();
  // The first locked map in unlock order; kNoItem when every map already is.
  uint8_t UnlockNextMap();
  // The map to play from the next scene on. False when it is not unlocked or the save failed.
  bool SelectMap(uint8_t map);
  // The money of the gift for a forced video.
  bool PayForcedAdGift(int32_t money);
  // The money cheat of the upgrades panel.
  bool AddCheatMoney(int32_t money);

  // --- Settings flags ---
  bool SaveVibration(bool on);
  bool SaveSignInTried();
  bool SaveSignedIn(bool signedIn);

  // Called with every level key as it is granted, in order; returns a token for Unsubscribe.
  int SubscribeKeyGranted(KeyGrantedListener listener);
  void Unsubscribe(int token);

 private:
  SaveManager* Record() const;
  bool Commit();
  bool AddMoney(int32_t money);
  GrantedKey GrantKey(int32_t level, int32_t value);
  uint8_t GiveRandomSkin();
  uint8_t GiveNextMap();

  const LevelCurve& Levels() const;
  static std::vector<uint8_t> Read(const IdsSource& source) { return source ? source() : std::vector<uint8_t>{}; }

  LevelsSource _levels;
  IdsSource _mapOrder;
  IdsSource _skinCatalogue;
  std::vector<std::pair<int, KeyGrantedListener>> _listeners;
  int _nextToken = 0;
};
