#pragma once
// The owner of one traffic network. At run time the graph is only read; creating and removing
// points serves the authoring of maps.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"

class TrafficPoint;

class Traffic : public Component<Traffic> {
 public:
  // Every point of this network, in creation order.
  std::vector<Ref<TrafficPoint>> TrafficPoints;
  // Colour of the network's markers when maps are authored.
  Color GizmoColor = Color(1, 0.5f, 0, 1);
  // Authoring switch: when set, one point is created at the next frame and the switch is cleared.
  bool AddTrafficPoint = false;

  // A new child object "traffic_point" with a TrafficPoint of this network, appended to TrafficPoints.
  TrafficPoint* CreateTrafficPoint();
  // Drops `point` from TrafficPoints; other points' successor lists are left as they are.
  void RemoveTrafficPoint(TrafficPoint* point);

  void Update() override;
};
