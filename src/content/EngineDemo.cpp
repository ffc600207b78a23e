/*
 * Builds a scene of eight turning objects in a ring and a spawner that keeps copying a ninth from
 * an inactive template. Spinner moves its own object each frame; Spawner creates copies on a
 * game-time schedule and destroys the oldest, so the load levels off once its limit is reached.
 */
#include "content/EngineDemo.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/random/Random.h"

namespace {
// Turns its object about y at a steady rate and bobs it up and down.
class Spinner : public Component<Spinner> {
 public:
  float DegreesPerSecond = 90;
  float BobHeight = 0.5f;

  // The height at the start is the middle of the bob; later changes to y are overwritten by
  // Update.
  void Start() override { _baseY = GetTransform().LocalPosition().y; }
  void Update() override {
    Transform& t = GetTransform();
    t.Rotate({0, DegreesPerSecond * Time::DeltaTime(), 0});
    Vector3 p = t.LocalPosition();
    // Computed from the game time instead of added up, so it cannot drift. One full bob takes 2π /
    // 2, about 3.14 seconds.
    p.y = _baseY + BobHeight * std::sin(Time::GameTime() * 2.0f);
    t.SetLocalPosition(p);
  }

 private:
  float _baseY = 0;
};

// Copies its template at a fixed game-time interval and retires the oldest copy past a limit.
class Spawner : public Component<Spawner> {
 public:
  Ref<SceneObject> Template;
  float Interval = 0.25f;
  int MaxAlive = 40;

  void Start() override { _nextSpawn = Time::GameTime(); }
  void Update() override {
    // Catches up after a long frame: with an interval of 0.25, a frame of one second makes four
    // copies. Interval must be above zero or the loop would not end.
    while (Time::GameTime() >= _nextSpawn) {
      _nextSpawn += Interval;
      Vector3 at{Random::Range(-10.0f, 10.0f), 0, Random::Range(-10.0f, 10.0f)};
      SceneObject* copy = GetEngine().Instantiate(*Template, at, Quaternion::Identity(), &GetTransform());
      _alive.emplace_back(copy);
      ++_spawned;
      // Copies are appended, so the front is the oldest. The 41st copy pushes out the first.
      if (static_cast<int>(_alive.size()) > MaxAlive) {
        GetEngine().Destroy(_alive.front().Get());
        _alive.erase(_alive.begin());
      }
    }
  }
  void OnDestroy() override { Log::Info("Engine demo: {} objects spawned", _spawned); }

 private:
  float _nextSpawn = 0;
  int _spawned = 0;
  std::vector<Ref<SceneObject>> _alive;
};

void BuildDemo(Engine& engine) {
  SceneObject* templates = engine.CreateObject("Templates");
  templates->SetActive(false);
  SceneObject* spinnerTemplate = engine.CreateObject("Spinner", &templates->GetTransform());
  spinnerTemplate->AddComponent<Spinner>();

  SceneObject* spawnerObject = engine.CreateObject("Spawner");
  Spawner* spawner = spawnerObject->AddComponent<Spawner>();
  spawner->Template = spinnerTemplate;

  for (int i = 0; i < 8; ++i) {
    SceneObject* ring = engine.CreateObject("Ring " + std::to_string(i));
    // Eight steps of 45 degrees close the circle, at radius 5; the speeds run from 30 to 240
    // degrees per second.
    float angle = static_cast<float>(i) * 45.0f * Mathf::Deg2Rad;
    ring->GetTransform().SetLocalPosition({std::cos(angle) * 5.0f, 0, std::sin(angle) * 5.0f});
    ring->AddComponent<Spinner>()->DegreesPerSecond = 30.0f * static_cast<float>(i + 1);
  }
}
}  // namespace

namespace EngineDemo {
int AddScene(Engine& engine) { return engine.AddScene("Engine demo", BuildDemo); }
}  // namespace EngineDemo
