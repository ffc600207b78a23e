/*
 * Does the level, price and value arithmetic of the upgrades and loads its settings. A level from
 * the save record becomes a progress, which a curve reshapes and a lerp turns into a price or a
 * value; prices share one curve and range, while each upgrade has its own for values. Prices and
 * values are worked out on each call, so they follow the saved level. BuySelectedUpgrade acts on
 * the panel's selection, leaves the payment to Economy and refreshes the panel once the purchase
 * lands.
 */
#include "upgrades/Upgrades.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <stdexcept>

#include "common/Saturating.h"
#include "economy/Economy.h"
#include "platform/math/Mathf.h"
#include "save/SaveManager.h"
#include "services/Vibrations.h"
#include "assets/UpgradesJson.h"
#include "datafiles/DataFiles.h"

Ref<Upgrades> Upgrades::Instance;

namespace {
SaveManager* Manager() { return SaveManager::Instance.Get(); }

Vector2 PairFrom(const nlohmann::json& json) {
  // The exact size is checked because at() alone would accept a longer array and ignore the extra
  // numbers.
  if (!json.is_array() || json.size() != 2) throw std::runtime_error("a min/max pair needs two numbers");
  return {json.at(0).get<float>(), json.at(1).get<float>()};
}

// A curve as a list of [time, value, inTangent, outTangent] keys.
Curve CurveFrom(const nlohmann::json& json) {
  if (!json.is_array() || json.empty()) throw std::runtime_error("a curve needs at least one key");
  std::vector<Keyframe> keys;
  for (const nlohmann::json& key : json) {
    if (!key.is_array() || key.size() != 4) throw std::runtime_error("a curve key is [time, value, in, out]");
    keys.push_back({key.at(0).get<float>(), key.at(1).get<float>(), key.at(2).get<float>(), key.at(3).get<float>()});
  }
  return Curve(std::move(keys));
}
}  // namespace

void Upgrades::Awake() { Instance = this; }

float Upgrades::LevelProgress(int index) const {
  SaveManager* save = Manager();
  return ProgressAt(save ? save->GetUpgradeLvl(index) : 0);
}

float Upgrades::ProgressAt(int32_t level) const {
  if (Settings._maxLevel < 1) return 1.0f;  // a malformed setting: treat every level as the top
  // The casts keep the fraction: level 3 of 10 gives 0.3, where integer division would give 0.
  return static_cast<float>(level) / static_cast<float>(Settings._maxLevel);
}

int32_t Upgrades::GetUpgradePrice(int index) const {
  SaveManager* save = Manager();
  return PriceAtLevel(save ? save->GetUpgradeLvl(index) : 0);
}

int32_t Upgrades::PriceAtLevel(int32_t level) const {
  float progress = Settings._priceProgression.Evaluate(ProgressAt(level));
  // With a price range of 100 to 1100 and a straight curve, level 5 of 10 gives 600.
  return SaturatingTruncate(Mathf::Lerp(Settings._priceMinMax.x, Settings._priceMinMax.y, progress));
}

float Upgrades::GetUpgradeValue(int index) const {
  if (index < 0 || index >= static_cast<int>(UpgradeDescs.size())) return 0.0f;
  const UpgradeDesc& desc = UpgradeDescs[static_cast<size_t>(index)];
  return Mathf::Lerp(desc._valueMinMax.x, desc._valueMinMax.y, desc._valueProgression.Evaluate(LevelProgress(index)));
}

void Upgrades::BuySelectedUpgrade() {
  SaveManager* save = Manager();
  int index = _currentUpgradeIndex;
  if (index < 0 || index >= UpgradeIndex(Upgrade::Count) || !save || !Economy::Instance) return;
  // At the top level this returns before the vibration at the end, whereas a purchase that does
  // not land still reaches it.
  if (save->GetUpgradeLvl(index) >= Settings._maxLevel) return;
  Purchase purchase = Economy::Instance->BuyUpgrade(static_cast<Upgrade>(index), GetUpgradePrice(index), Settings._maxLevel);
  if (purchase.Landed()) {
    ShowUpgradeResume(true, index);
    RefreshButtons();
    // The index was checked against Upgrade::Count, but there may be fewer descriptions than that.
    if (index < static_cast<int>(UpgradeDescs.size())) {
      // Copied first: a bound call may change the descriptions.
      std::vector<std::function<void()>> calls = UpgradeDescs[static_cast<size_t>(index)]._event;
      for (const auto& call : calls) {
        if (call) call();
      }
    }
  }
  Vibrations::Vibrate(VibrationMode::Tiny);
}

void Upgrades::UpdateCheats(int index) {
  if (!CheatsOn || CheatMoneySequence.empty()) return;
  // The bound is tested on each tap because CheatMoneySequence can be replaced by a shorter list
  // while the progress is kept.
  if (_cheatMoneySequence < static_cast<int32_t>(CheatMoneySequence.size()) &&
      index == CheatMoneySequence[static_cast<size_t>(_cheatMoneySequence)]) {
    ++_cheatMoneySequence;
    if (_cheatMoneySequence == static_cast<int32_t>(CheatMoneySequence.size())) {
      if (Economy::Instance) Economy::Instance->AddCheatMoney(CheatMoney);
      Vibrations::Vibrate(VibrationMode::Big);
      _cheatMoneySequence = 0;
    }
  } else {
    // The wrong tap is not tried as a first entry: for the sequence 0, 1, 2 the taps 0, 0, 1, 2 do
    // not complete it.
    _cheatMoneySequence = 0;
  }
}

void Upgrades::LoadSettings(const nlohmann::json& json) {
  try {
    // Everything is parsed into locals first, so a throw on the way leaves the current settings
    // untouched.
    GeneralSettings settings;
    const nlohmann::json& general = json.at("Settings");
    settings._maxLevel = general.at("MaxLevel").get<int32_t>();
    // Levels are kept as bytes in the save record.
    if (settings._maxLevel < 1 || settings._maxLevel > 255) throw std::runtime_error("MaxLevel must be from 1 to 255");
    settings._priceMinMax = PairFrom(general.at("PriceMinMax"));
    settings._priceProgression = CurveFrom(general.at("PriceProgression"));

    std::vector<UpgradeDesc> descs;
    for (const nlohmann::json& entry : json.at("UpgradeDescs")) {
      UpgradeDesc desc;
      desc._index = entry.at("Index").get<int32_t>();
      desc._name = entry.at("Name").get<std::string>();
      desc._desc = entry.at("Desc").get<std::string>();
      desc._valueMinMax = PairFrom(entry.at("ValueMinMax"));
      desc._valueProgression = CurveFrom(entry.at("ValueProgression"));
      descs.push_back(std::move(desc));
    }
    bool cheatsOn = json.at("CheatsOn").get<bool>();
    auto sequence = json.at("CheatMoneySequence").get<std::vector<int32_t>>();
    if (cheatsOn && sequence.empty()) throw std::runtime_error("the cheat sequence needs an entry when cheats are on");

    // Reached once every check has passed. The new descriptions carry no _event calls, so calls
    // bound before a load are dropped and have to be bound again after it.
    Settings = std::move(settings);
    UpgradeDescs = std::move(descs);
    CheatsOn = cheatsOn;
    CheatMoneySequence = std::move(sequence);
  } catch (const nlohmann::json::exception& error) {
    // Library errors, such as a missing key or a wrong type, become the runtime_error callers
    // expect; those thrown by the checks above are not caught here and pass through with their own
    // text.
    throw std::runtime_error(std::string("upgrade settings: ") + error.what());
  }
}

const nlohmann::json& Upgrades::DefaultSettings() {
  // The local static is filled by the first call that succeeds; if loading throws, it stays
  // uninitialised and the next call tries again.
  static const nlohmann::json settings = DataFiles::Load(DataKind::Upgrades, "upgrades/Upgrades.json", UpgradesJson);
  return settings;
}

void Upgrades::LoadDefaultSettings() { LoadSettings(DefaultSettings()); }
