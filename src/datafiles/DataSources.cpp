// Where data files come from: the texts built into the program, or a directory that replaces them.
#include <filesystem>

#include "assets/MapSchemaJson.h"
#include "assets/MenuSchemaJson.h"
#include "assets/MapsSchemaJson.h"
#include "assets/ProgressionSchemaJson.h"
#include "assets/SaveSchemaJson.h"
#include "assets/ServicesSchemaJson.h"
#include "assets/TrafficSchemaJson.h"
#include "assets/UpgradesSchemaJson.h"
#include "datafiles/DataFiles.h"
#include "platform/device/Device.h"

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

SourceText ReadText(const std::string& file, std::string_view builtIn) {
  if (!OverrideHas(file)) return {file, std::string(builtIn)};
  std::string path = SourceOf(file);
  // Looked at before it is opened, since opening a device may already do something; the read then
  // checks again what it opened (non-blocking, bounded), in case the file was swapped in between,
  // and names the reason when it cannot be looked at (a dangling link).
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!error && !std::filesystem::is_regular_file(status)) {
    throw DataFileError(path, "(top level)", "cannot be read: not a regular file");
  }
  Files::ReadResult read = Files::ReadAtMost(path, MaxFileBytes);
  if (!read.Bytes) throw DataFileError(path, "(top level)", "cannot be read: " + read.Error);
  return {path, std::string(read.Bytes->begin(), read.Bytes->end())};
}

nlohmann::json Load(DataKind kind, const std::string& file, std::string_view builtIn) {
  SourceText source = ReadText(file, builtIn);
  return Validate(SchemaOf(kind), kind, source.Name, source.Text);
}

void SetOverrideDirectory(std::string directory) { OverrideDirectory() = std::move(directory); }

bool OverrideHas(const std::string& file) {
  const std::string& directory = OverrideDirectory();
  if (directory.empty()) return false;
  // Whatever stands there, a dangling link included, is the file: the reader says what is wrong with it.
  std::error_code error;
  return std::filesystem::symlink_status(std::filesystem::path(directory) / file, error).type() !=
         std::filesystem::file_type::not_found;
}
}  // namespace DataFiles

namespace DataFiles {
std::string SourceOf(const std::string& file) {
  // Joins the path just as Load does, so both name an overridden file alike.
  return OverrideHas(file) ? (std::filesystem::path(OverrideDirectory()) / file).string() : file;
}
}  // namespace DataFiles
