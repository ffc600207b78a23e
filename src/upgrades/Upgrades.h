#pragma once
// Upgrades, model side: levels (kept in the save record), prices from one shared price curve, values
// from each upgrade's own curve, purchases and the money cheat. The upgrades panel is the other side
// of this component and drives the selection.
//
// Values by index: 0 traffic speed factor, 1 blast size factor, 2 bonus count progress, 3 vehicle mix
// progress, 4 reward factor.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Engine.h"
#include "platform/curve/Curve.h"
#include "platform/math/Vector.h"

class Upgrades : public Component<Upgrades> {
 public:
  struct GeneralSettings {
    // Levels run from 0 to _maxLevel (1 to 255: levels are saved as bytes).
    int32_t _maxLevel = 10;
    // Price at the bottom (x) and top (y) of the price curve.
    Vector2 _priceMinMax;
    // Price progress over the level, evaluated at level / _maxLevel.
    Curve _priceProgression;
  };

  struct UpgradeDesc {
    // A label; lookups use the position in UpgradeDescs.
    int32_t _index = 0;
    Vector2 _valueMinMax;
    Curve _valueProgression;
    // Localisation keys.
    std::string _name;
    std::string _desc;
    // Invoked after each purchase of this upgrade.
    std::vector<std::function<void()>> _event;
  };

  static constexpr int32_t CheatMoney = 1000000;

  // Set when the component is created; rebuilt with every map scene.
  static Ref<Upgrades> Instance;

  // Scene settings (see LoadSettings for the data file).
  GeneralSettings Settings;
  std::vector<UpgradeDesc> UpgradeDescs;
  bool CheatsOn = false;
  std::vector<int32_t> CheatMoneySequence;

  // The panel's details window; called with (true, index) after a purchase. Set by the panel side.
  std::function<void(bool show, int index)> ShowUpgradeResume;

  void Awake() override;
  void Start() override;

  // Price of the next level of upgrade `index`: depends only on its level; at the top level it is
  // the top price although nothing more can be bought. Truncated toward zero.
  int32_t GetUpgradePrice(int index) const;
  // Current value of upgrade `index` (0 for an index without a description). Never cached.
  float GetUpgradeValue(int index) const;
  // Buys the next level of the selected upgrade if it is below the top level and affordable, then
  // saves; a tiny pulse follows unless nothing is selected or the level is already at the top.
  void BuySelectedUpgrade();
  // Money cheat, fed with the index of every upgrade tapped while CheatsOn: completing
  // CheatMoneySequence adds CheatMoney; a wrong tap starts over (and does not itself count).
  void UpdateCheats(int index);

  // The panel's selection: an upgrade index, or -1 for none.
  int CurrentUpgradeIndex() const { return _currentUpgradeIndex; }
  void SetCurrentUpgradeIndex(int index) { _currentUpgradeIndex = index; }
  int CheatProgress() const { return _cheatMoneySequence; }

  // Applies settings from JSON of the form of assets/upgrades/Upgrades.json. Throws std::runtime_error
  // (and changes nothing) when a value is missing or out of range, e.g. MaxLevel outside 1 to 255.
  void LoadSettings(const nlohmann::json& json);
  // The settings of assets/upgrades/Upgrades.json, validated (DataFileError when they do not).
  void LoadDefaultSettings();
  // The settings of assets/upgrades/Upgrades.json (or its --assets override), checked on first use.
  static const nlohmann::json& DefaultSettings();

 private:
  // level / _maxLevel for upgrade `index`.
  float LevelProgress(int index) const;

  int32_t _cheatMoneySequence = 0;
  int _currentUpgradeIndex = -1;
};
