#pragma once
// One node of a traffic network: its scene object's world position is a place on a lane, its forward
// the direction of travel, and NextPoints the points a vehicle may drive to next.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Traffic;

class TrafficPoint : public Component<TrafficPoint> {
 public:
  Ref<Traffic> TrafficBase;
  // Successors in a fixed order; empty means a route ends here.
  std::vector<Ref<TrafficPoint>> NextPoints;

  // Index of the successor to take: cycles 1, 2, ..., n-1, 0, 1, ... through the successors, shared
  // by every agent that passes. Draws no random number. Ask only a point with successors.
  int32_t GetRandom();

  void OnDestroy() override;

 private:
  int32_t _lastRand = 0;
};
