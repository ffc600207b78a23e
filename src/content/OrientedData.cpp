/*
 * Keeps an upright and a wide version of one data file, both complete and checked at load, so that
 * InEffect only has to pick one.
 */
#include "content/OrientedData.h"

#include "content/UiKit.h"

using nlohmann::json;

const json& OrientedData::InEffect() const { return UiKit::Landscape() ? Landscape : Portrait; }

namespace OrientedDataFiles {
OrientedData Load(DataKind kind, const std::string& file, std::string_view builtIn) {
  OrientedData data;
  data.Portrait = DataFiles::Load(kind, file, builtIn);
  data.Landscape = data.Portrait;
  auto patch = data.Portrait.find("landscape");
  // Without a patch the two versions are equal and already checked.
  if (patch == data.Portrait.end()) return data;
  // Only Landscape changes here, so the iterator into Portrait stays valid.
  data.Landscape.merge_patch(*patch);
  // The upright values passed, so whatever fails now came with the patch.
  std::string source = DataFiles::SourceOf(file);
  try {
    DataFiles::SchemaOf(kind).Check(source, data.Landscape);
    DataFiles::CheckBeyondSchema(kind, source, data.Landscape);
  } catch (const DataFileError& error) {
    // A bad "bar.width" in the patch is reported as "landscape.bar.width".
    std::string field = error.Field == "(top level)" ? "landscape" : "landscape." + error.Field;
    throw DataFileError(error.File, field, error.Problem, error.Value);
  }
  return data;
}
}  // namespace OrientedDataFiles
