#pragma once
// The save record as JSON: the form of `--dump-save` and of the default record in assets/.
// Keys: XP, Money, CurrentSkin, Skins, CurrentMap, Maps, Upgrades, Settings {Vibration, TriedSignIn, SignedIn}.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>
#include <string>

#include "platform/device/Device.h"
#include "save/Save.h"

namespace SaveJson {
nlohmann::ordered_json ToJson(const Save& save);
// Every key is required and every value must fit its member; throws std::runtime_error otherwise.
Save FromJson(const nlohmann::json& json);

// The default record of assets/save/DefaultSave.json (built into the program), validated when first
// asked for: throws DataFileError when it does not validate.
Save DefaultRecord();

// The save file's bytes, or the reason there are none: it cannot be read, or it is longer than any
// save stream may be (SaveFormat::MaxStreamBytes, checked before reading).
Files::ReadResult ReadFile(const std::string& path);

// Prints the save file at `path` as one line of JSON to `out` and returns 0; a file that cannot be
// read or does not decode gets one line on `err` and 2.
int Dump(const std::string& path, std::ostream& out, std::ostream& err);
}  // namespace SaveJson
