#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/time/GameClock.h"

namespace {
// Ids are unique across engines, so a handle kept from an older engine never reaches a new tween.
uint64_t NextId() {
  static uint64_t next = 0;
  return ++next;
}

bool PlaysForward(const TweenRecord& tween, int play) { return tween.Looping == LoopType::Restart || play % 2 == 0; }

// Progress of play `play` at normalised time t in [0, 1]; a backward play mirrors the forward one.
float ProgressAt(const TweenRecord& tween, int play, float t) {
  float u = PlaysForward(tween, play) ? t : 1 - t;
  return tween.EaseCurve ? tween.EaseCurve->Evaluate(u) : Easing::Evaluate(tween.EaseKind, u);
}

// Whether `bound` is `target` or, for a scene object target, its transform or one of its components.
bool BoundWithin(const Object* bound, const Object& target) {
  if (!bound) return false;
  if (bound == &target) return true;
  if (auto* transform = dynamic_cast<const Transform*>(bound)) return &transform->GetSceneObject() == &target;
  if (auto* component = dynamic_cast<const ComponentBase*>(bound)) return &component->GetSceneObject() == &target;
  return false;
}

void Show(TweenRecord& tween, float progress) {
  tween.Progress = progress;
  tween.Channel->Apply(progress);
}

template <class Record>
void EraseDead(std::vector<std::unique_ptr<Record>>& records) {
  records.erase(std::remove_if(records.begin(), records.end(), [](const auto& r) { return r->Dead; }), records.end());
}
}  // namespace

TweenSystem* TweenSystem::Current() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? &engine->Require<TweenSystem>() : nullptr;
}

TweenSystem* TweenSystem::Existing() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->Find<TweenSystem>() : nullptr;
}

TweenRecord& TweenSystem::AddTween(Object& boundTo, float duration, std::unique_ptr<TweenChannel> channel) {
  auto record = std::make_unique<TweenRecord>();
  record->Id = NextId();
  record->Bound = Ref<Object>(&boundTo);
  record->Channel = std::move(channel);
  record->Duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  record->StartFrame = Time::FrameCount();
  TweenRecord& result = *record;
  _tweenIndex.emplace(result.Id, &result);
  _tweens.push_back(std::move(record));
  return result;
}

TimerRecord& TweenSystem::AddTimer(Object* boundTo, float interval, int calls, std::function<void()> callback) {
  auto record = std::make_unique<TimerRecord>();
  record->Id = NextId();
  record->Bound = Ref<Object>(boundTo);
  record->IsBound = boundTo != nullptr;
  record->Interval = interval;
  record->CallsLeft = calls;
  record->StartFrame = Time::FrameCount();
  record->Callback = std::move(callback);
  TimerRecord& result = *record;
  _timerIndex.emplace(result.Id, &result);
  _timers.push_back(std::move(record));
  return result;
}

TweenRecord* TweenSystem::FindTween(uint64_t id) {
  auto it = _tweenIndex.find(id);
  return it == _tweenIndex.end() ? nullptr : it->second;
}

TimerRecord* TweenSystem::FindTimer(uint64_t id) {
  auto it = _timerIndex.find(id);
  return it == _timerIndex.end() ? nullptr : it->second;
}

// A dead record is unreachable at once but freed only after the animate pass, because its own
// callback may be running.
void TweenSystem::Kill(TweenRecord& tween) {
  if (tween.Dead) return;
  tween.Dead = true;
  _tweenIndex.erase(tween.Id);
}

void TweenSystem::Kill(TimerRecord& timer) {
  if (timer.Dead) return;
  timer.Dead = true;
  _timerIndex.erase(timer.Id);
}

void TweenSystem::CancelTween(uint64_t id) {
  if (TweenRecord* tween = FindTween(id)) Kill(*tween);
}

void TweenSystem::CancelTimer(uint64_t id) {
  if (TimerRecord* timer = FindTimer(id)) Kill(*timer);
}

void TweenSystem::CancelBoundTo(const Object& target) {
  for (auto& tween : _tweens) {
    if (BoundWithin(tween->Bound.Untyped(), target)) Kill(*tween);
  }
  for (auto& timer : _timers) {
    if (timer->IsBound && BoundWithin(timer->Bound.Untyped(), target)) Kill(*timer);
  }
}

void TweenSystem::CancelAll() {
  for (auto& tween : _tweens) Kill(*tween);
  for (auto& timer : _timers) Kill(*timer);
  Compact();
}

void TweenSystem::Compact() {
  if (_animating) return;
  EraseDead(_tweens);
  EraseDead(_timers);
}

void TweenSystem::OnAnimate() {
  const int64_t frame = Time::FrameCount();
  _animating = true;
  // Index loops over the records that existed when the pass began: callbacks may add more, which
  // wait for the next frame.
  const size_t tweenCount = _tweens.size();
  for (size_t i = 0; i < tweenCount; ++i) UpdateTween(*_tweens[i], frame);
  const size_t timerCount = _timers.size();
  for (size_t i = 0; i < timerCount; ++i) UpdateTimer(*_timers[i], frame);
  _animating = false;
  Compact();
}

void TweenSystem::UpdateTween(TweenRecord& tween, int64_t frame) {
  if (tween.Dead) return;
  if (!tween.Bound) {
    Kill(tween);
    return;
  }
  if (tween.Paused) return;
  // A tween's clock starts when it is made: the frame that makes it adds no time.
  double delta = tween.StartFrame == frame  ? 0.0
                 : tween.RunsWhilePaused ? Time::WallDeltaTime()
                 : tween.RealTime        ? Time::RealDeltaTime()
                                         : Time::DeltaTime();
  bool finished = Advance(tween, delta);
  if (!tween.Begun || tween.Dead) return;  // still in its delay, or cancelled by its own setter
  if (tween.OnUpdate) tween.OnUpdate(tween.Progress);
  if (!finished || tween.Dead) return;
  Kill(tween);
  if (tween.OnComplete) tween.OnComplete();
}

bool TweenSystem::Advance(TweenRecord& tween, double delta) {
  if (tween.DelayLeft > 0) {
    tween.DelayLeft -= static_cast<float>(delta);
    if (tween.DelayLeft > 0) return false;
    delta = -tween.DelayLeft;
    tween.DelayLeft = 0;
  }
  if (!tween.Begun) {
    tween.Begun = true;
    tween.Channel->Begin();
  }
  const bool endless = tween.Loops < 0;
  if (tween.Duration <= 0) {
    // Each update completes one play.
    ++tween.PlaysDone;
    Show(tween, ProgressAt(tween, tween.PlaysDone - 1, 1.0f));
    return !endless && tween.PlaysDone >= tween.Loops;
  }
  tween.Elapsed += delta;
  double completed = std::floor(tween.Elapsed / tween.Duration);
  if (!endless) completed = std::clamp(completed, 0.0, static_cast<double>(tween.Loops - tween.PlaysDone));
  tween.PlaysDone += static_cast<int>(completed);
  tween.Elapsed -= completed * tween.Duration;
  // (Loops may have been lowered below the plays already done.)
  if (!endless && tween.PlaysDone >= tween.Loops) {
    tween.Elapsed = tween.Duration;
    Show(tween, ProgressAt(tween, std::max(0, tween.PlaysDone - 1), 1.0f));
    return true;
  }
  float t = static_cast<float>(tween.Elapsed / tween.Duration);
  Show(tween, ProgressAt(tween, tween.PlaysDone, t));
  return false;
}

void TweenSystem::UpdateTimer(TimerRecord& timer, int64_t frame) {
  if (timer.Dead) return;
  if (timer.IsBound && !timer.Bound) {
    Kill(timer);
    return;
  }
  if (timer.Paused) return;
  timer.Waited += timer.StartFrame == frame ? 0.0 : (timer.RealTime ? Time::RealDeltaTime() : Time::DeltaTime());
  if (timer.Waited < timer.Interval) return;
  // At most one call per update. A timer that fell more than an interval behind (a long frame, a
  // shortened interval) counts afresh from this call instead of catching up in a burst.
  timer.Waited -= timer.Interval;
  if (timer.Waited >= timer.Interval) timer.Waited = 0;
  if (timer.CallsLeft > 0 && --timer.CallsLeft == 0) Kill(timer);
  if (timer.Callback) timer.Callback();
}
