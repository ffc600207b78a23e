// Cost of a save: encoding and decoding the record, and the whole round trip a player waits for
// (serialize, atomic write with its syncs, read back, deserialize).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Summary.h"
#include "platform/device/Device.h"
#include "save/Serialization.h"

namespace {
// Fixed values keep the encoded record the same in every run, so timings stay comparable.
Save TypicalRecord() {
  Save save;
  save.XP = 48210;
  save.Money = 13575;
  save.CurrentSkin = 4;
  save.Skins = {4, 1, 7, 2, 9, 3};
  save.CurrentMap = 2;
  save.Maps = {0, 1, 2};
  save.Upgrades = {6, 4, 3, 5, 2};
  save.Settings = {true, true, false};
  return save;
}

// A scratch directory for the file, removed with the object.
struct ScratchDirectory {
  std::string Path;
  ScratchDirectory() {
    char pattern[] = "/tmp/rollcrash-bench-save-XXXXXX";
    // mkdtemp replaces the X characters in place, which is why the pattern is a writable array and
    // not a string literal. It returns null on failure, and the path then falls back to /tmp.
    Path = ::mkdtemp(pattern) ? pattern : "/tmp";
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    // The fallback is the shared /tmp, which must not be removed recursively. The error_code
    // overload reports a failed removal without throwing from the destructor.
    if (Path != "/tmp") std::filesystem::remove_all(Path, ignored);
  }
};

void RoundTrip(const Save& save, const std::string& path) {
  auto bytes = Serialization::ObjectToByteArray(&save);
  Files::WriteAllAtomic(path, *bytes);
  auto read = Files::ReadAll(path);
  auto loaded = Serialization::ByteArrayToObject<Save>(*read);
  // Uses a field of the decoded record so the compiler cannot discard the load as unused.
  benchmark::DoNotOptimize(loaded->Money);
}

void BM_SaveSerialize(benchmark::State& state) {
  Save save = TypicalRecord();
  for (auto _ : state) benchmark::DoNotOptimize(Serialization::ObjectToByteArray(&save));
}
BENCHMARK(BM_SaveSerialize);

void BM_SaveDeserialize(benchmark::State& state) {
  Save save = TypicalRecord();
  // Encoded once before the loop, so only decoding is timed.
  std::vector<uint8_t> bytes = *Serialization::ObjectToByteArray(&save);
  for (auto _ : state) benchmark::DoNotOptimize(Serialization::ByteArrayToObject<Save>(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SaveDeserialize);

void BM_SaveRoundTripThroughTheFile(benchmark::State& state) {
  ScratchDirectory scratch;
  Save save = TypicalRecord();
  // The path stays the same for the whole loop, so iterations after the first replace an existing
  // file.
  std::string path = scratch.Path + "/0.save";
  for (auto _ : state) RoundTrip(save, path);
}
BENCHMARK(BM_SaveRoundTripThroughTheFile)->Unit(benchmark::kMillisecond);

// Initialising this constant registers the probe as a side effect, before main can use it. The
// lambda itself runs only when called.
const bool registered = RegisterSummaryProbe("save", [] {
  ScratchDirectory scratch;
  Save save = TypicalRecord();
  std::string path = scratch.Path + "/0.save";
  double seconds = BestSeconds(20, [&] { RoundTrip(save, path); });
  // BestSeconds gives seconds and the line carries milliseconds: 0.004 becomes 4.
  return std::vector<SummaryLine>{{SummaryLine::Kind::Time, "save_roundtrip", seconds * 1000.0}};
});
}  // namespace
