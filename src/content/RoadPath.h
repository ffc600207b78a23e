#pragma once
// The centre line of a map's road seen from above, from the map's "roadPath": [x, z] points in
// order down the road (x falling). Where a player aims to stay on a road that bends; the built-in
// player reads it. A map without one has its road's centre line on z = 0.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class RoadPath : public Component<RoadPath> {
 public:
  // (x, z), x falling.
  std::vector<Vector2> Points;

  // The centre line's z at `x`: straight between points, the end points' z beyond them.
  float CentreZ(float x) const;
};
