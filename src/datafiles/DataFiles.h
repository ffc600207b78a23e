#pragma once
// The game's data files (assets/): each kind has a JSON Schema (assets/schemas/<kind>.schema.json)
// for types, required fields and ranges, and checks in code for what a schema cannot say
// (references between entries, the traffic graph's invariants). A file that fails either is
// refused with one DataFileError naming the file, the field and the value.
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

enum class DataKind { Map, Traffic, Progression, Upgrades, Save, Menu, Services, Maps, Count };

class DataFileError : public std::runtime_error {
 public:
  // `value` is the offending value as JSON text, empty when there is none (a missing field).
  DataFileError(std::string file, std::string field, std::string problem, std::string value = {});

  const std::string File;
  // A path into the document: "spawners[0].ratio"; "(top level)" for the whole document.
  const std::string Field;
  const std::string Problem;
  const std::string Value;
};

// A compiled JSON Schema.
class DataSchema {
 public:
  // Throws std::invalid_argument when the text is not a schema: the shipped schemas are code.
  explicit DataSchema(std::string_view text);
  ~DataSchema();
  DataSchema(const DataSchema&) = delete;
  DataSchema& operator=(const DataSchema&) = delete;

  // Throws DataFileError for the first fault of `data`.
  void Check(const std::string& file, const nlohmann::json& data) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> _compiled;
};

namespace DataFiles {
// Deeper nesting than this is refused at parse time: no data file needs it, and the readers recurse.
inline constexpr int MaxDepth = 32;

// `text` with every byte that is not part of printable UTF-8 (control characters, DEL, malformed
// sequences) written as \xNN, so a message is one readable line whatever a file holds.
std::string Printable(std::string_view text);
// A key of a document as a message shows it: as it is when plain, else quoted and escaped, so a
// message stays one line whatever the file holds.
std::string FieldName(const std::string& key);
// The text as JSON; DataFileError when it is not.
nlohmann::json Parse(const std::string& file, std::string_view text);
// The checks of `kind` beyond its schema, on data that passed the schema.
void CheckBeyondSchema(DataKind kind, const std::string& file, const nlohmann::json& data);
// Parse, the schema, then the checks beyond it: the path of every data file that is loaded.
nlohmann::json Validate(const DataSchema& schema, DataKind kind, const std::string& file, std::string_view text);

// Bigger data files are refused before they are read: far above any shipped file (the largest is
// about 110 KB), far below what would stall a start.
inline constexpr size_t MaxFileBytes = 4u << 20;

// The built-in schema of `kind`.
const DataSchema& SchemaOf(DataKind kind);
// The data file `file` (a path below assets/, e.g. "maps/Downtown.json"), validated: read from the
// override directory when one is set and holds the file, otherwise `builtIn` (its embedded text).
// An override that is not a regular file of at most MaxFileBytes (a FIFO, a device, a directory, a
// dangling link) is refused with a DataFileError; a link to a regular file is followed.
nlohmann::json Load(DataKind kind, const std::string& file, std::string_view builtIn);

struct SourceText {
  // The name messages give it (SourceOf).
  std::string Name;
  std::string Text;
};
// The text of a data file that is not JSON, from the override directory or `builtIn`, read as Load
// reads; the caller checks it.
SourceText ReadText(const std::string& file, std::string_view builtIn);
// A directory laid out like assets/ whose files replace the built-in ones (--assets); empty for
// none. Set it before the first scene is built: loaders keep what they have read.
void SetOverrideDirectory(std::string directory);
// Whether the override directory holds `file` (a path below assets/).
bool OverrideHas(const std::string& file);
// The name a message gives `file`: its path in the override directory when it is read from there.
std::string SourceOf(const std::string& file);
}  // namespace DataFiles
