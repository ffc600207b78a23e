/*
 * Turns the map catalogue into typed entries and hands out the parsed data files that each entry
 * names. The catalogue JSON is loaded once, Maps() builds its entries from it, and callers pass
 * those entries back to get map or traffic data, which is loaded on first request and then kept in
 * a cache shared by both kinds. CheckAll walks all of this up front, so a bad file shows there and
 * not when its map is opened.
 */
#include "content/MapCatalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "assets/CanyonJson.h"
#include "assets/CanyonTrafficJson.h"
#include "assets/DowntownJson.h"
#include "assets/DowntownTrafficJson.h"
#include "assets/HarbourJson.h"
#include "assets/HarbourTrafficJson.h"
#include "assets/MapsJson.h"
#include "assets/NeonJson.h"
#include "assets/NeonTrafficJson.h"
#include "assets/PassJson.h"
#include "assets/PassTrafficJson.h"
#include "content/BonusContent.h"
#include "content/JsonValues.h"
#include "datafiles/DataFiles.h"
#include "save/SaveJson.h"

using nlohmann::json;

namespace {
// A new map's two files need rows here, under the exact path the catalogue uses, unless the
// --assets directory supplies them.
const std::map<std::string_view, const char*>& BuiltInTexts() {
  static const std::map<std::string_view, const char*> texts = {
      {"maps/Downtown.json", DowntownJson}, {"maps/DowntownTraffic.json", DowntownTrafficJson},
      {"maps/Harbour.json", HarbourJson},   {"maps/HarbourTraffic.json", HarbourTrafficJson},
      {"maps/Canyon.json", CanyonJson},     {"maps/CanyonTraffic.json", CanyonTrafficJson},
      {"maps/Pass.json", PassJson},         {"maps/PassTraffic.json", PassTrafficJson},
      {"maps/Neon.json", NeonJson},         {"maps/NeonTraffic.json", NeonTrafficJson},
  };
  return texts;
}

const json& CatalogueData() {
  static const json data = DataFiles::Load(DataKind::Maps, MapCatalogue::File, MapsJson);
  return data;
}

// Works by pointer distance, so the entry must be an element of Maps() itself; a copy would give a
// meaningless index.
size_t PositionOf(const MapCatalogue::Entry& map) {
  const auto& maps = MapCatalogue::Maps();
  return static_cast<size_t>(&map - maps.data());
}

// Validated once per file; the catalogue has already refused two entries naming one file.
const json& LoadOnce(DataKind kind, const MapCatalogue::Entry& map, const std::string& file, const char* field) {
  // References handed out earlier stay valid as files are added, because std::map does not move
  // its elements.
  static std::map<std::string, json> loaded;
  if (auto it = loaded.find(file); it != loaded.end()) return it->second;
  const char* text = MapCatalogue::BuiltInText(file);
  // A file with no built-in text is still accepted when the override directory has it.
  if (!text && !DataFiles::OverrideHas(file)) {
    throw DataFileError(DataFiles::SourceOf(MapCatalogue::File), fmt::format("maps[{}].{}", PositionOf(map), field),
                        "names no data file built into the program or in the --assets directory", json(file).dump());
  }
  // Load runs before emplace, so a file that throws leaves nothing in the cache and is tried again
  // on the next call.
  return loaded.emplace(file, DataFiles::Load(kind, file, text ? text : "")).first->second;
}
}  // namespace

namespace MapCatalogue {
const std::vector<Entry>& Maps() {
  // Never changed once built, which keeps the pointers from ForScene and the arithmetic in
  // PositionOf valid.
  static const std::vector<Entry> maps = [] {
    std::vector<Entry> entries;
    for (const json& m : CatalogueData().at("maps")) {
      entries.push_back({m.at("saveValue").get<uint8_t>(), m.at("scene").get<int32_t>(), m.at("title").get<std::string>(),
                         m.at("map").get<std::string>(), m.at("traffic").get<std::string>(),
                         JsonValues::ToColor(m.at("colour")), m.at("preview")});
    }
    return entries;
  }();
  return maps;
}

const json& Panel() { return CatalogueData().at("panel"); }

const Entry* ForScene(int32_t sceneIndex) {
  for (const Entry& map : Maps()) {
    if (map.SceneIndex == sceneIndex) return &map;
  }
  return nullptr;
}

const json& MapData(const Entry& map) { return LoadOnce(DataKind::Map, map, map.MapFile, "map"); }
const json& TrafficData(const Entry& map) { return LoadOnce(DataKind::Traffic, map, map.TrafficFile, "traffic"); }

const char* BuiltInText(const std::string& file) {
  auto it = BuiltInTexts().find(file);
  return it == BuiltInTexts().end() ? nullptr : it->second;
}

void CheckAll() {
  std::set<std::string> names;
  for (const Entry& map : Maps()) {
    const json& data = MapData(map);
    BonusContent::CheckBonusArea(DataFiles::SourceOf(map.MapFile), data.at("bonus"), DataFiles::SourceOf(map.TrafficFile),
                                 TrafficData(map).at("bonusRepartition"));
    // The later map is blamed: if entries 1 and 3 share a name, the error points at the file of
    // entry 3.
    if (!names.insert(data.at("name").get<std::string>()).second) {
      throw DataFileError(DataFiles::SourceOf(map.MapFile), "name", "another map has this name", data.at("name").dump());
    }
  }
  const Save& save = SaveJson::DefaultRecord();
  auto known = [](uint8_t id) { return std::any_of(Maps().begin(), Maps().end(), [id](const Entry& m) { return m.SaveValue == id; }); };
  // With catalogue save values 0 and 1, a default list of 0, 5 fails at Maps[1] with the value 5.
  for (size_t i = 0; i < save.Maps.size(); ++i) {
    if (!known(save.Maps[i])) {
      throw DataFileError(DataFiles::SourceOf("save/DefaultSave.json"), fmt::format("Maps[{}]", i), fmt::format("names no map of {}", File),
                          std::to_string(save.Maps[i]));
    }
  }
}
}  // namespace MapCatalogue
