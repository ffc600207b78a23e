// libFuzzer target for the data-file loaders' validation path (parse, schema, checks in code): any
// input, read as any kind of data file, must validate or be refused with one DataFileError, never
// crash, hang or leak. The first byte picks the kind; the rest is the file's text. The schemas are
// read from assets/schemas/ (run from the repository root), the files the program builds in.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>

#include "datafiles/DataFiles.h"

namespace {
constexpr const char* kSchemaFiles[] = {"map", "traffic", "progression", "upgrades", "save"};
std::unique_ptr<DataSchema> gSchemas[static_cast<size_t>(DataKind::Count)];
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (size_t i = 0; i < std::size(kSchemaFiles); ++i) {
    std::ifstream in(std::string("assets/schemas/") + kSchemaFiles[i] + ".schema.json");
    std::ostringstream text;
    text << in.rdbuf();
    gSchemas[i] = std::make_unique<DataSchema>(text.str());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t kind = data[0] % static_cast<size_t>(DataKind::Count);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    DataFiles::Validate(*gSchemas[kind], static_cast<DataKind>(kind), "fuzz.json", text);
  } catch (const DataFileError& error) {
    // One line, always.
    if (std::string_view(error.what()).find('\n') != std::string_view::npos) __builtin_trap();
  }
  return 0;
}
