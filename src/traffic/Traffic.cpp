/*
 * Keeps the list of points in step with their objects: creation sets the back-reference
 * TrafficBase, through which a destroyed point finds this list and leaves it.
 */
#include "traffic/Traffic.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "traffic/TrafficPoint.h"

TrafficPoint* Traffic::CreateTrafficPoint() {
  SceneObject* object = GetEngine().CreateObject("traffic_point", &GetTransform());
  TrafficPoint* point = object->AddComponent<TrafficPoint>();
  point->TrafficBase = this;
  TrafficPoints.emplace_back(point);
  return point;
}

void Traffic::RemoveTrafficPoint(TrafficPoint* point) {
  auto it = std::find_if(TrafficPoints.begin(), TrafficPoints.end(),
                         [point](const Ref<TrafficPoint>& p) { return p.Get() == point; });
  // A point that is not listed is ignored, so a second removal does nothing.
  if (it != TrafficPoints.end()) TrafficPoints.erase(it);
}

void Traffic::Update() {
  if (!AddTrafficPoint) return;
  CreateTrafficPoint();
  AddTrafficPoint = false;
}
