#pragma once
// Steers a vehicle along the traffic graph. The route is drawn whole at registration; once per
// physics step (called by the TrafficManager) the agent detects a passed target, snaps the heading
// and the sideways coordinate to the passed point's lane, and blends the heading across turn
// segments. It never changes the vehicle's speed, only the direction of its velocity.
#include <cstdint>
#include <deque>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "traffic/TrafficPoint.h"

class Traffic;
class Rigidbody;

class TrafficAgent : public Component<TrafficAgent> {
 public:
  // Geometry of one traffic point, copied when the agent starts using it.
  struct TrafficPointCache {
    Vector3 Position;
    Vector3 Forward;
    // Relative to the point's parent (its network's object).
    Quaternion Rotation;
  };

  static constexpr float NoDistance = std::numeric_limits<float>::max();

  // Called by the spawner right after it creates the vehicle, before the agent's start-up.
  void RegisterEntry(TrafficPoint& entry);
  // One physics step; called only by the TrafficManager.
  void AgentUpdate();
  // The agent turned the vehicle during the current step.
  bool HasForwardChanged() const { return _rotationChanged; }

  // --- State, for tools and tests ---
  TrafficPoint* LastTrafficPoint() const { return _lastTrafficPoint.Get(); }
  TrafficPoint* NextTrafficPoint() const { return _nextTrafficPoint.Get(); }
  bool HasNextTrafficPoint() const { return _hasNextTrafficPoint; }
  bool IsTurnSegment() const { return _forwardChange; }
  float LastDistance() const { return _lastDistance; }
  size_t RemainingRoute() const { return _nextTrafficPoints.size(); }
  const TrafficPointCache& LastCache() const { return _lastTrafficPointCache; }
  const TrafficPointCache& NextCache() const { return _nextTrafficPointCache; }

  void Start() override;
  void OnDestroy() override;

 private:
  static void UpdateTrafficPointCache(const TrafficPoint& point, TrafficPointCache& cache);
  static TrafficPoint* GetRandomNextTrafficPoint(TrafficPoint& point);
  TrafficPoint* GetNextTrafficPoint();
  void RefreshSegment();
  void PassTarget();
  void AlignVelocity();

  Ref<Traffic> _trafficBase;
  Ref<TrafficPoint> _lastTrafficPoint;
  Ref<TrafficPoint> _nextTrafficPoint;
  float _lastDistance = NoDistance;
  std::deque<Ref<TrafficPoint>> _nextTrafficPoints;
  TrafficPointCache _lastTrafficPointCache;
  TrafficPointCache _nextTrafficPointCache;
  bool _forwardChange = false;
  bool _hasNextTrafficPoint = false;
  bool _rotationChanged = false;
  bool _rotationChangedLastFrame = false;
  int32_t _updateNext = 0;
  Transform* _transform = nullptr;  // the own transform: lives as long as this component
  Ref<Rigidbody> _rigidbody;
};
