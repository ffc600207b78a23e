// libFuzzer target for the replay reader: any input must be read or refused with a one-line
// reason free of control characters, never crash, hang or leak; whatever it accepts must write
// back to text that reads as the same replay.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Replay::ReadResult read = Replay::Read(text, ROLLCRASH_VERSION);
  if (!read.Replay) {
    // One line: no line break or other control character, whatever the file's strings hold.
    bool control = std::any_of(read.Error.begin(), read.Error.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (read.Error.empty() || control) __builtin_trap();
    return 0;
  }
  Replay::ReadResult again = Replay::Read(Replay::Write(*read.Replay), ROLLCRASH_VERSION);
  if (!again.Replay || !(*again.Replay == *read.Replay)) __builtin_trap();
  return 0;
}
