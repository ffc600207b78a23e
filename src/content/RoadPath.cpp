/*
 * Walks the points by falling x and interpolates z, clamping beyond both ends; no points give 0.
 */
#include "content/RoadPath.h"

float RoadPath::CentreZ(float x) const {
  if (Points.empty()) return 0;
  if (x >= Points.front().x) return Points.front().y;
  for (size_t i = 1; i < Points.size(); ++i) {
    Vector2 a = Points[i - 1], b = Points[i];
    // From (10, 0) to (0, 4), x = 5 gives 0 + 4 * 5 / 10 = 2.
    if (x >= b.x) return a.x == b.x ? b.y : a.y + (b.y - a.y) * (a.x - x) / (a.x - b.x);
  }
  return Points.back().y;
}
