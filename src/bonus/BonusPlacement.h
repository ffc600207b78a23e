#pragma once
// Where the pick-ups of one game go: `count` kinds drawn from `kindCount` without repeat, each at a
// random spot of the area at least MinDistance from every spot placed before (exactly MinDistance
// passes). Draws come from the engine's generator: the kind, then x, then z for each candidate.
//
// Bounded where an unbounded search could hang or read an empty pool: a count above kindCount logs
// "bonusCount={count} > Bonuses.Length={kindCount}" and places one of each kind. A pick-up that finds
// no free spot in MaxDrawsPerBonus candidates takes the first free one of the area's reserve spots
// (ReserveSpots); when none is free either, the placement ends there, with one error line naming
// the count and the area.
#include <vector>

#include "platform/math/Vector.h"

struct BonusArea {
  // World x and z ranges (x = lower, y = upper bound), the height of every pick-up, and the least
  // distance between two pick-ups.
  Vector2 X;
  Vector2 Z;
  float Y = 0;
  float MinDistance = 0;
};

struct PlacedBonus {
  int Kind = 0;
  Vector3 Position;
};

namespace BonusPlacement {
inline constexpr int MaxDrawsPerBonus = 1000;

std::vector<PlacedBonus> Place(int count, int kindCount, const BonusArea& area);

// Up to `count` spots of the area, each pair at least twice MinDistance apart: a grid spread over the
// area with the centres of its cells where they stand far enough from the corners, or, in a strip
// narrower than that, a zigzag between its two long edges. A placed pick-up keeps at most one of
// them from being free (two spots it were nearer than MinDistance to would lie nearer than twice it
// to each other), so an area with `count` reserve spots always has a free one for each of `count`
// pick-ups, however the earlier ones fell.
std::vector<Vector3> ReserveSpots(const BonusArea& area, int count);
}  // namespace BonusPlacement
