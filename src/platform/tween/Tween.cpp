/*
 * Turns the Tween and Timer calls into records held by the engine's TweenSystem and gives back
 * handles that carry only an id. A tween's getter and setter are wrapped in a channel, which Start
 * hands to the system; the system later calls Begin once and then Apply at each update. Handle
 * methods look their record up by id each time and do nothing when it is gone. Starting goes
 * through TweenSystem::Current(), which makes the system if needed, while the other calls use
 * Existing() and never create one.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenSystem.h"

namespace {
// Declared without a body, so a value type without a specialisation below does not build.
template <class T>
T Interpolate(T from, T to, float p);

template <>
float Interpolate(float from, float to, float p) {
  // Not clamped, so an overshooting ease passes the end: from 2 to 10 at p = 1.1 gives 10.8.
  return from + (to - from) * p;
}
template <>
Vector3 Interpolate(Vector3 from, Vector3 to, float p) {
  return Vector3::LerpUnclamped(from, to, p);
}
template <>
Quaternion Interpolate(Quaternion from, Quaternion to, float p) {
  return Quaternion::SlerpUnclamped(from, to, p);
}
template <>
Color Interpolate(Color from, Color to, float p) {
  // Components can leave [0, 1] when the easing overshoots; only AlphaChannel clamps what it
  // writes.
  return {Interpolate(from.r, to.r, p), Interpolate(from.g, to.g, p), Interpolate(from.b, to.b, p),
          Interpolate(from.a, to.a, p)};
}

// A value read and written through accessors. Without a getter the start value is given.
template <class T>
class AccessorChannel final : public TweenChannel {
 public:
  AccessorChannel(Tween::Getter<T> get, Tween::Setter<T> set, T from, T to)
      : _get(std::move(get)), _set(std::move(set)), _from(from), _to(to) {}

  // Replaces the value captured when the tween was made, so a delayed tween starts from wherever
  // the value stands once the delay is over. Without a getter the given start value stays.
  void Begin() override {
    if (_get) _from = _get();
  }
  void Apply(float progress) override {
    if (!_set) return;
    // The ends skip the interpolation, whose rounding could miss them by a little. The comparison
    // is exact: a progress just short of 1 is still interpolated.
    _set(progress == 0 ? _from : progress == 1 ? _to : Interpolate(_from, _to, progress));
  }

 private:
  Tween::Getter<T> _get;
  Tween::Setter<T> _set;
  T _from;
  T _to;
};

// The alpha alone: red, green and blue are read afresh at each update.
class AlphaChannel final : public TweenChannel {
 public:
  AlphaChannel(Tween::Getter<Color> get, Tween::Setter<Color> set, float to)
      : _get(std::move(get)), _set(std::move(set)), _to(to) {}

  // This is the getter's first call, since AlphaOf reads nothing when the tween is made.
  void Begin() override { _from = _get ? _get().a : 0.0f; }
  void Apply(float progress) override {
    if (!_get || !_set) return;
    float alpha = progress == 0 ? _from : progress == 1 ? _to : Interpolate(_from, _to, progress);
    // The clamp covers the end value too: a target alpha of 2 is written as 1, and so is an
    // overshoot to 1.1.
    _set(_get().WithAlpha(std::clamp(alpha, 0.0f, 1.0f)));
  }

 private:
  Tween::Getter<Color> _get;
  Tween::Setter<Color> _set;
  float _from = 0;
  float _to;
};

// Without an engine the channel is freed here and the handle keeps id 0. Ids handed out start at
// 1, so that handle never matches a record. The duration is passed on unchecked because AddTween
// turns negative and non-finite values into 0.
TweenHandle Start(Object& boundTo, float duration, std::unique_ptr<TweenChannel> channel) {
  TweenSystem* system = TweenSystem::Current();
  if (!system) {
    Log::Error("A tween was started without a running engine; it is ignored");
    return {};
  }
  return TweenHandle(system->AddTween(boundTo, duration, std::move(channel)).Id);
}

template <class T>
TweenHandle StartAccessor(Object& boundTo, Tween::Getter<T> get, Tween::Setter<T> set, T to, float duration) {
  // Read before `get` is moved into the channel, and read again by Begin. Without a getter start
  // and end are equal, so the setter receives the end value from the first update on.
  T from = get ? get() : to;
  return Start(boundTo, duration, std::make_unique<AccessorChannel<T>>(std::move(get), std::move(set), from, to));
}

// Null once the tween is completed, cancelled or dropped. Use the pointer at once and do not store
// it: the system frees dead records after its animate pass.
TweenRecord* FindTween(uint64_t id) {
  TweenSystem* system = TweenSystem::Existing();
  return system ? system->FindTween(id) : nullptr;
}

TimerRecord* FindTimer(uint64_t id) {
  TweenSystem* system = TweenSystem::Existing();
  return system ? system->FindTimer(id) : nullptr;
}

// NaN and both infinities give 0, so an infinite delay means no delay rather than an endless wait.
float NonNegative(float seconds) { return std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// TweenHandle

bool TweenHandle::Alive() const { return FindTween(_id) != nullptr; }

TweenHandle TweenHandle::SetEase(Ease kind) const {
  if (TweenRecord* tween = FindTween(_id)) {
    tween->EaseKind = kind;
    // A curve takes precedence over the kind when progress is computed, so a leftover curve would
    // hide the new easing.
    tween->EaseCurve.reset();
  }
  return *this;
}

TweenHandle TweenHandle::SetEase(const Curve& curve) const {
  if (TweenRecord* tween = FindTween(_id)) tween->EaseCurve = curve;
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  if (TweenRecord* tween = FindTween(_id)) {
    // DelayLeft is the running countdown, so a call during the wait restarts it: after 0.3 s of
    // waiting, SetDelay(0.5f) waits another full 0.5 s. Once the start value has been read the
    // call has no effect.
    if (!tween->Begun) tween->DelayLeft = NonNegative(seconds);
  }
  return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
  if (TweenRecord* tween = FindTween(_id)) {
    tween->Loops = count < 0 ? -1 : std::max(1, count);
    tween->Looping = type;
  }
  return *this;
}

// A round trip is two plays, so 3 trips become 6 loops. The last play has index 5, which is odd
// and runs backward, leaving the value at its start.
TweenHandle TweenHandle::SetPingPong(int roundTrips) const {
  return SetLoops(roundTrips < 0 ? -1 : 2 * std::max(1, roundTrips), LoopType::PingPong);
}

TweenHandle TweenHandle::SetRealTime(bool realTime) const {
  if (TweenRecord* tween = FindTween(_id)) tween->RealTime = realTime;
  return *this;
}

TweenHandle TweenHandle::SetRunsWhilePaused() const {
  // The wall clock flag is tested before RealTime when the update picks its clock, so a later
  // SetRealTime does not change the clock.
  if (TweenRecord* tween = FindTween(_id)) tween->RealTime = tween->RunsWhilePaused = true;
  return *this;
}

// Holds one callback: a second call replaces the first.
TweenHandle TweenHandle::OnUpdate(std::function<void(float)> callback) const {
  if (TweenRecord* tween = FindTween(_id)) tween->OnUpdate = std::move(callback);
  return *this;
}

// Also a single callback. The record is killed before it runs, so inside it this handle is no
// longer alive.
TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
  if (TweenRecord* tween = FindTween(_id)) tween->OnComplete = std::move(callback);
  return *this;
}

void TweenHandle::Pause() const { Tween::Pause(_id); }
void TweenHandle::Resume() const { Tween::Resume(_id); }
void TweenHandle::Cancel() const { Tween::Cancel(_id); }

bool TweenHandle::Paused() const {
  TweenRecord* tween = FindTween(_id);
  return tween && tween->Paused;
}

// ---------------------------------------------------------------------------------------------
// Tween

namespace Tween {
// Capturing the target by reference relies on it also being the bound object: the system drops the
// tween before touching the channel once that object is destroyed.
TweenHandle Move(Transform& target, Vector3 to, float duration) {
  return Vector3Of(
      target, [&target] { return target.Position(); }, [&target](Vector3 v) { target.SetPosition(v); }, to,
      duration);
}
// The tween is bound to the transform, not the scene object. Cancel on the scene object still
// finds it, because the system matches a transform to its owner.
TweenHandle Move(SceneObject& target, Vector3 to, float duration) { return Move(target.GetTransform(), to, duration); }

TweenHandle MoveLocal(Transform& target, Vector3 to, float duration) {
  return Vector3Of(
      target, [&target] { return target.LocalPosition(); }, [&target](Vector3 v) { target.SetLocalPosition(v); },
      to, duration);
}
TweenHandle MoveLocal(SceneObject& target, Vector3 to, float duration) {
  return MoveLocal(target.GetTransform(), to, duration);
}

TweenHandle Scale(Transform& target, Vector3 to, float duration) {
  return Vector3Of(
      target, [&target] { return target.LocalScale(); }, [&target](Vector3 v) { target.SetLocalScale(v); }, to,
      duration);
}
TweenHandle Scale(SceneObject& target, Vector3 to, float duration) { return Scale(target.GetTransform(), to, duration); }

TweenHandle Rotate(Transform& target, Quaternion to, float duration) {
  return QuaternionOf(
      target, [&target] { return target.Rotation(); }, [&target](Quaternion q) { target.SetRotation(q); }, to,
      duration);
}
// The angles become one rotation, so full turns are lost: from no rotation, 270 degrees about an
// axis turns 90 the other way.
TweenHandle Rotate(Transform& target, Vector3 eulerDegrees, float duration) {
  return Rotate(target, Quaternion::Euler(eulerDegrees), duration);
}
TweenHandle Rotate(SceneObject& target, Quaternion to, float duration) {
  return Rotate(target.GetTransform(), to, duration);
}
TweenHandle Rotate(SceneObject& target, Vector3 eulerDegrees, float duration) {
  return Rotate(target.GetTransform(), eulerDegrees, duration);
}

TweenHandle RotateLocal(Transform& target, Quaternion to, float duration) {
  return QuaternionOf(
      target, [&target] { return target.LocalRotation(); }, [&target](Quaternion q) { target.SetLocalRotation(q); },
      to, duration);
}

// With no getter, Begin keeps `from`. An empty `onValue` writes nothing, but OnUpdate and
// OnComplete still run.
TweenHandle Value(Object& boundTo, float from, float to, float duration, std::function<void(float)> onValue) {
  return Start(boundTo, duration, std::make_unique<AccessorChannel<float>>(nullptr, std::move(onValue), from, to));
}

// The typed forms let callers pass lambdas, which convert to std::function here; StartAccessor
// could not deduce its type from a lambda.
TweenHandle FloatOf(Object& boundTo, Getter<float> get, Setter<float> set, float to, float duration) {
  return StartAccessor(boundTo, std::move(get), std::move(set), to, duration);
}
TweenHandle Vector3Of(Object& boundTo, Getter<Vector3> get, Setter<Vector3> set, Vector3 to, float duration) {
  return StartAccessor(boundTo, std::move(get), std::move(set), to, duration);
}
TweenHandle QuaternionOf(Object& boundTo, Getter<Quaternion> get, Setter<Quaternion> set, Quaternion to,
                         float duration) {
  return StartAccessor(boundTo, std::move(get), std::move(set), to, duration);
}
TweenHandle ColorOf(Object& boundTo, Getter<Color> get, Setter<Color> set, Color to, float duration) {
  return StartAccessor(boundTo, std::move(get), std::move(set), to, duration);
}
TweenHandle AlphaOf(Object& boundTo, Getter<Color> get, Setter<Color> set, float to, float duration) {
  return Start(boundTo, duration, std::make_unique<AlphaChannel>(std::move(get), std::move(set), to));
}

// Holds the remaining delay as well as the motion. A paused tween is still dropped when its bound
// object is destroyed, as that test comes first.
void Pause(uint64_t id) {
  if (TweenRecord* tween = FindTween(id)) tween->Paused = true;
}
void Resume(uint64_t id) {
  if (TweenRecord* tween = FindTween(id)) tween->Paused = false;
}
// The id stops resolving at once, while the record itself stays until a later cleanup, since its
// own callback may be the caller.
void Cancel(uint64_t id) {
  if (TweenSystem* system = TweenSystem::Existing()) system->CancelTween(id);
}
void Cancel(const Object& target) {
  if (TweenSystem* system = TweenSystem::Existing()) system->CancelBoundTo(target);
}
void CancelAll() {
  if (TweenSystem* system = TweenSystem::Existing()) system->CancelAll();
}
size_t Count() {
  TweenSystem* system = TweenSystem::Existing();
  return system ? system->TweenCount() : 0;
}
}  // namespace Tween

// ---------------------------------------------------------------------------------------------
// Timers

bool TimerHandle::Alive() const { return FindTimer(_id) != nullptr; }

// The time already waited is kept and its excess carries over: at 0.8 s waited, a new interval of
// 0.5 calls at the next update and starts the following wait at 0.3 s or a little more.
TimerHandle TimerHandle::SetInterval(float seconds) const {
  if (TimerRecord* timer = FindTimer(_id)) timer->Interval = NonNegative(seconds);
  return *this;
}

TimerHandle TimerHandle::SetRealTime(bool realTime) const {
  if (TimerRecord* timer = FindTimer(_id)) timer->RealTime = realTime;
  return *this;
}

// 0 can mean a finished timer or one that runs at every update; Alive tells them apart.
float TimerHandle::Interval() const {
  TimerRecord* timer = FindTimer(_id);
  return timer ? timer->Interval : 0.0f;
}

void TimerHandle::Pause() const {
  if (TimerRecord* timer = FindTimer(_id)) timer->Paused = true;
}
void TimerHandle::Resume() const {
  if (TimerRecord* timer = FindTimer(_id)) timer->Paused = false;
}
bool TimerHandle::Paused() const {
  TimerRecord* timer = FindTimer(_id);
  return timer && timer->Paused;
}
void TimerHandle::Cancel() const {
  if (TweenSystem* system = TweenSystem::Existing()) system->CancelTimer(_id);
}

namespace Timer {
namespace {
// A null `boundTo` makes an unbound timer, and negative `calls` repeats endlessly. The interval is
// cleaned here because AddTimer stores it as given.
TimerHandle StartTimer(Object* boundTo, float interval, int calls, std::function<void()> callback) {
  TweenSystem* system = TweenSystem::Current();
  if (!system) {
    Log::Error("A timer was started without a running engine; it is ignored");
    return {};
  }
  return TimerHandle(system->AddTimer(boundTo, NonNegative(interval), calls, std::move(callback)).Id);
}
}  // namespace

TimerHandle Every(Object& boundTo, float interval, std::function<void()> callback) {
  return StartTimer(&boundTo, interval, -1, std::move(callback));
}
// No object's destruction ends this timer, so what the callback captures must outlive it, or the
// handle must be cancelled first.
TimerHandle Every(float interval, std::function<void()> callback) {
  return StartTimer(nullptr, interval, -1, std::move(callback));
}
// Even a delay of 0 waits for the timer's first update and never calls back from inside this
// function. The timer is already dead when its callback runs.
TimerHandle After(Object& boundTo, float delay, std::function<void()> callback) {
  return StartTimer(&boundTo, delay, 1, std::move(callback));
}
// Cancelled timers leave the count immediately, even while their records await cleanup.
size_t Count() {
  TweenSystem* system = TweenSystem::Existing();
  return system ? system->TimerCount() : 0;
}
}  // namespace Timer
