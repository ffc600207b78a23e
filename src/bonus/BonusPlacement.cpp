#include "bonus/BonusPlacement.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace {
// An empty list passes, so the first pick-up takes its first candidate.
bool FarFromAll(Vector3 candidate, const std::vector<PlacedBonus>& placed, float minDistance) {
  return std::all_of(placed.begin(), placed.end(),
                     [&](const PlacedBonus& other) { return Vector3::Distance(candidate, other.Position) >= minDistance; });
}

bool DrawFreeSpot(const BonusArea& area, const std::vector<PlacedBonus>& placed, const std::vector<Vector3>& reserve, Vector3& spot) {
  for (int draw = 0; draw < BonusPlacement::MaxDrawsPerBonus; ++draw) {
    float x = Random::Range(area.X.x, area.X.y);
    float z = Random::Range(area.Z.x, area.Z.y);
    spot = {x, area.Y, z};
    if (FarFromAll(spot, placed, area.MinDistance)) return true;
  }
  auto free = std::find_if(reserve.begin(), reserve.end(), [&](Vector3 s) { return FarFromAll(s, placed, area.MinDistance); });
  if (free == reserve.end()) return false;
  spot = *free;
  return true;
}

// How many steps of `step` fit in `length`, plus the start, never above `cap` (a step of 0: `cap`).
int SpotsAlong(double length, double step, int cap) {
  double spots = std::floor(length / step) + 1;
  return spots < cap ? static_cast<int>(spots) : cap;
}
}  // namespace

namespace BonusPlacement {
std::vector<PlacedBonus> Place(int count, int kindCount, const BonusArea& area) {
  if (count > kindCount) Log::Error("bonusCount={} > Bonuses.Length={}", count, kindCount);
  std::vector<int> pool;
  for (int kind = 0; kind < kindCount; ++kind) pool.push_back(kind);

  std::vector<PlacedBonus> placed;
  const std::vector<Vector3> reserve = ReserveSpots(area, std::min(count, kindCount));
  for (int i = 0; i < count && !pool.empty(); ++i) {
    int position = Random::Range(0, static_cast<int>(pool.size()));
    int kind = pool[static_cast<size_t>(position)];
    Vector3 spot;
    if (!DrawFreeSpot(area, placed, reserve, spot)) {
      Log::Error("Only {} of {} pick-ups fit {} apart in x [{}, {}], z [{}, {}]", placed.size(), count, area.MinDistance,
                 area.X.x, area.X.y, area.Z.x, area.Z.y);
      break;
    }
    placed.push_back({kind, spot});
    pool.erase(pool.begin() + position);
  }
  return placed;
}

std::vector<Vector3> ReserveSpots(const BonusArea& area, int count) {
  std::vector<Vector3> spots;
  if (count <= 0) return spots;
  double width = static_cast<double>(area.X.y) - area.X.x;
  double depth = static_cast<double>(area.Z.y) - area.Z.x;
  if (!(width >= 0 && depth >= 0)) return spots;
  // A hair over twice the distance, so that float rounding of the spots cannot bring two nearer.
  double gap = 2.0 * area.MinDistance * (1 + 1e-4);
  auto spot = [&](double x, double z) { return Vector3{static_cast<float>(area.X.x + x), area.Y, static_cast<float>(area.Z.x + z)}; };

  // A grid spread over the whole area, and the centres of its cells where they stand far enough from the corners.
  int columns = SpotsAlong(width, gap, count);
  int rows = SpotsAlong(depth, gap, count);
  double across = columns > 1 ? width / (columns - 1) : 0;
  double along = rows > 1 ? depth / (rows - 1) : 0;
  bool centres = columns > 1 && rows > 1 && std::hypot(across / 2, along / 2) >= gap;
  int64_t grid = static_cast<int64_t>(columns) * rows + (centres ? static_cast<int64_t>(columns - 1) * (rows - 1) : 0);
  // In a strip narrower than the gap, spots alternating between its edges may stand closer along it.
  double zigzagStep = depth < gap ? std::max(std::sqrt(gap * gap - depth * depth), gap / 2) : gap;
  int zigzag = depth > 0 && depth < gap ? SpotsAlong(width, zigzagStep, count) : 0;

  if (zigzag > grid) {
    for (int i = 0; i < zigzag; ++i) spots.push_back(spot(i * zigzagStep, i % 2 == 0 ? 0 : depth));
    return spots;
  }
  auto full = [&] { return spots.size() >= static_cast<size_t>(count); };
  for (int row = 0; row < rows && !full(); ++row) {
    for (int column = 0; column < columns && !full(); ++column) spots.push_back(spot(column * across, row * along));
  }
  for (int row = 0; centres && row + 1 < rows && !full(); ++row) {
    for (int column = 0; column + 1 < columns && !full(); ++column) spots.push_back(spot((column + 0.5) * across, (row + 0.5) * along));
  }
  return spots;
}
}  // namespace BonusPlacement
