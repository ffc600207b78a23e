#pragma once
// Tweens and timers: values that move over time, and calls that repeat.
//
// A tween drives one value (a float, a position, a scale, a rotation, a colour or an alpha) from
// where it stands to an end value over a duration:
//
//   Tween::Move(ball, target, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Tween::Value(bar, 0.2f, 1.0f, 0.8f, [this](float fill) { SetFill(fill); });
//
// Contracts:
// - Every tween is bound to an Object. Once that object is destroyed (its handles read null) the
//   tween is dropped silently: no further update, no completion. Getters and setters may therefore
//   capture the bound object by reference.
// - Time: a tween started at game time t0 with delay d and duration D holds still until t0 + d,
//   reads its start value then (a Value tween is given its own), and lands exactly on its end
//   value at t0 + d + D. Its first update comes in the frame that starts it, after the Update
//   hooks (without delay it shows its start value there; a duration of 0 lands on the end value).
//   Tweens started from a tween or timer callback get their first update in the next frame.
//   Scaled game time by default; SetRealTime() follows the unscaled clock (slow motion and a time
//   scale of 0 do not slow it); SetRunsWhilePaused() follows the wall clock, which a paused engine
//   clock does not stop.
// - Callbacks run on the main thread during the engine's animate stage. Tweens of one frame update
//   in the order they were started; OnUpdate runs after every update, OnComplete once after the
//   final one. Callbacks may start, pause or cancel any tween or timer, their own included; a
//   cancelled tween stops at once (a tween cancelled from its OnUpdate does not complete).
// - Two tweens on the same value both write it; the one started later writes last.
//
// UI values (anchored position of a rect transform, alpha of a canvas group or a graphic) are
// tweened through the generic accessor forms, bound to the UI component (a canvas group's alpha
// through FloatOf, a graphic's colour alpha through AlphaOf), for example:
//
//   TweenHandle AnchoredMove(RectTransform& rect, Vector3 to, float duration) {
//     return Tween::Vector3Of(rect, [&rect] { return rect.AnchoredPosition3D(); },
//                             [&rect](Vector3 v) { rect.SetAnchoredPosition3D(v); }, to, duration);
//   }
//
// Timers call a function every interval seconds until cancelled; Timer::After calls it once.
// Tween::CancelAll() drops every tween and every timer (the scene reload between games does this).
// Tweens and timers live in the current engine's TweenSystem; started without an engine, they log
// an error and return an empty handle.
#include <cstdint>
#include <functional>

#include "platform/core/Object.h"
#include "platform/curve/Curve.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/tween/Ease.h"

class SceneObject;
class Transform;

enum class LoopType {
  // Every play runs from the start value to the end value.
  Restart,
  // Plays alternate direction: there, back, there, ...
  PingPong,
};

// A running tween, by id. Copyable and cheap; calls on a finished or cancelled tween do nothing.
// The setters are meant for the moment the tween is made: `Tween::Scale(...).SetDelay(0.2f)`.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t id) : _id(id) {}

  uint64_t Id() const { return _id; }
  // Waiting for its delay, running or paused; false once completed, cancelled or dropped.
  bool Alive() const;

  TweenHandle SetEase(Ease kind) const;
  // Progress = curve(normalised time): a curve from (0, 0) to (1, 1) eases, one back to 0 returns.
  TweenHandle SetEase(const Curve& curve) const;
  // Seconds before the tween starts moving (negative counts as none).
  TweenHandle SetDelay(float seconds) const;
  // Plays `count` times (-1: endlessly; 0 counts as 1). With PingPong every second play runs back,
  // so SetLoops(2, LoopType::PingPong) goes there and back once.
  TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
  // Ping-pong by round trips: SetPingPong(1) is "ping-pong once" (there and back), -1 is endless.
  TweenHandle SetPingPong(int roundTrips = -1) const;
  // Unscaled real time instead of game time.
  TweenHandle SetRealTime(bool realTime = true) const;
  // The wall clock: real time that keeps running while the engine's clock is paused (the pause
  // overlay's own motion). Implies real time.
  TweenHandle SetRunsWhilePaused() const;
  // After every update, with the eased progress (0 at the start value, 1 at the end value; back and
  // elastic easings overshoot).
  TweenHandle OnUpdate(std::function<void(float progress)> callback) const;
  // Once, after the final update of the final loop. Never for endless loops or dropped tweens.
  TweenHandle OnComplete(std::function<void()> callback) const;

  void Pause() const;
  void Resume() const;
  bool Paused() const;
  // Stops it where it stands, without completion.
  void Cancel() const;

 private:
  uint64_t _id = 0;
};

namespace Tween {
template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(T)>;

// World position of the transform.
TweenHandle Move(Transform& target, Vector3 to, float duration);
TweenHandle Move(SceneObject& target, Vector3 to, float duration);
TweenHandle MoveLocal(Transform& target, Vector3 to, float duration);
TweenHandle MoveLocal(SceneObject& target, Vector3 to, float duration);
// Local scale.
TweenHandle Scale(Transform& target, Vector3 to, float duration);
TweenHandle Scale(SceneObject& target, Vector3 to, float duration);
// World rotation, along the shortest arc; the Vector3 forms take Euler angles in degrees.
TweenHandle Rotate(Transform& target, Quaternion to, float duration);
TweenHandle Rotate(Transform& target, Vector3 eulerDegrees, float duration);
TweenHandle Rotate(SceneObject& target, Quaternion to, float duration);
TweenHandle Rotate(SceneObject& target, Vector3 eulerDegrees, float duration);
TweenHandle RotateLocal(Transform& target, Quaternion to, float duration);

// A float from `from` to `to`, handed to `onValue` at every update.
TweenHandle Value(Object& boundTo, float from, float to, float duration, std::function<void(float)> onValue);

// Any value reached through accessors; the start value is read with `get` when the tween starts.
TweenHandle FloatOf(Object& boundTo, Getter<float> get, Setter<float> set, float to, float duration);
TweenHandle Vector3Of(Object& boundTo, Getter<Vector3> get, Setter<Vector3> set, Vector3 to, float duration);
TweenHandle QuaternionOf(Object& boundTo, Getter<Quaternion> get, Setter<Quaternion> set, Quaternion to,
                         float duration);
TweenHandle ColorOf(Object& boundTo, Getter<Color> get, Setter<Color> set, Color to, float duration);
// The alpha of a colour, keeping its red, green and blue as they are at each update; the alpha
// written stays in [0, 1] even when the easing overshoots.
TweenHandle AlphaOf(Object& boundTo, Getter<Color> get, Setter<Color> set, float to, float duration);

void Pause(uint64_t id);
void Resume(uint64_t id);
void Cancel(uint64_t id);
// Every tween and timer bound to `target`; for a scene object also those bound to its transform
// or its components.
void Cancel(const Object& target);
// Every tween and every timer, at once: none of their callbacks runs again.
void CancelAll();
// Tweens alive (waiting, running or paused).
size_t Count();
}  // namespace Tween

// A repeating (or one-shot) delayed call, by id. Copyable; calls on a finished timer do nothing.
class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(uint64_t id) : _id(id) {}

  uint64_t Id() const { return _id; }
  bool Alive() const;

  // Seconds between calls, counted from the previous call (or the start): a shorter interval than
  // the time already waited calls at the next update.
  TimerHandle SetInterval(float seconds) const;
  TimerHandle SetRealTime(bool realTime = true) const;
  float Interval() const;

  // A paused timer keeps the time it has waited and goes on from there when resumed.
  void Pause() const;
  void Resume() const;
  bool Paused() const;
  void Cancel() const;

 private:
  uint64_t _id = 0;
};

namespace Timer {
// Calls `callback` every `interval` seconds (game time unless SetRealTime), first after one interval,
// at most once per frame: an interval of 0 calls at every update, and a timer left more than an
// interval behind (a long frame, a shortened interval) calls once and counts afresh from there.
// Bound timers are dropped when `boundTo` is destroyed.
TimerHandle Every(Object& boundTo, float interval, std::function<void()> callback);
TimerHandle Every(float interval, std::function<void()> callback);
// Calls `callback` once, `delay` seconds from now.
TimerHandle After(Object& boundTo, float delay, std::function<void()> callback);
// Timers alive (running or paused).
size_t Count();
}  // namespace Timer
