#pragma once
// The built-in player: plays whole games through the same pointer events a player makes. In the
// menu it taps the upgrade it can afford that it has bought least, then the buy button (or, when it
// can afford none, looks at the least-bought one and closes it again). Then it presses the ball,
// draws it back by a seeded random amount, lets go, holds the left or right half of the screen to
// steer towards the nearest pick-up ahead that it can still reach (else back to the road's centre
// line), waits for the end of the game, and takes a reward on the reward screen (which saves it
// and reloads the scene): every third game the multiplied one, watching the rewarded video to the
// end, otherwise the plain one; a forced video it closes as soon as it may. When the money left
// after the upgrades covers twice the price of the cheapest skin it lacks, it opens the shop first,
// pages to that skin, buys it (which equips it), dismisses the pop-up and closes the shop. Before
// all that, when a map has been unlocked that is not the one being played, it opens the maps panel
// and taps that map (the most recently unlocked), which saves the choice and loads its scene.
// It finds every button it taps by the identifier the content gave it (common/ButtonId.h), never by
// an object's name, a label or a place among siblings.
#include <cstdint>
#include <string>
#include <utility>

#include "common/ButtonId.h"
#include "content/AdContent.h"
#include "content/LeaderboardContent.h"
#include "content/RoadPath.h"
#include "platform/core/Object.h"

class Engine;
class Gameplay;
class RectTransform;

class AutoPlayer {
 public:
  // Where the player has brought the game: "levelbar" (a new scene's level bar replays the last
  // gain), "menu" (the menu is up, with the logo in the first scene, before the first tap),
  // "upgrades" (an upgrade is selected and its details window is up), "shop" (the shop open on the page
  // of a skin just bought and worn, before it is closed), "unlock" (the pop-up announces a bought skin), "launch" (ball drawn back,
  // about to be let go), "roll", "bonus" (the frame after the game's first pick-up was taken, while
  // rolling), "precrash", "crash", "end", "blast" (0.3 s of game time after the player fired the
  // blast; it does so in every other game, the second, fourth and so on, or in the first when that
  // is the goal, late in the crash's countdown with a dense pile within its reach),
  // "settings" (the settings panel is up after the player changed a volume in it), "reward" (the reward screen is up), "ad" (an advertisement's card is up), "leaderboard" (the
  // leaderboard overlay is up), "maps" (the maps panel has opened, before a map is tapped); "" before
  // the game's scene is ready.
  using Stage = std::string;

  // `goal`: the stage a screenshot waits for. "ad" takes the multiplied reward in the first game;
  // "leaderboard" opens the leaderboard in the scene after the first game.
  explicit AutoPlayer(Engine& engine, Stage goal = {}) : _engine(engine), _goal(std::move(goal)) {}

  // Feeds this frame's pointer events; call before every engine frame.
  void BeforeFrame();
  const Stage& CurrentStage() const { return _stage; }
  // The game in this scene has ended (phase End reached).
  bool GameOver() const;
  // A new map scene was loaded: start over with its game.
  void Reset();
  // The plain reward's button was pressed and released (the reward is paid on the release).
  bool RewardClaimed() const { return _step == Step::Done; }

 private:
  enum class Step { WaitForScene, OpenMaps, LookAtMaps, TapMap, Menu, TapUpgrade, Window, TapWindow, AfterBuy, Shop,
                    PressBall, Draw, Release, Steer, Reward, Claim, WatchAd, Done };
  // The visit to the shop, one tap or look at a time.
  enum class ShopStep { Decide, OpenShop, LookAtPage, TurnPage, TapSkin, LookAtConfirm, TapBuy, LookAtUnlock, TapOk, AfterOk, TapClose, Leave };
  // Starts the switch to the most recently unlocked map when it is not the one being played.
  bool StartMapSwitch();
  void SwitchMap();
  void LookAtMenu();
  // Presses (first call) and releases (second call) over `rect`; true once released.
  bool Tap(const RectTransform& rect);
  void AfterPurchase();
  // Buys the cheapest skin it lacks when the money left after the upgrades covers twice its price.
  void VisitShop();
  void ShopAfter(ShopStep next, int frames);
  // While the unlock pop-up is up (a vehicle kind the mix upgrade brought in, a level key), taps
  // its OK and waits for it to go; true while doing so.
  bool DismissUnlock();
  void PressBall();
  void Steer();
  // In a game where it means to, presses the blast button once enough vehicles lie within its reach.
  void ConsiderBlast(const Gameplay& gameplay);
  bool BlastGame() const;
  // Every fifth game (and the first when the screenshot waits for it) opens the settings panel in
  // the menu's look, changes the effects volume by a step and closes it.
  bool SettingsGame() const;
  void VisitSettings();
  void TakeReward();
  void Hold(bool touched, float screenX);
  Stage RollStage(const Gameplay& gameplay);
  std::pair<float, float> SteeringTarget(const Gameplay& gameplay);
  void SteerRoll(const Gameplay& gameplay);
  // The service screens over the game (ad card, leaderboard overlay); true when one took this frame.
  bool HandleServiceScreens();
  bool OpenLeaderboardOnce();
  bool TakeAdsReward();
  // Presses over `rect` now and releases at the next frame.
  void TapOver(const RectTransform& rect);
  // The rectangle of the button up now with that identity, or nullptr.
  const RectTransform* ButtonRect(ButtonId id, int index = 0) const;

  Engine& _engine;
  Stage _goal;
  int _gamesDone = 0;
  bool _claimedThisScene = false;
  bool _leaderboardOpened = false;
  bool _releasePending = false;
  float _releaseX = 0, _releaseY = 0;
  int _serviceFrames = 0;
  int _adWaitFrames = 0;
  Step _step = Step::WaitForScene;
  Stage _stage;
  int _waitFrames = 0;
  int _drawFrame = 0;
  int _rewardFrames = 0;
  int _menuFrames = 0;
  bool _tapDown = false;
  // The upgrade being looked at, and whether it is to be bought.
  int _upgrade = -1;
  bool _buy = false;
  float _drawPixels = 0;
  float _pressX = 0, _pressY = 0;
  float _buttonX = 0, _buttonY = 0;
  // -1: holding the left half, +1: the right half, 0: not touching.
  int _holding = 0;
  // The game's first pick-up has been reported as the "bonus" stage.
  bool _bonusSeen = false;
  bool _blastPressed = false;
  ButtonId _settingsStep = ButtonId::SettingsEffectsDown;
  // Game time at which the blast fired; negative before.
  float _blastTime = -1;
  ShopStep _shopStep = ShopStep::Decide;
  int _shopFrames = 0;
  // The catalogue entry being bought.
  int _skinItem = -1;
  int _dismissFrames = 0;
  int _mapsFrames = 0;
  // The map being switched to.
  uint8_t _targetMap = 255;
  // The scene's road centre line, looked up once per scene; null on a straight road.
  Ref<RoadPath> _road;
  bool _roadLooked = false;
  // The screens over the game, looked up again once a scene load has taken them.
  Ref<AdCard> _adCard;
  Ref<LeaderboardOverlay> _leaderboard;
};
