/*
 * Converts the save record to JSON and back, supplies the default record and prints a save file.
 * FromJson reads the keys ToJson writes, through helpers that check type and range and name the
 * key they refuse. Dump goes the other way round: it reads the file's bytes, decodes the binary
 * stream into a record and hands that to ToJson.
 */
#include "save/SaveJson.h"

#include <fmt/format.h>

#include <ostream>
#include <stdexcept>

#include "assets/DefaultSaveJson.h"
#include "datafiles/DataFiles.h"
#include "save/Serialization.h"

namespace {
// The range is checked before the cast, which would otherwise wrap: 300 for a uint8_t is refused,
// not turned into 44. A missing key makes `at` throw the JSON library's own exception, which
// FromJson converts.
template <class T>
T Integer(const nlohmann::json& json, const char* key, long long min, long long max) {
  const nlohmann::json& value = json.at(key);
  if (!value.is_number_integer()) throw std::runtime_error(fmt::format("{} is not an integer", key));
  long long number = value.get<long long>();
  if (number < min || number > max) throw std::runtime_error(fmt::format("{} is out of range", key));
  return static_cast<T>(number);
}

std::vector<uint8_t> Bytes(const nlohmann::json& json, const char* key) {
  const nlohmann::json& value = json.at(key);
  if (!value.is_array()) throw std::runtime_error(fmt::format("{} is not a list", key));
  std::vector<uint8_t> bytes;
  for (const nlohmann::json& entry : value) {
    // The type test has to come first, because `get` throws on an entry that is not a number, with
    // a message that lacks the key.
    if (!entry.is_number_integer() || entry.get<long long>() < 0 || entry.get<long long>() > 255) {
      throw std::runtime_error(fmt::format("{} holds a value that is not a byte", key));
    }
    bytes.push_back(static_cast<uint8_t>(entry.get<int>()));
  }
  return bytes;
}

bool Flag(const nlohmann::json& json, const char* key) {
  const nlohmann::json& value = json.at(key);
  if (!value.is_boolean()) throw std::runtime_error(fmt::format("{} is not a Boolean", key));
  return value.get<bool>();
}
}  // namespace

namespace SaveJson {
// ordered_json keeps the order of insertion, so the output follows these lines and not the
// alphabet.
nlohmann::ordered_json ToJson(const Save& save) {
  nlohmann::ordered_json json;
  json["XP"] = save.XP;
  json["Money"] = save.Money;
  json["CurrentSkin"] = save.CurrentSkin;
  json["Skins"] = save.Skins;
  json["CurrentMap"] = save.CurrentMap;
  json["Maps"] = save.Maps;
  json["Upgrades"] = save.Upgrades;
  nlohmann::ordered_json settings;
  settings["Vibration"] = save.Settings.Vibration;
  settings["TriedSignIn"] = save.Settings.TriedSignIn;
  settings["SignedIn"] = save.Settings.SignedIn;
  json["Settings"] = settings;
  return json;
}

Save FromJson(const nlohmann::json& json) {
  try {
    Save save;
    save.XP = Integer<int32_t>(json, "XP", INT32_MIN, INT32_MAX);
    save.Money = Integer<int32_t>(json, "Money", INT32_MIN, INT32_MAX);
    save.CurrentSkin = Integer<uint8_t>(json, "CurrentSkin", 0, 255);
    save.Skins = Bytes(json, "Skins");
    save.CurrentMap = Integer<uint8_t>(json, "CurrentMap", 0, 255);
    save.Maps = Bytes(json, "Maps");
    save.Upgrades = Bytes(json, "Upgrades");
    const nlohmann::json& settings = json.at("Settings");
    // Filled by position, in the order AppSettings declares its members. All three are bool, so a
    // swap would compile without a warning.
    save.Settings = {Flag(settings, "Vibration"), Flag(settings, "TriedSignIn"), Flag(settings, "SignedIn")};
    return save;
  } catch (const nlohmann::json::exception& error) {
    // The library's exceptions do not derive from std::runtime_error, so they are rethrown as one.
    // What the helpers throw passes through unchanged.
    throw std::runtime_error(error.what());
  }
}

Save DefaultRecord() {
  // Loaded and checked once. If that throws, the static stays unset and the next call tries again.
  // Callers get a copy, so their changes do not reach this one.
  static const Save record = FromJson(DataFiles::Load(DataKind::Save, "save/DefaultSave.json", DefaultSaveJson));
  return record;
}

Files::ReadResult ReadFile(const std::string& path) { return Files::ReadAtMost(path, SaveFormat::MaxStreamBytes); }

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
  Files::ReadResult read = ReadFile(path);
  if (!read.Bytes) {
    err << "rollcrash: cannot read " << path << ": " << read.Error << "\n";
    return 2;
  }
  try {
    auto save = Serialization::ByteArrayToObject<Save>(*read.Bytes);
    out << ToJson(*save).dump() << "\n";
    return 0;
  } catch (const SerializationError& error) {
    err << "rollcrash: " << path << " does not decode as a save: " << error.what() << "\n";
    return 2;
  }
}
}  // namespace SaveJson
