// Where data files come from: the texts built into the program, or a directory that replaces them.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/MapSchemaJson.h"
#include "assets/MenuSchemaJson.h"
#include "assets/MapsSchemaJson.h"
#include "assets/ProgressionSchemaJson.h"
#include "assets/SaveSchemaJson.h"
#include "assets/ServicesSchemaJson.h"
#include "assets/TrafficSchemaJson.h"
#include "assets/UpgradesSchemaJson.h"
#include "datafiles/DataFiles.h"

namespace {
// Set once from the command line before any scene is built.
std::string& OverrideDirectory() {
  // Created on first use, so the string exists no matter how early another function asks for it.
  static std::string directory;
  return directory;
}
}  // namespace

namespace DataFiles {
const DataSchema& SchemaOf(DataKind kind) {
  // The first call compiles all eight schemas, whichever kind it asks for, so a text that is not a
  // schema throws std::invalid_argument there even when another kind was wanted. Later calls reuse
  // the same objects.
  static const DataSchema map(MapSchemaJson), traffic(TrafficSchemaJson), progression(ProgressionSchemaJson),
      upgrades(UpgradesSchemaJson), save(SaveSchemaJson), menu(MenuSchemaJson), services(ServicesSchemaJson),
      maps(MapsSchemaJson);
  switch (kind) {
    case DataKind::Map:
      return map;
    case DataKind::Traffic:
      return traffic;
    case DataKind::Progression:
      return progression;
    case DataKind::Upgrades:
      return upgrades;
    case DataKind::Menu:
      return menu;
    case DataKind::Services:
      return services;
    case DataKind::Maps:
      return maps;
    case DataKind::Save:
    case DataKind::Count:
      break;
  }
  return save;
}

nlohmann::json Load(DataKind kind, const std::string& file, std::string_view builtIn) {
  const std::string& directory = OverrideDirectory();
  std::filesystem::path path = std::filesystem::path(directory) / file;
  std::error_code error;
  // An empty directory must be tested first: joined with it, the path would be just the file name,
  // looked up in the working directory. The error_code form of exists answers false on failure
  // instead of throwing, which leads to the built-in text.
  if (directory.empty() || !std::filesystem::exists(path, error)) return Validate(SchemaOf(kind), kind, file, builtIn);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Inserting a stream buffer that yields no characters sets the failure bit of the target, so an
  // empty file is refused here too, before it reaches the parser.
  if (!in || !text) throw DataFileError(path.string(), "(top level)", "cannot be read");
  return Validate(SchemaOf(kind), kind, path.string(), text.str());
}

void SetOverrideDirectory(std::string directory) { OverrideDirectory() = std::move(directory); }

bool OverrideHas(const std::string& file) {
  const std::string& directory = OverrideDirectory();
  std::error_code error;
  return !directory.empty() && std::filesystem::exists(std::filesystem::path(directory) / file, error);
}
}  // namespace DataFiles

namespace DataFiles {
std::string SourceOf(const std::string& file) {
  // Joins the path just as Load does, so both name an overridden file alike.
  return OverrideHas(file) ? (std::filesystem::path(OverrideDirectory()) / file).string() : file;
}
}  // namespace DataFiles
