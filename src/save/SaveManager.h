#pragma once
// The single owner of the live save record: loads it at start-up, offers typed accessors, and writes
// the whole record to Device::PersistentDataPath() + "/0.save" when a caller asks with Save().
// Accessors change only the record in memory.
//
// Survives scene loads; a later SaveManager (carried by a later scene) removes itself at creation.
//
// Start-up: with EraseOnStart, or when Load() finds nothing usable, the live record becomes
// DefaultSave itself (not a copy: play then changes that object, and ResetSave writes it as it is)
// and is written at once. A file that exists but cannot be read, is larger than any save stream may
// be (refused before it is read) or does not decode is moved aside as
// "0.save.bad-<UTC time>" with an error line, so a broken save never stops the game. Writes are
// atomic: a failed or interrupted write leaves the previous file whole.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "save/Save.h"

class SaveManager : public Component<SaveManager> {
 public:
  static Ref<SaveManager> Instance;

  // Scene settings. The default record comes from assets/save/DefaultSave.json.
  std::shared_ptr<::Save> DefaultSave;
  bool EraseOnStart = false;

  SaveManager();
  // A copy gets its own copy of DefaultSave and no live record.
  SaveManager(const SaveManager& other);

  void Awake() override;

  int32_t Money() const { return _saveObject->Money; }
  void SetMoney(int32_t money) { _saveObject->Money = money; }
  int32_t XP() const { return _saveObject->XP; }
  void SetXP(int32_t xp) { _saveObject->XP = xp; }
  uint8_t Skin() const { return _saveObject->CurrentSkin; }
  void SetSkin(uint8_t skin) { _saveObject->CurrentSkin = skin; }
  uint8_t Map() const { return _saveObject->CurrentMap; }
  void SetMap(uint8_t map) { _saveObject->CurrentMap = map; }
  bool Vibration() const { return _saveObject->Settings.Vibration; }
  void SetVibration(bool on) { _saveObject->Settings.Vibration = on; }
  bool TriedSignIn() const { return _saveObject->Settings.TriedSignIn; }
  void SetTriedSignIn(bool tried) { _saveObject->Settings.TriedSignIn = tried; }
  bool SignedIn() const { return _saveObject->Settings.SignedIn; }
  void SetSignedIn(bool signedIn) { _saveObject->Settings.SignedIn = signedIn; }

  int GetSkinCount() const;
  bool HasSkin(uint8_t skin) const;
  // Appends without a duplicate check.
  void AddSkin(uint8_t skin);

  int GetUpgradeCount() const;
  // 0 for an index outside the list (an older save may lack entries).
  uint8_t GetUpgradeLvl(int index) const;
  // An index past the end grows the list with level-0 entries; a negative one is refused.
  void SetUpgradeLvl(int index, uint8_t value);
  // Old level plus `value`, modulo 256.
  void AddUpgradeLvl(int index, uint8_t value);

  bool HasMap(uint8_t map) const;
  // Appends unless already unlocked.
  void UnlockMap(uint8_t map);
  // The most recent unlock; 255 when no map is unlocked.
  uint8_t GetLastUnlockedMap() const;

  // Reads the file into the live record. False when there is no file, or when it cannot be read or
  // does not decode (that file is then moved aside and an error line logged); the live record is
  // then unchanged.
  bool Load();
  // Writes the live record atomically. False (with an error line) when it could not be written; the
  // live record keeps its changes either way.
  bool Save();
  // Why the most recent Save() failed; empty when it succeeded (or none was made).
  const std::string& LastSaveFailure() const { return _lastSaveFailure; }
  // How many Save() calls have failed since start-up.
  int FailedSaveCount() const { return _failedSaves; }
  // Makes DefaultSave the live record, then saves.
  void ResetSave();

  // The live record (read-only view for tools and tests).
  const ::Save& Record() const { return *_saveObject; }
  static std::string Path();

 private:
  void InitSave();
  void TakeDefault();
  void SetAside(const std::string& path, const std::string& reason);
  void ClearNegativeBalances();

  std::shared_ptr<::Save> _saveObject;
  std::string _lastSaveFailure;
  int _failedSaves = 0;
};
