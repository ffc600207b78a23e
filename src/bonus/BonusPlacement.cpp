/*
 * Scatters pick-ups by rejection sampling: a kind is drawn from a shrinking pool, then spots are
 * drawn until one clears the pick-ups accepted so far. The list being built is itself the input of
 * the distance check, so earlier results constrain later ones and nothing already placed is moved.
 */
#include "bonus/BonusPlacement.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace {
// An empty list passes, so the first pick-up takes its first candidate.
bool FarFromAll(Vector3 candidate, const std::vector<PlacedBonus>& placed, float minDistance) {
  return std::all_of(placed.begin(), placed.end(),
                     [&](const PlacedBonus& other) { return Vector3::Distance(candidate, other.Position) >= minDistance; });
}

// On false, `spot` still holds the last rejected candidate, so the result must be tested before it
// is used.
bool DrawFreeSpot(const BonusArea& area, const std::vector<PlacedBonus>& placed, Vector3& spot) {
  for (int draw = 0; draw < BonusPlacement::MaxDrawsPerBonus; ++draw) {
    float x = Random::Range(area.X.x, area.X.y);
    float z = Random::Range(area.Z.x, area.Z.y);
    spot = {x, area.Y, z};
    if (FarFromAll(spot, placed, area.MinDistance)) return true;
  }
  return false;
}
}  // namespace

namespace BonusPlacement {
std::vector<PlacedBonus> Place(int count, int kindCount, const BonusArea& area) {
  if (count > kindCount) Log::Error("bonusCount={} > Bonuses.Length={}", count, kindCount);
  std::vector<int> pool;
  for (int kind = 0; kind < kindCount; ++kind) pool.push_back(kind);

  std::vector<PlacedBonus> placed;
  for (int i = 0; i < count && !pool.empty(); ++i) {
    int position = Random::Range(0, static_cast<int>(pool.size()));
    int kind = pool[static_cast<size_t>(position)];
    Vector3 spot;
    if (!DrawFreeSpot(area, placed, spot)) {
      Log::Error("Only {} of {} pick-ups fit {} apart in x [{}, {}], z [{}, {}]", placed.size(), count, area.MinDistance,
                 area.X.x, area.X.y, area.Z.x, area.Z.y);
      break;
    }
    placed.push_back({kind, spot});
    // Erasing by position keeps kinds unique: from {0, 1, 2}, position 1 gives kind 1 and leaves
    // {0, 2}, where position 1 now means kind 2.
    pool.erase(pool.begin() + position);
  }
  return placed;
}
}  // namespace BonusPlacement
