#pragma once
// `rollcrash-bench --summary`: each probe measures one comparison and reports lines that a script can
// read: "ratio NAME: X" (ours over the reference, measured side by side in the same run),
// "rate NAME: X" (operations per second), "time NAME: X ms" or "count NAME: X" (draw calls,
// triangles, bodies).
#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct SummaryLine {
  enum class Kind { Ratio, Rate, Time, Count };
  Kind Type;
  std::string Name;
  double Value;
};

using SummaryProbe = std::function<std::vector<SummaryLine>()>;

// Static registration: `static const bool registered = RegisterSummaryProbe("core", [] { ... });`
bool RegisterSummaryProbe(std::string group, SummaryProbe probe);

// Best (lowest) wall time in seconds of `repeats` runs of `body`, after one warm-up run.
double BestSeconds(int repeats, const std::function<void()>& body);
