/*
 * Holds the player's record in memory and moves it to and from the save file. Awake loads it, or
 * falls back to the default record and writes that out at once. The getters and setters work on
 * `_saveObject` without a null check, so InitSave has to come before them. Setters change memory
 * only; nothing reaches the disk until Save is called.
 */
#include "save/SaveManager.h"

#include <algorithm>

#include "platform/core/SurvivingInstance.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "save/SaveJson.h"
#include "save/Serialization.h"

Ref<SaveManager> SaveManager::Instance;

namespace {
// An upgrade index beyond any real upgrade table: refused rather than grown into.
constexpr int kMaxUpgradeEntries = 256;

}  // namespace

SaveManager::SaveManager() : DefaultSave(std::make_shared<::Save>(SaveJson::DefaultRecord())) {}

// Gives the copy a default record of its own instead of sharing the pointer. The loaded record and
// the failure counters are not taken over. `::Save` is the record type, since plain Save names the
// method inside this class.
SaveManager::SaveManager(const SaveManager& other)
    : Component<SaveManager>(other),
      DefaultSave(other.DefaultSave ? std::make_shared<::Save>(*other.DefaultSave) : nullptr),
      EraseOnStart(other.EraseOnStart) {}

void SaveManager::Awake() {
  // On false this object stops here and loads nothing.
  if (!AdoptSurvivingInstance(*this, Instance)) return;
  InitSave();
}

std::string SaveManager::Path() { return Device::PersistentDataPath() + "/0.save"; }

void SaveManager::InitSave() {
  // With EraseOnStart set, Load is not called at all: the old file is neither read nor set aside,
  // and Save writes over it.
  if (EraseOnStart || !Load()) {
    TakeDefault();
    Save();
  }
}

void SaveManager::TakeDefault() {
  // Can be null in a copy of a manager that had none.
  if (!DefaultSave) DefaultSave = std::make_shared<::Save>(SaveJson::DefaultRecord());
  _saveObject = DefaultSave;
}

bool SaveManager::Load() {
  std::string path = Path();
  // No file is the normal case of a first run, so nothing is logged or moved.
  if (!Files::Exists(path)) return false;
  Files::ReadResult read = SaveJson::ReadFile(path);
  if (!read.Bytes) {
    // Has to happen before returning false, because InitSave then writes the default record to
    // this same path and the unusable file would be lost.
    SetAside(path, "cannot be read: " + read.Error);
    return false;
  }
  try {
    _saveObject = Serialization::ByteArrayToObject<::Save>(*read.Bytes);
  } catch (const SerializationError& error) {
    SetAside(path, error.what());
    return false;
  }
  ClearNegativeBalances();
  // Every upgrade needs an entry; a save from before an upgrade existed gets level 0 for it.
  if (DefaultSave && _saveObject->Upgrades.size() < DefaultSave->Upgrades.size()) {
    // Existing levels stay and zeros are added at the end: 3 entries against 5 in the default
    // become 5, the last two 0. A longer list is not cut.
    _saveObject->Upgrades.resize(DefaultSave->Upgrades.size(), 0);
  }
  return true;
}

void SaveManager::ClearNegativeBalances() {
  // Play never makes a balance negative; a file that holds one is damaged in that field only.
  if (_saveObject->Money < 0) {
    Log::Info("Save file holds negative money ({}): read as 0", _saveObject->Money);
    _saveObject->Money = 0;
  }
  if (_saveObject->XP < 0) {
    Log::Info("Save file holds negative XP ({}): read as 0", _saveObject->XP);
    _saveObject->XP = 0;
  }
}

// A failed move is only logged, so start-up goes on either way.
void SaveManager::SetAside(const std::string& path, const std::string& reason) {
  std::string aside = Files::AsidePath(path);
  if (Files::Move(path, aside)) {
    Log::Error("Save file {} is unusable ({}): kept as {}; starting from the default record", path, reason, aside);
  } else {
    Log::Error("Save file {} is unusable ({}) and could not be moved aside; starting from the default record", path,
               reason);
  }
}

// `failure` is both the message and the verdict: empty means the save succeeded. A later success
// clears `_lastSaveFailure`, but `_failedSaves` keeps its count.
bool SaveManager::Save() {
  std::string failure;
  try {
    auto bytes = Serialization::ObjectToByteArray(_saveObject.get());
    if (!bytes) {
      failure = "the record cannot be encoded";
    } else {
      Files::WriteAllAtomic(Path(), *bytes, &failure);
    }
  } catch (const SerializationError& error) {
    Log::Error("Cannot encode the save record: {}", error.what());
    failure = error.what();
  }
  _lastSaveFailure = failure;
  if (!failure.empty()) ++_failedSaves;
  return failure.empty();
}

void SaveManager::ResetSave() {
  TakeDefault();
  Save();
}

int SaveManager::GetSkinCount() const { return static_cast<int>(_saveObject->Skins.size()); }

bool SaveManager::HasSkin(uint8_t skin) const {
  return std::find(_saveObject->Skins.begin(), _saveObject->Skins.end(), skin) != _saveObject->Skins.end();
}

void SaveManager::AddSkin(uint8_t skin) { _saveObject->Skins.push_back(skin); }

int SaveManager::GetUpgradeCount() const { return static_cast<int>(_saveObject->Upgrades.size()); }

// An index with no entry reads as level 0, the same as an upgrade not yet raised.
uint8_t SaveManager::GetUpgradeLvl(int index) const {
  if (index < 0 || index >= GetUpgradeCount()) return 0;
  return _saveObject->Upgrades[static_cast<size_t>(index)];
}

void SaveManager::SetUpgradeLvl(int index, uint8_t value) {
  if (index < 0 || index >= kMaxUpgradeEntries) {
    Log::Error("No upgrade {} to set", index);
    return;
  }
  // Gaps are filled with level 0: setting index 6 in a list of 4 makes it 7 long, with entries 4
  // and 5 at 0.
  if (index >= GetUpgradeCount()) _saveObject->Upgrades.resize(static_cast<size_t>(index) + 1, 0);
  _saveObject->Upgrades[static_cast<size_t>(index)] = value;
}

void SaveManager::AddUpgradeLvl(int index, uint8_t value) {
  // A negative index reads as 0 and is then refused and logged by SetUpgradeLvl, so nothing
  // changes.
  SetUpgradeLvl(index, static_cast<uint8_t>(GetUpgradeLvl(index) + value));
}

bool SaveManager::HasMap(uint8_t map) const {
  return std::find(_saveObject->Maps.begin(), _saveObject->Maps.end(), map) != _saveObject->Maps.end();
}

void SaveManager::UnlockMap(uint8_t map) {
  // Skipping known ids keeps each map at its first unlock, which GetLastUnlockedMap relies on when
  // it takes the last entry.
  if (!HasMap(map)) _saveObject->Maps.push_back(map);
}

uint8_t SaveManager::GetLastUnlockedMap() const {
  return _saveObject->Maps.empty() ? uint8_t{255} : _saveObject->Maps.back();
}
