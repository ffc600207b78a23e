#pragma once
// The save record as JSON: the form of `--dump-save` and of the default record in assets/.
// Keys: XP, Money, CurrentSkin, Skins, CurrentMap, Maps, Upgrades, Settings {Vibration, TriedSignIn, SignedIn}.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>
#include <string>

#include "save/Save.h"

namespace SaveJson {
nlohmann::ordered_json ToJson(const Save& save);
// Every key is required and every value must fit its member; throws std::runtime_error otherwise.
Save FromJson(const nlohmann::json& json);

// The default record of assets/save/DefaultSave.json (built into the program).
Save DefaultRecord();

// The file's bytes, or nothing when it cannot be read (Files::ReadAll, with its stream exceptions,
// such as reading a directory, turned into "cannot be read").
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path);

// Prints the save file at `path` as one line of JSON to `out` and returns 0; a file that cannot be
// read or does not decode gets one line on `err` and 2.
int Dump(const std::string& path, std::ostream& out, std::ostream& err);
}  // namespace SaveJson
