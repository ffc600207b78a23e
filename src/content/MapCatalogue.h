#pragma once
// The maps of the game, from assets/maps/Maps.json: in unlock order, each with its save id, the
// build index of its scene, its panel title and colour, its unlock preview, and the two data files
// its scene is built from (maps/<Map>.json: look, scenery, ball, camera, tuning, bonuses;
// maps/<Map>Traffic.json: the crossroads traffic). Every file is validated on first use and kept.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace MapCatalogue {
inline constexpr const char* File = "maps/Maps.json";

struct Entry {
  uint8_t SaveValue = 0;
  int32_t SceneIndex = 0;
  // A localisation key.
  std::string Title;
  std::string MapFile;
  std::string TrafficFile;
  Color Colour;
  // Parts of the preview model: shape, position, size, euler, colour.
  nlohmann::json Preview;
};

// In unlock order; validated on first use (DataFileError when the file does not validate).
const std::vector<Entry>& Maps();
// The maps panel's look and timing (the catalogue's "panel").
const nlohmann::json& Panel();
// The map whose scene has this build index, or null.
const Entry* ForScene(int32_t sceneIndex);
// The map's data files, validated on first use. A file that is neither built into the program nor
// in the --assets directory is refused naming the catalogue entry that names it.
const nlohmann::json& MapData(const Entry& map);
const nlohmann::json& TrafficData(const Entry& map);
// The text of a data file below assets/ built into the program, or null.
const char* BuiltInText(const std::string& file);
// The catalogue, every map's files, and what ties them together: map names apart (the game lines
// tell maps by name) and the default save's maps among the catalogue's. Throws the first
// DataFileError.
void CheckAll();
}  // namespace MapCatalogue
