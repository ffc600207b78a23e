// libFuzzer target for the replay reader: any input must be read or refused with a one-line
// reason, never crash, hang or leak; whatever it accepts must write back to text that reads as the
// same replay.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Replay::ReadResult read = Replay::Read(text, ROLLCRASH_VERSION);
  if (!read.Replay) {
    if (read.Error.empty() || read.Error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  Replay::ReadResult again = Replay::Read(Replay::Write(*read.Replay), ROLLCRASH_VERSION);
  if (!again.Replay || !(*again.Replay == *read.Replay)) __builtin_trap();
  return 0;
}
