/*
 * Checks in which order the engine calls component hooks, and when objects are created, copied and
 * destroyed. The hook tests attach a Recorder that appends each call to a shared EventLog, then
 * compare the log in full or filtered to a few hooks. Others follow objects through Ref handles,
 * which read null once their target is gone, or copy a hierarchy with Instantiate and check where
 * its references lead. Destruction and requested scene loads take effect at the end of a frame, so
 * a test has to run ctx.Frame before it looks at the outcome.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SurvivingInstance.h"
#include "platform/log/Log.h"
#include "support/GameTestContext.h"

namespace {
// Writes every hook it receives to a shared log as "<Name>.<Hook>".
class Recorder : public Component<Recorder> {
 public:
  std::string Label;
  // Not owned, and it must outlive the recorder. While it is null the hooks write nothing, so a
  // recorder that wakes before this is set loses its Awake line. Copies made by Instantiate write
  // to the same log.
  EventLog* Log = nullptr;

  void Awake() override { Write("Awake"); }
  void OnEnable() override { Write("OnEnable"); }
  void Start() override { Write("Start"); }
  void FixedUpdate() override { Write("FixedUpdate"); }
  void Update() override { Write("Update"); }
  void LateUpdate() override { Write("LateUpdate"); }
  void OnDisable() override { Write("OnDisable"); }
  void OnDestroy() override { Write("OnDestroy"); }

 private:
  void Write(const char* hook) {
    if (Log) Log->Add(Label + "." + hook);
  }
};

// Has no per-frame hooks: it must never be put on the frame lists.
class Passive : public Component<Passive> {};

// Keeps the lines whose hook is in the list, in their logged order. The hook is what follows the
// first dot, so "A.Start" gives "Start" and a label must not contain a dot itself. A line without
// a dot is compared whole, because npos + 1 wraps round to 0.
std::vector<std::string> Only(const EventLog& log, std::initializer_list<std::string> hooks) {
  std::vector<std::string> kept;
  for (const std::string& line : log.Lines) {
    std::string hookOfLine = line.substr(line.find('.') + 1);
    for (const std::string& hook : hooks) {
      if (hookOfLine == hook) kept.push_back(line);
    }
  }
  return kept;
}

class LifecycleTest : public ::testing::Test {
 protected:
  // On an active object the held-back Awake and OnEnable run when the deferral ends, so both lines
  // are already in the log on return. Tests that look only at later hooks clear the log first.
  Recorder* AddRecorder(SceneObject* object, std::string label) {
    // Deferred so the fields are set before the creation hook, as a scene builder does.
    engine().BeginDeferredCreation();
    Recorder* recorder = object->AddComponent<Recorder>();
    recorder->Label = std::move(label);
    recorder->Log = &log;
    engine().EndDeferredCreation();
    return recorder;
  }
  Engine& engine() { return ctx.GetEngine(); }

  EventLog log;  // declared first: the engine's teardown still writes to it
  GameTestContext ctx;
};

TEST_F(LifecycleTest, SceneLoadRunsAllCreationHooksThenEnablesThenStartsBeforeFirstStepAndFrame) {
  int scene = engine().AddScene("test", [this](Engine& e) {
    for (const char* label : {"A", "B"}) {
      Recorder* r = e.CreateObject(label)->AddComponent<Recorder>();
      r->Label = label;
      r->Log = &log;
    }
  });
  engine().LoadSceneNow(scene);
  // Hooks go phase by phase, not object by object: B wakes before A is enabled. No Start appears
  // yet, as it waits for the first frame.
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable"}));

  log.Clear();
  // A frame of 0.02 s brings exactly one fixed step, so FixedUpdate shows up once for each
  // recorder.
  ctx.Frame(0.02);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update",
                                                 "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, InstantiateRunsCreationAndEnableBeforeReturningAndStartNextFrame) {
  SceneObject* templates = engine().CreateObject("Templates");
  // Switching off the parent leaves the original's own active flag on. The copy is made without
  // that parent, so it is active at once and its hooks run.
  templates->SetActive(false);
  SceneObject* original = engine().CreateObject("Original", &templates->GetTransform());
  AddRecorder(original, "T");
  EXPECT_TRUE(log.Lines.empty()) << "a template under an inactive parent runs no hooks";

  SceneObject* copy = engine().Instantiate(*original);
  // The new label comes after Instantiate has returned, so the first two lines still carry the T
  // copied from the original and later ones carry C. This is what shows that Awake and OnEnable
  // ran inside the call.
  copy->GetComponent<Recorder>()->Label = "C";
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"T.Awake", "T.OnEnable"}));

  log.Clear();
  ctx.Frame(0.02);
  EXPECT_EQ(Only(log, {"Start", "FixedUpdate"}), (std::vector<std::string>{"C.Start", "C.FixedUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsItsHooksOnFirstActivation) {
  SceneObject* object = engine().CreateObject("Late");
  object->SetActive(false);
  AddRecorder(object, "L");
  // Neither the end of the deferral nor passing frames may wake a component on an inactive object.
  ctx.Frames(3);
  EXPECT_TRUE(log.Lines.empty());

  object->SetActive(true);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"L.Awake", "L.OnEnable"}));
  ctx.Frame(0.02);
  EXPECT_EQ(Only(log, {"Start"}), (std::vector<std::string>{"L.Start"}));
}

TEST_F(LifecycleTest, DisableAndEnableStopAndResumeFrameHooks) {
  SceneObject* parent = engine().CreateObject("Parent");
  SceneObject* child = engine().CreateObject("Child", &parent->GetTransform());
  Recorder* recorder = AddRecorder(child, "R");
  ctx.Frame(0.02);
  log.Clear();

  recorder->SetEnabled(false);
  ctx.Frames(2);
  recorder->SetEnabled(true);
  parent->SetActive(false);
  ctx.Frames(2);
  parent->SetActive(true);
  // Switching the component and switching its parent give the same pair of hooks. The list is
  // compared in full, so it also proves that no frame hook ran during the two stretches of
  // disabled frames.
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"R.OnDisable", "R.OnEnable", "R.OnDisable", "R.OnEnable"}));

  log.Clear();
  ctx.Frame(0.02);
  EXPECT_EQ(Only(log, {"Update", "Awake", "Start"}), (std::vector<std::string>{"R.Update"}))
      << "re-enabling neither creates nor starts again";
}

TEST_F(LifecycleTest, ComponentWithoutFrameHooksIsNotCalledButStillLivesItsLifecycle) {
  SceneObject* object = engine().CreateObject("Passive");
  object->AddComponent<Passive>();
  ctx.Frames(2);
  engine().Destroy(object);
  ctx.Frame();
  // The object is gone after the frame in which its destruction was asked for, even though its
  // component is on no frame list.
  EXPECT_EQ(engine().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadNull) {
  SceneObject* parent = engine().CreateObject("Parent");
  SceneObject* child = engine().CreateObject("Child", &parent->GetTransform());
  Recorder* recorder = AddRecorder(child, "R");
  // One handle each for the object, a component below it and the child's transform: destroying the
  // parent has to clear them all, not only the one it was asked for.
  Ref<SceneObject> parentRef = parent;
  Ref<Recorder> recorderRef = recorder;
  Ref<Transform> childTransform = &child->GetTransform();
  ctx.Frame(0.02);
  log.Clear();

  engine().Destroy(parent);
  EXPECT_TRUE(parentRef) << "the object still exists until the end of the frame";
  ctx.Frame(0.02);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(recorderRef);
  EXPECT_FALSE(childTransform);
  EXPECT_EQ(recorderRef.Get(), nullptr);
  // The recorder sits on the child, so its hooks show that destruction reaches down the hierarchy,
  // with OnDisable before OnDestroy and each called once.
  EXPECT_EQ(Only(log, {"OnDisable", "OnDestroy"}), (std::vector<std::string>{"R.OnDisable", "R.OnDestroy"}));
  EXPECT_EQ(engine().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  SceneObject* object = engine().CreateObject("Object");
  Ref<Recorder> recorder = AddRecorder(object, "R");
  // Destroy takes a single component as well as an object. Only the component's handle reads null
  // afterwards, and the object pointer stays valid for the checks below.
  engine().Destroy(recorder.Get());
  ctx.Frame();
  EXPECT_FALSE(recorder);
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(engine().ObjectCount(), 1u);
}

// Destroys another object from its own destroy hook: the chained request must be honoured too.
class DestroysPartner : public Component<DestroysPartner> {
 public:
  Ref<SceneObject> Partner;
  void OnDestroy() override {
    // The handle reads null if the partner has already been destroyed, in which case there is
    // nothing left to ask for.
    if (Partner) GetEngine().Destroy(Partner.Get());
  }
};

TEST_F(LifecycleTest, DestroyRequestedFromADestroyHookIsHonouredTheSameFrame) {
  SceneObject* a = engine().CreateObject("A");
  SceneObject* b = engine().CreateObject("B");
  a->AddComponent<DestroysPartner>()->Partner = b;
  Ref<SceneObject> bRef = b;
  // Only A is destroyed here. The request for B arises while A is being torn down at the end of
  // the frame, so one pass over the requests made so far would leave B alive until the next frame.
  engine().Destroy(a);
  ctx.Frame();
  EXPECT_FALSE(bRef);
}

// References its own child, an outside object, and itself.
class Linked : public Component<Linked> {
 public:
  Ref<SceneObject> Inside;
  Ref<SceneObject> Outside;
  Ref<Linked> Self;
  Ref<Transform> InsideTransform;
  std::vector<Ref<SceneObject>> Many;
};

TEST(InstantiateTest, RemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  SceneObject* outside = engine.CreateObject("Outside");
  SceneObject* root = engine.CreateObject("Root");
  SceneObject* inside = engine.CreateObject("Inside", &root->GetTransform());
  Linked* linked = root->AddComponent<Linked>();
  linked->Inside = inside;
  linked->Outside = outside;
  linked->Self = linked;
  linked->InsideTransform = &inside->GetTransform();
  // One target inside the hierarchy and one outside, so each element of a list has to be judged on
  // its own.
  linked->Many = {inside, outside};
  root->Tag = "Vehicle";
  root->SetLayer(7);

  SceneObject* copy = engine.Instantiate(*root);
  Linked* copied = copy->GetComponent<Linked>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copy->GetTransform().ChildCount(), 1);
  // The copy's own child, found through the hierarchy and not through Linked, so the checks below
  // do not rest on the references they test.
  SceneObject* copiedInside = &copy->GetTransform().GetChild(0)->GetSceneObject();

  EXPECT_EQ(copied->Inside.Get(), copiedInside);
  EXPECT_EQ(copied->InsideTransform.Get(), &copiedInside->GetTransform());
  EXPECT_EQ(copied->Self.Get(), copied);
  EXPECT_EQ(copied->Outside.Get(), outside);
  EXPECT_EQ(copied->Many[0].Get(), copiedInside);
  EXPECT_EQ(copied->Many[1].Get(), outside);
  EXPECT_EQ(copy->Tag, "Vehicle");
  EXPECT_EQ(copy->Layer(), 7);
  EXPECT_EQ(linked->Inside.Get(), inside) << "the original is untouched";
}

TEST(InstantiateTest, PlacementUnderAParentKeepsLocalOrWorldValues) {
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  SceneObject* original = engine.CreateObject("Original");
  original->GetTransform().SetLocalPosition({1, 2, 3});
  SceneObject* parent = engine.CreateObject("Parent");
  parent->GetTransform().SetLocalPosition({10, 0, 0});

  // With false the local (1, 2, 3) is kept, so under a parent at x = 10 the copy stands at x = 11.
  // With true the world place is kept, so its local x becomes 1 - 10 = -9.
  SceneObject* local = engine.Instantiate(*original, &parent->GetTransform(), false);
  SceneObject* world = engine.Instantiate(*original, &parent->GetTransform(), true);
  EXPECT_EQ(local->GetTransform().Position(), Vector3(11, 2, 3));
  EXPECT_EQ(world->GetTransform().Position(), Vector3(1, 2, 3));
  EXPECT_EQ(world->GetTransform().LocalPosition(), Vector3(-9, 2, 3));
}

class Manager : public Component<Manager> {
 public:
  // Static, so it outlasts any one engine. As a Ref it reads null once its manager is gone, which
  // leaves the place free for the next one.
  static Ref<Manager> Instance;
  int Generation = 0;
  // The first manager takes Instance and lives on through scene loads. One that wakes while
  // Instance still holds another asks for its own destruction.
  void Awake() override { AdoptSurvivingInstance(*this, Instance); }
};
Ref<Manager> Manager::Instance;

TEST(SceneLoadTest, KeepsOnlySurvivorsAndALaterManagerRemovesItself) {
  GameTestContext ctx;
  Engine& engine = ctx.GetEngine();
  int generation = 0;
  int scene = engine.AddScene("map", [&](Engine& e) {
    // Numbers the managers by build. The survivor keeps 1 although the second build hands out 2,
    // so the two can be told apart.
    e.CreateObject("Manager")->AddComponent<Manager>()->Generation = ++generation;
    e.CreateObject("Scenery");
  });
  engine.LoadSceneNow(scene);
  Ref<Manager> first = Manager::Instance;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Generation, 1);

  engine.LoadScene(scene);
  // Still the first manager and its scenery: LoadScene only records the request, unlike
  // LoadSceneNow above.
  EXPECT_EQ(engine.ObjectCount(), 2u) << "a load waits for the end of the frame";
  ctx.Frame();  // load happens at its end; the newcomer asks for its own destruction
  ctx.Frame();  // ... which takes effect at the end of this one
  EXPECT_EQ(Manager::Instance.Get(), first.Get());
  EXPECT_EQ(engine.FindComponents<Manager>().size(), 1u);
  std::vector<std::string> names;
  for (Transform* root : engine.RootTransforms()) names.push_back(root->GetSceneObject().Name);
  // This Scenery comes from the second build, as the first one went with its scene. Only the
  // manager is carried over.
  EXPECT_EQ(names, (std::vector<std::string>{"Manager", "Scenery"}));
  EXPECT_EQ(generation, 2);
}

TEST(SceneLoadTest, UnknownBuildIndexIsRefusedWithAnErrorLine) {
  GameTestContext ctx;
  LogCapture capture;
  // No scene has been added, so index 3 is out of range. It is refused at the call itself: no load
  // becomes pending and exactly one error line is written.
  ctx.GetEngine().LoadScene(3);
  EXPECT_FALSE(ctx.GetEngine().SceneLoadPending());
  ASSERT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
}
}  // namespace
