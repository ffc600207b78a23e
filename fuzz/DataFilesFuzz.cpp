// libFuzzer target for the data-file loaders' validation path (parse, schema, checks in code): any
// input, read as any kind of data file, must validate or be refused with one DataFileError, never
// crash, hang or leak, and its line holds only printable UTF-8. The first byte picks the kind; the rest is the file's text, checked against
// the schemas the program builds in.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/DataFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t kind = data[0] % static_cast<size_t>(DataKind::Count);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    DataFiles::Validate(DataFiles::SchemaOf(static_cast<DataKind>(kind)), static_cast<DataKind>(kind), "fuzz.json", text);
  } catch (const DataFileError& error) {
    // One line of printable UTF-8, always.
    std::string_view what = error.what();
    if (what.find('\n') != std::string_view::npos || DataFiles::Printable(what) != what) __builtin_trap();
  }
  return 0;
}
