/*
 * Hands out successors in turn and takes the point off its network's list on destruction.
 */
#include "traffic/TrafficPoint.h"

#include "platform/core/SceneObject.h"
#include "traffic/Traffic.h"

int32_t TrafficPoint::GetRandom() {
  int32_t next = _lastRand + 1;
  if (next < static_cast<int32_t>(NextPoints.size())) {
    _lastRand = next;
    return next;
  }
  // With one successor, 1 is already out of range, so the answer stays 0.
  _lastRand = 0;
  return 0;
}

void TrafficPoint::OnDestroy() {
  if (TrafficBase) TrafficBase->RemoveTrafficPoint(this);
}
