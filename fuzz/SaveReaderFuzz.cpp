// libFuzzer target for the save-file reader: any input must be read or refused with a
// SerializationError, never crash, hang or leak; whatever the graph reader accepts must survive a
// write and a second read unchanged in size.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/serial/Nrbf.h"
#include "save/Serialization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  try {
    Serialization::ByteArrayToObject<Save>(bytes);
  } catch (const SerializationError&) {
  }
  try {
    Nrbf::Graph graph = Nrbf::Read(bytes);
    std::vector<uint8_t> again = Nrbf::Write(graph);
    Nrbf::Graph reread = Nrbf::Read(again);
    if (reread.Objects.size() != graph.Objects.size() || Nrbf::Write(reread) != again) __builtin_trap();
  } catch (const Nrbf::FormatError&) {
  }
  return 0;
}
