#pragma once
// What each button of the game's screens is, as the built-in player, the keyboard tests and the
// screenshot states find it: a stable name given by the content that builds the button, so that a
// new label, another language or a renamed object changes nothing for them. Buttons of one kind
// that come several at a time (the upgrade row, the shop's item slots, the maps' cards) share an
// identifier and are told apart by an index beside it.
// Like every enumeration of the shared vocabulary: 32-bit signed, counting from 0, ending with Count.
#include <cstdint>

enum class ButtonId : int32_t {
  // The menu. Upgrade: index = the upgrade's place in the row, from 0 at the left.
  Upgrade = 0,
  UpgradeBuy = 1,  // the selected upgrade's details window
  MenuToggle = 2,
  Vibration = 3,
  Shop = 4,
  Maps = 5,
  Leaderboard = 6,  // the star that opens the leaderboard overlay
  // The shop. ShopSlot: index = the slot on the page, row by row from the top left.
  ShopClose = 7,
  ShopNext = 8,
  ShopPrevious = 9,
  ShopSlot = 10,
  ShopFreeSkin = 11,
  ShopBuy = 12,  // the confirmation's buy
  ShopCancel = 13,
  UnlockOk = 14,
  // The maps panel. MapEntry: index = the map's save value.
  MapsClose = 15,
  MapEntry = 16,
  // The game and its end.
  Blast = 17,
  RewardPlain = 18,
  RewardMultiplied = 19,
  // The screens over everything.
  AdClose = 20,
  LeaderboardClose = 21,
  PauseResume = 22,
  PauseSound = 23,
  PauseQuit = 24,
  // The settings panel, opened by the button under the menu's toggle.
  Settings = 25,
  SettingsClose = 26,
  SettingsMusicDown = 27,
  SettingsMusicUp = 28,
  SettingsEffectsDown = 29,
  SettingsEffectsUp = 30,
  SettingsSound = 31,
  SettingsLanguage = 32,
  SettingsReducedMotion = 33,
  SettingsLeftHand = 34,
  SettingsLargerText = 35,
  Count = 36
};
