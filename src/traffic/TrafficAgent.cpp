/*
 * Drives one vehicle along a route drawn in advance. RegisterEntry queues the route and sets up
 * the first segment; Start then fetches the transform and body and registers with the
 * TrafficManager, whose physics steps call AgentUpdate. A segment runs from the last point to the
 * next, with the geometry of both cached, and PassTarget moves that pair one point along once the
 * distance to the target grows. Turns set the heading first, and AlignVelocity then points the
 * velocity the same way.
 */
#include "traffic/TrafficAgent.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficPoint.h"

namespace {
// The passing test runs on one step of every four.
constexpr int32_t kTestPeriod = 4;
// A forward component above this puts the vehicle back on the point's line across that axis.
constexpr float kLaneAxisThreshold = 0.01f;
}  // namespace

void TrafficAgent::UpdateTrafficPointCache(const TrafficPoint& point, TrafficPointCache& cache) {
  const Transform& t = point.GetTransform();
  cache.Position = t.Position();
  cache.Forward = t.Forward();
  cache.Rotation = t.LocalRotation();
}

TrafficPoint* TrafficAgent::GetRandomNextTrafficPoint(TrafficPoint& point) {
  // This check must come first: GetRandom answers 0 even without successors, and at(0) on an empty
  // list would throw.
  if (point.NextPoints.empty()) return nullptr;
  int32_t index = point.GetRandom();
  return point.NextPoints.at(static_cast<size_t>(index)).Get();
}

TrafficPoint* TrafficAgent::GetNextTrafficPoint() {
  if (_nextTrafficPoints.empty()) return nullptr;
  TrafficPoint* next = _nextTrafficPoints.front().Get();
  _nextTrafficPoints.pop_front();
  return next;
}

void TrafficAgent::RefreshSegment() {
  // Different directions at the two ends make a turn, blended on each step by AgentUpdate; on a
  // straight segment the heading is left alone.
  _forwardChange = !(_lastTrafficPointCache.Forward == _nextTrafficPointCache.Forward);
  _hasNextTrafficPoint = static_cast<bool>(_nextTrafficPoint);
}

// The entry becomes the last point and is not queued: for a route A, B, C the last point is A, the
// next is B and the queue keeps C. The network has to lead to a point without successors, because
// a null successor is what ends the loop.
void TrafficAgent::RegisterEntry(TrafficPoint& entry) {
  _trafficBase = entry.TrafficBase;
  _lastTrafficPoint = &entry;
  UpdateTrafficPointCache(entry, _lastTrafficPointCache);

  _nextTrafficPoints.clear();
  // Every call advances that point's successor counter: the route is fixed here, once.
  for (TrafficPoint* p = GetRandomNextTrafficPoint(entry); p; p = GetRandomNextTrafficPoint(*p)) {
    _nextTrafficPoints.emplace_back(p);
  }

  _nextTrafficPoint = GetNextTrafficPoint();
  if (_nextTrafficPoint) UpdateTrafficPointCache(*_nextTrafficPoint, _nextTrafficPointCache);
  RefreshSegment();
  // The largest float makes the first test against a new target count as approaching, whatever the
  // real distance.
  _lastDistance = NoDistance;
}

void TrafficAgent::Start() {
  _transform = &GetTransform();
  _rigidbody = GetComponent<Rigidbody>();
  if (_lastTrafficPoint) UpdateTrafficPointCache(*_lastTrafficPoint, _lastTrafficPointCache);
  if (_nextTrafficPoint) UpdateTrafficPointCache(*_nextTrafficPoint, _nextTrafficPointCache);
  RefreshSegment();
  _updateNext = 0;
  _rotationChanged = false;
  _rotationChangedLastFrame = false;
  if (TrafficManager::Instance) TrafficManager::Instance->Register(*this);
}

void TrafficAgent::OnDestroy() {
  if (TrafficManager::Instance) TrafficManager::Instance->Unregister(*this);
}

void TrafficAgent::PassTarget() {
  Ref<TrafficPoint> passed = _nextTrafficPoint;
  _lastTrafficPoint = passed;
  _nextTrafficPoint = GetNextTrafficPoint();
  _lastDistance = NoDistance;
  // Must run before the next cache is overwritten, since it still holds the passed point. At the
  // end of the route it is not overwritten, so both caches match and no turn is left.
  _lastTrafficPointCache = _nextTrafficPointCache;
  if (_nextTrafficPoint) UpdateTrafficPointCache(*_nextTrafficPoint, _nextTrafficPointCache);
  RefreshSegment();

  // Heading snap: the passed point's world rotation (the only transform read besides the own one).
  if (passed) _transform->SetRotation(passed->GetTransform().Rotation());

  // Lane snap: back onto the passed point's line across its direction of travel.
  Vector3 p = _transform->Position();
  const Vector3 q = _lastTrafficPointCache.Position;
  const Vector3 f = _lastTrafficPointCache.Forward;
  // Driving along x, f = (1, 0, 0), corrects z alone and keeps the progress made in x. A diagonal
  // direction passes both tests and puts the vehicle on the point's x and z. Height is not
  // touched.
  if (std::fabs(f.x) > kLaneAxisThreshold) p.z = q.z;
  if (std::fabs(f.z) > kLaneAxisThreshold) p.x = q.x;
  _transform->SetPosition(p);
}

void TrafficAgent::AlignVelocity() {
  if (Rigidbody* body = _rigidbody.Get()) {
    float s = body->Velocity().Magnitude();
    Vector3 f = _transform->Forward();
    // The speed is measured before the change and laid along the forward direction, dropping any
    // vertical part.
    body->SetVelocity({f.x * s, 0, f.z * s});
  }
  // Remembers a turning step, so the first step after the turn aligns once more and the velocity
  // takes up the snapped heading; that second call clears the flag.
  _rotationChangedLastFrame = _rotationChanged;
}

void TrafficAgent::AgentUpdate() {
  _rotationChanged = false;

  if (_hasNextTrafficPoint) {
    if (_updateNext == 0) {
      Vector3 a = _transform->Position();
      Vector3 t = _nextTrafficPointCache.Position;
      float dx = t.x - a.x;
      float dz = t.z - a.z;
      // Squared distance on the ground plane: comparing needs no square root, and height does not
      // count.
      float d2 = dx * dx + dz * dz;
      // "Not greater" so that a comparison that cannot be decided (NaN) counts as approaching.
      if (!(d2 > _lastDistance)) {
        _lastDistance = d2;
      } else {
        // Squared distances of 25, 9 and 1 are approaches; a following 4 is greater than 1, so the
        // target lies behind.
        PassTarget();
      }
    }
  }
  _updateNext = (_updateNext + 1) % kTestPeriod;

  if (_hasNextTrafficPoint && _forwardChange) {
    Vector3 q = _lastTrafficPointCache.Position;
    Vector3 n = _nextTrafficPointCache.Position;
    // The share of the segment covered, measured in a straight line from the last point: 4 of 10
    // gives 0.4.
    float t = Vector3::Distance(q, _transform->Position()) / Vector3::Distance(q, n);
    _transform->SetRotation(Quaternion::Slerp(_lastTrafficPointCache.Rotation, _nextTrafficPointCache.Rotation, t));
    _rotationChanged = true;
    // Comes after the rotation because it reads the new forward direction.
    AlignVelocity();
    return;
  }
  if (_rotationChangedLastFrame) {
    AlignVelocity();
    return;
  }
  _rotationChangedLastFrame = false;
}
