// build/rollcrash-bench: Google Benchmark over the engine and the game, plus --summary.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "Summary.h"
#include "platform/log/Log.h"
#include "support/TempDataDir.h"

namespace {
// A local static is built on first use, so probes can register from static initialisers of other
// source files in whatever order those run. A multimap lets a group hold several probes; they run
// sorted by group name and, within a group, in the order they registered.
std::multimap<std::string, SummaryProbe>& Probes() {
  static std::multimap<std::string, SummaryProbe> probes;
  return probes;
}

const char* KindName(SummaryLine::Kind kind) {
  switch (kind) {
    case SummaryLine::Kind::Ratio: return "ratio";
    case SummaryLine::Kind::Rate: return "rate";
    case SummaryLine::Kind::Time: return "time";
    case SummaryLine::Kind::Count: return "count";
  }
  return "?";
}

// `only` empty runs every probe; otherwise the probes of that group alone.
int RunSummary(const std::string& only) {
  if (!only.empty() && Probes().count(only) == 0) {
    std::fprintf(stderr, "--summary=%s: no such probe group\n", only.c_str());
    return 2;
  }
  for (const auto& [group, probe] : Probes()) {
    if (!only.empty() && group != only) continue;
    for (const SummaryLine& line : probe()) {
      const char* unit = line.Type == SummaryLine::Kind::Time ? " ms" : "";
      if (line.Type == SummaryLine::Kind::Count) {
        std::printf("%s %s: %.0f\n", KindName(line.Type), line.Name.c_str(), line.Value);
      } else {
        // Four significant digits, so a large rate turns to exponent form: 12345678 prints as
        // 1.235e+07.
        std::printf("%s %s: %.4g%s\n", KindName(line.Type), line.Name.c_str(), line.Value, unit);
      }
      // Flushed line by line, so results already printed reach a pipe even if a later probe takes
      // long or dies.
      std::fflush(stdout);
    }
  }
  return 0;
}
}  // namespace

bool RegisterSummaryProbe(std::string group, SummaryProbe probe) {
  Probes().emplace(std::move(group), std::move(probe));
  return true;
}

double BestSeconds(int repeats, const std::function<void()>& body) {
  using Clock = std::chrono::steady_clock;
  body();
  // Above any real time, so the first run replaces it. The minimum is kept because interruptions
  // by other processes only add time.
  double best = 1e300;
  for (int i = 0; i < repeats; ++i) {
    auto start = Clock::now();
    body();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

int main(int argc, char** argv) {
  Log::SetEcho(false);
  // The scenes load and save progress like a game; a fresh directory keeps the player's save out of it.
  TempDataDir data("bench");
  // Looked for before the benchmark library sees the arguments, which would report --summary as
  // unrecognised. The text after the ten characters of the prefix is the group: --summary=ui gives
  // "ui".
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--summary") == 0) return RunSummary("");
    if (std::strncmp(argv[i], "--summary=", 10) == 0) return RunSummary(argv[i] + 10);
  }
  benchmark::Initialize(&argc, argv);
  // Initialize has taken its own flags out of argv, so whatever is left is unknown.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
