#pragma once
// A data file whose layout differs on a wide screen: its "landscape" object is laid over the file's
// own values (a JSON merge patch: objects merge key by key, anything else is replaced, null removes)
// when the screen is wider than tall, so the file lists only the places and sizes that differ.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "datafiles/DataFiles.h"

struct OrientedData {
  nlohmann::json Portrait;
  nlohmann::json Landscape;
  // The one for the way the screen is held now (UiKit::Landscape).
  const nlohmann::json& InEffect() const;
};

namespace OrientedDataFiles {
// DataFiles::Load, then the landscape version checked by the same schema and checks; a fault it
// brings is a DataFileError whose field starts with "landscape".
OrientedData Load(DataKind kind, const std::string& file, std::string_view builtIn);
}  // namespace OrientedDataFiles
