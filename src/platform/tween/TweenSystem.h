#pragma once
// The engine system behind Tween and Timer: owns every running tween and timer and advances them in
// the frame's animate stage (after the Update hooks). Game code uses the Tween and Timer facades.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/curve/Curve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

// The value one tween drives.
class TweenChannel {
 public:
  virtual ~TweenChannel() = default;
  // Reads the start value, once, when the delay is over.
  virtual void Begin() {}
  // Writes the value at `progress`: exactly the start value at 0, exactly the end value at 1,
  // interpolated (unclamped) elsewhere.
  virtual void Apply(float progress) = 0;
};

struct TweenRecord {
  uint64_t Id = 0;
  Ref<Object> Bound;
  std::unique_ptr<TweenChannel> Channel;
  float Duration = 0;
  float DelayLeft = 0;
  Ease EaseKind = Ease::Linear;
  std::optional<Curve> EaseCurve;
  int Loops = 1;  // plays in all; negative: endless
  LoopType Looping = LoopType::Restart;
  bool RealTime = false;
  bool RunsWhilePaused = false;
  bool Paused = false;
  bool Dead = false;
  bool Begun = false;
  int64_t StartFrame = 0;
  double Elapsed = 0;  // within the current play
  int PlaysDone = 0;
  float Progress = 0;  // as last applied
  std::function<void(float)> OnUpdate;
  std::function<void()> OnComplete;
};

struct TimerRecord {
  uint64_t Id = 0;
  Ref<Object> Bound;
  bool IsBound = false;
  float Interval = 0;
  int CallsLeft = -1;  // negative: endless
  bool RealTime = false;
  bool Paused = false;
  bool Dead = false;
  int64_t StartFrame = 0;
  double Waited = 0;  // since the previous call
  std::function<void()> Callback;
};

class TweenSystem final : public EngineSystem {
 public:
  TweenSystem() = default;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The current engine's system, made on first use; nullptr without an engine.
  static TweenSystem* Current();
  // The current engine's system if it has one (handles use this: nothing to do without it).
  static TweenSystem* Existing();

  void OnAnimate() override;

  TweenRecord& AddTween(Object& boundTo, float duration, std::unique_ptr<TweenChannel> channel);
  TimerRecord& AddTimer(Object* boundTo, float interval, int calls, std::function<void()> callback);
  // Alive records by id, else nullptr.
  TweenRecord* FindTween(uint64_t id);
  TimerRecord* FindTimer(uint64_t id);

  void CancelTween(uint64_t id);
  void CancelTimer(uint64_t id);
  void CancelBoundTo(const Object& target);
  void CancelAll();
  size_t TweenCount() const { return _tweenIndex.size(); }
  size_t TimerCount() const { return _timerIndex.size(); }

 private:
  // Advances one tween by `delta` seconds; true when it has played its last play.
  static bool Advance(TweenRecord& tween, double delta);
  void UpdateTween(TweenRecord& tween, int64_t frame);
  void UpdateTimer(TimerRecord& timer, int64_t frame);
  void Kill(TweenRecord& tween);
  void Kill(TimerRecord& timer);
  void Compact();

  std::vector<std::unique_ptr<TweenRecord>> _tweens;
  std::vector<std::unique_ptr<TimerRecord>> _timers;
  std::unordered_map<uint64_t, TweenRecord*> _tweenIndex;
  std::unordered_map<uint64_t, TimerRecord*> _timerIndex;
  bool _animating = false;
};
