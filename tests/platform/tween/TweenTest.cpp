/*
 * Starts tweens and timers in a test engine, advances it by frames of 1/60 s, and checks the
 * values they drive, the callbacks they fire and how many stay alive. The fixture gives each test
 * one engine; tests that loop over cases make a local one per case, so clock and tweens begin
 * afresh. Simulate usually runs a little past an end, so that rounding to whole frames can't
 * decide whether the end was reached. Callbacks capture test locals by reference, so they may only
 * run while the test body does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "support/GameTestContext.h"

namespace {
// Runs a function in its first Update hook, to start tweens from inside a frame.
class OnFirstUpdate : public Component<OnFirstUpdate> {
 public:
  std::function<void()> Action;
  void Update() override {
    // The member is emptied before the call, so later updates find nothing to run. The function
    // itself lives on in the temporary until the call returns.
    if (Action) std::exchange(Action, nullptr)();
  }
};

class TweenTest : public ::testing::Test {
 protected:
  SceneObject& MakeObject(std::string name = "Target") { return *ctx.GetEngine().CreateObject(std::move(name)); }
  Vector3 PositionOf(SceneObject& object) { return object.GetTransform().Position(); }
  // The action runs during the next frame, not here, so whatever it captures by reference must
  // outlive that frame. The runner object stays in the scene afterwards with an empty Action.
  void RunInNextUpdate(std::function<void()> action) {
    MakeObject("Runner").AddComponent<OnFirstUpdate>()->Action = std::move(action);
  }

  // Declared before ctx because members are destroyed in reverse order: the log outlives the
  // engine whose callbacks write to it.
  EventLog log;
  // An endless tween is still alive when a test body ends and refers to locals that are gone by
  // then, so a TearDown must not advance this context.
  GameTestContext ctx;
};

TEST_F(TweenTest, EachKindDrivesItsValueHalfwayAndLandsOnTheEnd) {
  SceneObject& object = MakeObject();
  Transform& transform = object.GetTransform();
  SceneObject& parent = MakeObject("Parent");
  // The offset parent tells world from local positions: the child's local y moves while its world
  // x has to stay at 100.
  parent.GetTransform().SetPosition({100, 0, 0});
  SceneObject& child = *ctx.GetEngine().CreateObject("Child", &parent.GetTransform());
  Color tint(0.2f, 0.4f, 0.6f, 1.0f);
  Vector3 anchored(40, 10, 0);
  float value = -1;

  Tween::Move(object, {10, 0, 0}, 1);
  Tween::MoveLocal(child, {0, 4, 0}, 1);
  Tween::Scale(object, {3, 3, 3}, 1);
  Tween::Rotate(object, Vector3(0, 90, 0), 1);
  Tween::Value(object, 0, 8, 1, [&](float v) { value = v; });
  Tween::AlphaOf(
      object, [&] { return tint; }, [&](Color c) { tint = c; }, 0, 1);
  Tween::Vector3Of(
      object, [&] { return anchored; }, [&](Vector3 v) { anchored = v; }, {40, 30, 0}, 1);

  // Half of one second with the default easing, which is linear: x goes 0 to 10 and reads 5, scale
  // 1 to 3 reads 2, alpha 1 to 0 reads 0.5, and the anchored y goes 10 to 30 and reads 20.
  ctx.Simulate(0.5);
  EXPECT_EQ(PositionOf(object), Vector3(5, 0, 0));
  EXPECT_EQ(child.GetTransform().Position(), Vector3(100, 2, 0));
  EXPECT_EQ(transform.LocalScale(), Vector3(2, 2, 2));
  EXPECT_NEAR(Quaternion::Angle(transform.Rotation(), Quaternion::Euler(0, 45, 0)), 0, 0.01f);
  EXPECT_NEAR(value, 4, 1e-3f);
  EXPECT_NEAR(tint.a, 0.5f, 1e-3f);
  // Putting alpha back to 1 leaves only red, green and blue to compare, which the alpha tween must
  // not touch.
  EXPECT_EQ(tint.WithAlpha(1), Color(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(anchored, Vector3(40, 20, 0));

  ctx.Simulate(0.6);
  EXPECT_EQ(PositionOf(object), Vector3(10, 0, 0));
  EXPECT_EQ(child.GetTransform().LocalPosition(), Vector3(0, 4, 0));
  EXPECT_EQ(transform.LocalScale(), Vector3(3, 3, 3));
  EXPECT_EQ(transform.Rotation(), Quaternion::Euler(0, 90, 0));
  // Compared exactly: the last update has to deliver the end value itself, not an interpolation
  // that comes close to it.
  EXPECT_EQ(value, 8);
  EXPECT_EQ(tint.a, 0);
  EXPECT_EQ(anchored, Vector3(40, 30, 0));
  EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartIsReadWhenTheDelayEnds) {
  SceneObject& object = MakeObject();
  std::vector<float> updates;
  Tween::Move(object, {10, 0, 0}, 1).SetDelay(0.5f).OnUpdate([&](float p) { updates.push_back(p); });

  ctx.Simulate(0.4);
  EXPECT_EQ(PositionOf(object), Vector3::Zero());
  EXPECT_TRUE(updates.empty()) << "no updates during the delay";

  // Moved by other code while the tween waits: the tween starts from there.
  object.GetTransform().SetPosition({2, 0, 0});
  ctx.Simulate(0.6);  // 0.5 s into the move
  // From 2 the half way point is 2 + 0.5 * (10 - 2) = 6; a start read when Move was called would
  // give 5.
  EXPECT_NEAR(PositionOf(object).x, 6, 1e-3f);
  ctx.Simulate(0.6);
  EXPECT_EQ(PositionOf(object), Vector3(10, 0, 0));
  EXPECT_EQ(updates.back(), 1.0f);
}

TEST_F(TweenTest, LoopsAndPingPongEndWhereTheirCountSays) {
  struct Case {
    const char* Name;
    std::function<void(TweenHandle)> SetUp;
    double FinishesAfter;  // seconds, for a 1 s tween from 1 to 3
    float EndValue;
    float ValueAtOneAndAHalf;
  };
  // At 1.5 s each case is half way through its second play, either back from 3 to 1 or again from
  // 1 to 3, so the value is 2 in all rows. One ping-pong is a way there and a way back, hence two
  // plays. An even number of ping-pong plays ends at the start value 1, an odd number at 3.
  const std::vector<Case> cases = {
      {"ping-pong once", [](TweenHandle h) { h.SetPingPong(1); }, 2, 1, 2},
      {"two plays ping-pong", [](TweenHandle h) { h.SetLoops(2, LoopType::PingPong); }, 2, 1, 2},
      {"three plays ping-pong", [](TweenHandle h) { h.SetLoops(3, LoopType::PingPong); }, 3, 3, 2},
      {"three restarts", [](TweenHandle h) { h.SetLoops(3, LoopType::Restart); }, 3, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameTestContext local;
    SceneObject& object = *local.GetEngine().CreateObject("Pulse");
    object.GetTransform().SetLocalScale(Vector3::One());
    int completions = 0;
    TweenHandle tween = Tween::Scale(object, {3, 3, 3}, 1).OnComplete([&] { ++completions; });
    c.SetUp(tween);

    local.Simulate(1.5);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, c.ValueAtOneAndAHalf, 1e-3f);
    // Stops 0.05 s short of the end, so the next 0.1 s crosses it. For a tween of 2 s that is 1.95
    // s and then 2.05 s, which pins the completion to the right play.
    local.Simulate(c.FinishesAfter - 1.5 - 0.05);
    EXPECT_EQ(completions, 0);
    local.Simulate(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(object.GetTransform().LocalScale(), Vector3(c.EndValue, c.EndValue, c.EndValue));
    EXPECT_FALSE(tween.Alive());
  }
}

TEST_F(TweenTest, EndlessPingPongKeepsGoingAndNeverCompletes) {
  SceneObject& object = MakeObject();
  bool completed = false;
  TweenHandle bob = Tween::Move(object, {0, 2, 0}, 0.5f).SetPingPong().OnComplete([&] { completed = true; });
  // Plays counted from 0 go up when even and down when odd. Play 20 is a fifth done at 0.2 * 2 =
  // 0.4, and play 21 at 2 - 0.4 = 1.6.
  ctx.Simulate(10.1);  // 20.2 plays: a fifth of the way up
  EXPECT_NEAR(PositionOf(object).y, 0.4f, 1e-3f);
  ctx.Simulate(0.5);  // 21.2 plays: a fifth of the way down
  EXPECT_NEAR(PositionOf(object).y, 1.6f, 1e-3f);
  EXPECT_TRUE(bob.Alive());
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, CompletionsFireInTimeOrderAndMayChainFurtherTweens) {
  SceneObject& object = MakeObject();
  // The name is captured by value because the parameter is gone by the time the callback runs.
  auto mark = [&](std::string name) { return [&, name] { log.Add(name + "@" + std::to_string(Time::FrameCount())); }; };
  // Started first but due last, so the log shows the order of ending rather than the order of
  // starting.
  Tween::Value(object, 0, 1, 0.5f, [](float) {}).OnComplete(mark("slow"));
  Tween::Value(object, 0, 1, 0.1f, [](float) {}).OnComplete([&] {
    log.Add("fast@" + std::to_string(Time::FrameCount()));
    // Started from a callback: its clock starts now, its first update is the next frame.
    Tween::Value(object, 0, 1, 0.1f, [](float) {}).OnComplete(mark("chained"));
  });
  // Two that end in the same frame complete in the order they were started.
  Tween::Value(object, 0, 1, 0.3f, [](float) {}).OnComplete(mark("first"));
  Tween::Value(object, 0, 1, 0.3f, [](float) {}).OnComplete(mark("second"));

  ctx.Simulate(1);
  // Frames of 1/60 s: 0.1 s ends at frame 6 (or 7 by rounding), the chain 6 frames later.
  ASSERT_EQ(log.Lines.size(), 5u);
  EXPECT_EQ(log.Lines[0].substr(0, 5), "fast@");
  EXPECT_EQ(log.Lines[1].substr(0, 8), "chained@");
  EXPECT_EQ(log.Lines[2].substr(0, 6), "first@");
  EXPECT_EQ(log.Lines[3].substr(0, 7), "second@");
  EXPECT_EQ(log.Lines[4].substr(0, 5), "slow@");
  // Cutting off the names, 6 and 7 characters with the @, leaves the frame numbers, which must be
  // equal for the tie to mean anything.
  EXPECT_EQ(log.Lines[2].substr(6), log.Lines[3].substr(7));
  int fast = std::stoi(log.Lines[0].substr(5));
  int chained = std::stoi(log.Lines[1].substr(8));
  EXPECT_NEAR(chained - fast, 6, 1);
}

TEST_F(TweenTest, DestroyedTargetDropsItsTweensAndTimersSilently) {
  SceneObject& doomed = MakeObject("Doomed");
  SceneObject& other = MakeObject("Other");
  int updates = 0, completions = 0, ticks = 0;
  Tween::Move(doomed, {10, 0, 0}, 1).OnUpdate([&](float) { ++updates; }).OnComplete([&] { ++completions; });
  Tween::Value(doomed, 0, 1, 1, [&](float) { ++updates; }).OnComplete([&] { ++completions; });
  Timer::Every(doomed, 0.1f, [&] { ++ticks; });
  TweenHandle survivor = Tween::Move(other, {1, 0, 0}, 1);

  ctx.Simulate(0.5);
  ASSERT_GT(updates, 0);
  ASSERT_GT(ticks, 0);
  Destroy(&doomed);
  ctx.Frame();  // the destroy takes effect at the end of this frame
  // The counts are taken after that frame because callbacks may still run in it; only from here on
  // must they stand still.
  int updatesAtDestroy = updates, ticksAtDestroy = ticks;

  // The survivor has now had more than its 1 s, so a count of zero afterwards means that nothing
  // of the doomed object is left either.
  ctx.Simulate(1);
  EXPECT_EQ(updates, updatesAtDestroy);
  EXPECT_EQ(ticks, ticksAtDestroy);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Tween::Count(), 0u);
  EXPECT_EQ(Timer::Count(), 0u);
  EXPECT_FALSE(survivor.Alive());
  EXPECT_EQ(PositionOf(other), Vector3(1, 0, 0)) << "the other object's tween ran to its end";
}

TEST_F(TweenTest, CancelAllDropsEveryPendingCallbackEvenFromInsideACallback) {
  SceneObject& object = MakeObject();
  int fired = 0;
  Tween::Move(object, {1, 0, 0}, 0.2f).OnComplete([&] { ++fired; });
  Tween::Value(object, 0, 1, 0.2f, [](float) {}).SetDelay(1).OnComplete([&] { ++fired; });
  Timer::Every(0.1f, [&] { ++fired; });
  // No frame has run yet, so none of the three has made its first update and the object must still
  // be at the origin.
  Tween::CancelAll();
  // Long enough for the delayed tween, due at 1.2 s, and for many timer intervals, so a callback
  // that survived would show.
  ctx.Simulate(2);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(PositionOf(object), Vector3::Zero());

  // A completion that cancels everything (a scene reload) stops the tweens after it in the same frame.
  std::vector<std::string> completed;
  // All three that follow are due at 0.2 s. This one was started first and so completes first,
  // which leaves the other tween and the timer due in the same frame but already cancelled.
  Tween::Value(object, 0, 1, 0.2f, [](float) {}).OnComplete([&] {
    completed.push_back("reload");
    Tween::CancelAll();
  });
  Tween::Value(object, 0, 1, 0.2f, [](float) {}).OnComplete([&] { completed.push_back("late"); });
  Timer::Every(0.2f, [&] { completed.push_back("timer"); });
  ctx.Simulate(1);
  EXPECT_EQ(completed, std::vector<std::string>{"reload"});
  EXPECT_EQ(Tween::Count() + Timer::Count(), 0u);
}

TEST_F(TweenTest, CancelFromOwnUpdateStopsAtOnceAndCancelByTargetSparesOthers) {
  SceneObject& a = MakeObject("A");
  SceneObject& b = MakeObject("B");
  int updates = 0;
  bool completed = false;
  // Declared before the tween because the callback refers to it. The first update comes in a later
  // frame, when the assignment below has filled it.
  TweenHandle self;
  self = Tween::Move(a, {10, 0, 0}, 1)
             .OnUpdate([&](float progress) {
               ++updates;
               if (progress >= 0.5f) self.Cancel();
             })
             .OnComplete([&] { completed = true; });
  ctx.Simulate(2);
  EXPECT_FALSE(completed);
  EXPECT_NEAR(PositionOf(a).x, 5, 0.2f);
  // A tween of 1 s takes 60 frames, so progress reaches 0.5 after about 30 updates. The update
  // that sees it is the last one, and the tolerance allows for a frame of rounding.
  EXPECT_NEAR(updates, 31, 1);

  // The object stands near 5 after the cancelled move. This tween would take it back to 0, so
  // staying near 5 shows that cancelling by target worked.
  Tween::Move(a, {0, 0, 0}, 1);
  Tween::Move(b, {5, 0, 0}, 1);
  Tween::Cancel(a);
  ctx.Simulate(1.1);
  EXPECT_NEAR(PositionOf(a).x, 5, 0.2f);
  EXPECT_EQ(PositionOf(b), Vector3(5, 0, 0));
}

TEST_F(TweenTest, PauseHoldsTheTweenAndResumeGoesOnFromThere) {
  SceneObject& object = MakeObject();
  bool completed = false;
  TweenHandle tween = Tween::Move(object, {10, 0, 0}, 1).OnComplete([&] { completed = true; });
  ctx.Simulate(0.5);
  tween.Pause();
  EXPECT_TRUE(tween.Paused());
  ctx.Simulate(2);
  EXPECT_NEAR(PositionOf(object).x, 5, 1e-3f);
  // Resumes through the id instead of the handle, so both ways of reaching a tween are used. The
  // time played goes on from 0.5 s: 0.4 s more makes 0.9 s, which is x = 9.
  Tween::Resume(tween.Id());
  ctx.Simulate(0.4);
  EXPECT_NEAR(PositionOf(object).x, 9, 1e-3f);
  EXPECT_FALSE(completed);
  ctx.Simulate(0.2);
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, TimersRepeatPauseResumeAndChangeTheirInterval) {
  std::vector<int> callFrames;  // frames of 1/60 s: a call at t seconds is frame 60 t
  TimerHandle timer = Timer::Every(0.5f, [&] { callFrames.push_back(static_cast<int>(Time::FrameCount())); });
  ctx.Simulate(1.1);
  EXPECT_EQ(callFrames, (std::vector<int>{30, 60}));

  // Paused at 1.1 s (0.1 s waited) for one second; 0.4 s more are owed after resuming.
  timer.Pause();
  ctx.Simulate(1);
  EXPECT_EQ(callFrames.size(), 2u);
  timer.Resume();
  ctx.Simulate(0.5);
  ASSERT_EQ(callFrames.size(), 3u);
  // 66 frames ran before the pause, 60 during it, and the 0.4 s still owed is 24 more: frame 150.
  EXPECT_NEAR(callFrames[2], 66 + 60 + 24, 1);

  // A new interval counts from the previous call; one shorter than the time waited calls at once.
  callFrames.clear();
  timer.SetInterval(0.25f);
  EXPECT_EQ(timer.Interval(), 0.25f);
  // The last call was at frame 150 and the clock is at 156. Intervals of 15 frames give calls at
  // 165 and 180, and the 36 frames run here end at 192, which leaves 12 frames, or 0.2 s, waited.
  ctx.Simulate(0.6);
  ASSERT_EQ(callFrames.size(), 2u);
  EXPECT_NEAR(callFrames[1] - callFrames[0], 15, 1);
  timer.SetInterval(0.05f);  // 0.2 s already waited: one call, no burst, then every 3 frames
  ctx.Frame();
  EXPECT_EQ(callFrames.size(), 3u);
  // The call at once restarts the wait at frame 193, so the next two come at 196 and 199 and the
  // time waited before leaves no backlog.
  ctx.Frames(6);
  EXPECT_EQ(callFrames.size(), 5u);
  EXPECT_EQ(callFrames[4] - callFrames[3], 3);

  timer.Cancel();
  ctx.Simulate(1);
  EXPECT_EQ(callFrames.size(), 5u);
  EXPECT_FALSE(timer.Alive());

  // A one-shot call, and a timer that cancels itself from its own call.
  int once = 0, self = 0;
  SceneObject& owner = MakeObject();
  Timer::After(owner, 0.2f, [&] { ++once; });
  TimerHandle selfCancelling;
  selfCancelling = Timer::Every(0.1f, [&] {
    ++self;
    selfCancelling.Cancel();
  });
  // Ten intervals of 0.1 s fit in here, so a timer that went on after its own cancel would count
  // above 1.
  ctx.Simulate(1);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(Timer::Count(), 0u);
}

TEST_F(TweenTest, RealTimeTweensAndTimersIgnoreTheTimeScale) {
  // One slowed clock and one stopped clock; at scale 0 game time doesn't move at all, so only real
  // time can drive the tween.
  for (float scale : {0.1f, 0.0f}) {
    SCOPED_TRACE(scale);
    GameTestContext local;
    Engine& engine = local.GetEngine();
    SceneObject& ui = *engine.CreateObject("Ui");
    SceneObject& world = *engine.CreateObject("World");
    Time::SetTimeScale(scale);
    int realTicks = 0, gameTicks = 0;
    Tween::Move(ui, {10, 0, 0}, 1).SetRealTime();
    Tween::Move(world, {10, 0, 0}, 1);
    Timer::Every(0.25f, [&] { ++realTicks; }).SetRealTime();
    Timer::Every(0.25f, [&] { ++gameTicks; });

    local.Simulate(0.5);
    EXPECT_NEAR(ui.GetTransform().Position().x, 5, 1e-3f);
    EXPECT_NEAR(world.GetTransform().Position().x, 0.5f * scale * 10, 1e-3f);
    local.Simulate(0.6);
    EXPECT_EQ(ui.GetTransform().Position(), Vector3(10, 0, 0));
    EXPECT_NEAR(world.GetTransform().Position().x, 1.1f * scale * 10, 1e-3f);
    // Real ticks come at 0.25, 0.5, 0.75 and 1.0 s. At scale 0.1 the 1.1 s are only 0.11 s of game
    // time, less than one interval.
    EXPECT_EQ(realTicks, 4);
    EXPECT_EQ(gameTicks, 0);
  }
}

TEST_F(TweenTest, ZeroDurationLandsOnTheEndAtItsFirstUpdate) {
  SceneObject& before = MakeObject("Before");
  SceneObject& inside = MakeObject("Inside");
  SceneObject& delayed = MakeObject("Delayed");
  std::vector<std::string> completed;
  Tween::Move(before, {1, 2, 3}, 0).OnComplete([&] { completed.push_back("before"); });
  Tween::Move(delayed, {1, 2, 3}, 0).SetDelay(0.1f).OnComplete([&] { completed.push_back("delayed"); });
  // Started inside a frame: its first update is that frame's animate stage.
  RunInNextUpdate([&] {
    Tween::Move(inside, {4, 5, 6}, 0).OnComplete([&] { completed.push_back("inside"); });
  });

  ctx.Frame();
  EXPECT_EQ(PositionOf(before), Vector3(1, 2, 3));
  EXPECT_EQ(PositionOf(inside), Vector3(4, 5, 6));
  EXPECT_EQ(PositionOf(delayed), Vector3::Zero());
  EXPECT_EQ(completed, (std::vector<std::string>{"before", "inside"}));
  // Together with the first frame this makes about 0.117 s, just past the delay of 0.1 s.
  ctx.Simulate(0.1);
  EXPECT_EQ(PositionOf(delayed), Vector3(1, 2, 3));
  EXPECT_EQ(completed.back(), "delayed");
}

TEST_F(TweenTest, ATweenStartedInAFrameShowsItsStartThereAndCountsTimeFromThen) {
  SceneObject& object = MakeObject();
  std::vector<float> values;
  RunInNextUpdate([&] { Tween::Value(object, 2, 4, 0.5f, [&](float v) { values.push_back(v); }); });
  ctx.Frame();
  // Exactly one update belongs to the starting frame, with no time passed yet; the frame's own
  // step must not be counted in.
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0], 2);
  ctx.Simulate(0.25);
  EXPECT_NEAR(values.back(), 3, 1e-3f);
}

TEST_F(TweenTest, CurveEasingShapesTheProgress) {
  SceneObject& object = MakeObject();
  // Up to 1 at the middle, back to 0 at the end: a wiggle that returns to its start.
  Curve there_and_back({Keyframe{0, 0, 0, 0}, Keyframe{0.5f, 1, 0, 0}, Keyframe{1, 0, 0, 0}});
  float angle = -1;
  Tween::Value(object, 0, 20, 1, [&](float v) { angle = v; }).SetEase(there_and_back);
  ctx.Simulate(0.25);
  EXPECT_NEAR(angle, 10, 1e-2f);  // Hermite with flat tangents at the middle of a span: half way
  ctx.Simulate(0.25);
  EXPECT_NEAR(angle, 20, 1e-3f);
  // The landing takes the curve's value at 1, which is 0, so the angle ends at its start and not
  // at 20.
  ctx.Simulate(0.6);
  EXPECT_EQ(angle, 0);

  // A curve eases a ping-pong too: the way back mirrors it.
  Curve late(Curve::Linear(0.5f, 0, 1, 1));
  float v = -1;
  Tween::Value(object, 0, 10, 1, [&](float x) { v = x; }).SetEase(late).SetPingPong(1);
  // The curve runs from 0 at 0.5 to 1 at 1 and stays at 0 before that, so nothing moves yet. At
  // 0.75 s it gives 0.5, hence 5.
  ctx.Simulate(0.25);
  EXPECT_EQ(v, 0);
  ctx.Simulate(0.5);
  EXPECT_NEAR(v, 5, 1e-2f);
  ctx.Simulate(0.5);  // 1.25 s: a quarter of the way back, still on the flat part of the mirror
  // On the way back 1.25 s mirrors 0.75 s, where the curve gives 0.5, so the value is 5 again.
  EXPECT_NEAR(v, 5, 1e-2f);
  ctx.Simulate(0.8);
  EXPECT_EQ(v, 0);
}

TEST_F(TweenTest, EasedRotationAndOvershootGoBeyondTheEndsAndLandExactly) {
  SceneObject& object = MakeObject();
  float peak = 0;
  Tween::Move(object, {10, 0, 0}, 1).SetEase(Ease::OutBack).OnUpdate([&](float) {
    peak = std::max(peak, PositionOf(object).x);
  });
  ctx.Simulate(1.1);
  // The classic back ease tops out near 1.1, so x comes close to 11 before it settles on 10.
  EXPECT_GT(peak, 10.5f);
  EXPECT_EQ(PositionOf(object), Vector3(10, 0, 0));
}

// An engine stage (input, contacts) that starts the engine's very first tween, which makes the tween
// system while the engine walks its systems.
class StartsATweenOnInput final : public EngineSystem {
 public:
  SceneObject* Target = nullptr;
  void OnInput() override {
    // Target is cleared as it is read, so only the first input stage starts a tween.
    if (Target) Tween::Move(*std::exchange(Target, nullptr), {1, 0, 0}, 0.1f);
  }
};

TEST_F(TweenTest, TheFirstTweenMayStartInsideAnotherSystemsStage) {
  auto system = std::make_unique<StartsATweenOnInput>();
  // The reference is taken before the pointer is moved into the engine, which owns the system from
  // then on.
  StartsATweenOnInput& starter = *system;
  ctx.GetEngine().AddSystem(std::move(system));
  // It has no Target and starts nothing, but the walk over the systems still has to reach it after
  // the starter has run.
  ctx.GetEngine().AddSystem(std::make_unique<StartsATweenOnInput>());  // walked after the starter
  SceneObject& object = MakeObject();
  starter.Target = &object;
  ctx.Simulate(0.2);
  EXPECT_EQ(PositionOf(object), Vector3(1, 0, 0));
}

TEST_F(TweenTest, PausedTweensAndTimersOfADestroyedTargetAreDroppedToo) {
  SceneObject& object = MakeObject();
  // A paused tween or timer never comes due, so dropping it must not depend on its next update or
  // call.
  Tween::Scale(object, {2, 2, 2}, 1).Pause();
  Timer::Every(object, 0.5f, [] {}).Pause();
  ctx.Frame();
  Destroy(&object);
  ctx.Frames(2);
  EXPECT_EQ(Tween::Count(), 0u);
  EXPECT_EQ(Timer::Count(), 0u);
}

TEST_F(TweenTest, HandlesOfFinishedTweensAndWithoutAnEngineDoNothing) {
  // Made without a tween, this handle refers to nothing; the setters must still return a handle
  // for the chain to go on.
  TweenHandle none;
  none.SetEase(Ease::InQuad).SetDelay(1).Pause();
  EXPECT_FALSE(none.Alive());
  TimerHandle noTimer;
  noTimer.SetInterval(2).Cancel();
  EXPECT_EQ(noTimer.Interval(), 0.0f);

  SceneObject& object = MakeObject();
  TweenHandle done = Tween::Scale(object, {2, 2, 2}, 0.1f);
  ctx.Simulate(0.2);
  EXPECT_FALSE(done.Alive());
  // Neither call may bring a finished tween back, which the count of zero confirms.
  done.Resume();
  done.SetLoops(-1);
  ctx.Simulate(0.2);
  EXPECT_EQ(Tween::Count(), 0u);
}
}  // namespace
