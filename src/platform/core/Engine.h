#pragma once
// The engine: owns the scene objects, runs the component lifecycle and the frame, loads scenes.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/time/Clock.h"
#include "platform/time/GameClock.h"

class Engine;
// Builds a scene: makes every object and sets every field. Creation hooks run after it returns.
using SceneBuilder = std::function<void(Engine&)>;

struct SceneEntry {
  std::string Name;
  SceneBuilder Build;
};

class Engine {
 public:
  // Reads real time from `clock`, which must outlive the engine. Becomes the current engine.
  explicit Engine(Clock& clock);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine game code talks to (the last one made current).
  static Engine& Current();
  static Engine* CurrentOrNull();
  void MakeCurrent();

  // --- Objects ---
  // A new active object at the root, or under `parent` with identity local placement.
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Copies `original` and its whole hierarchy with every component's fields. Handles that point into
  // the copied hierarchy are pointed at the copies; others are kept. keepWorld: the copy takes the
  // original's world placement; otherwise its local values, under `parent`. Creation and enable
  // hooks of the copy run before this returns; its start hooks run at the next frame.
  SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr, bool keepWorld = false);
  SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                           Transform* parent = nullptr);
  // Takes effect at the end of the frame, for the object and all its descendants.
  void Destroy(SceneObject* object);
  void Destroy(ComponentBase* component);
  // The object's hierarchy (from its root) is kept when scenes load.
  void KeepAcrossLoads(SceneObject* object);
  const std::vector<Transform*>& RootTransforms() const { return _roots; }
  std::vector<Transform*>& MutableRootTransforms() { return _roots; }
  size_t ObjectCount() const { return _objects.size(); }
  // Every live component of type T, in hierarchy order (roots in order, depth first).
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const;

  // --- Scenes ---
  int AddScene(std::string name, SceneBuilder build);
  int SceneCount() const { return static_cast<int>(_scenes.size()); }
  const SceneEntry& Scene(int buildIndex) const { return _scenes.at(static_cast<size_t>(buildIndex)); }
  // Takes effect at the end of the current frame. An unknown index is refused with an error line.
  void LoadScene(int buildIndex);
  // Loads at once (outside a frame: start-up, tests).
  void LoadSceneNow(int buildIndex);
  int ActiveScene() const { return _activeScene; }
  bool SceneLoadPending() const { return _pendingScene >= 0; }

  // --- Frame ---
  // Runs one frame with the real time elapsed on the clock since the previous frame.
  void RunFrame();
  GameClock& GetClock() { return _clock; }
  int64_t FrameCount() const { return _clock.FrameCount(); }

  // --- Systems ---
  // The system of type T, made (and added last) on first use.
  template <class T>
  T& Require();
  template <class T>
  T* Find() const;
  void AddSystem(std::unique_ptr<EngineSystem> system);

  // While deferred (scene building), new components get no hooks until the outermost deferral ends.
  void BeginDeferredCreation() { ++_deferDepth; }
  void EndDeferredCreation();

 private:
  friend class SceneObject;
  friend class ComponentBase;

  void RegisterComponent(ComponentBase& component);
  void ActivateComponents(std::vector<ComponentBase*> components);
  void DeactivateComponents(const std::vector<ComponentBase*>& components);
  void OnActiveChanged(SceneObject& root, bool wasActive);
  void RunPendingStarts();
  template <class Hook>
  void RunHooks(std::vector<ComponentBase*>& list, Hook hook);
  void ProcessDestroys();
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(ComponentBase& component);
  void FreeObject(SceneObject& object);
  void CompactHookLists();
  void LoadPendingScene();
  SceneObject* CloneHierarchy(const SceneObject& original, Transform* parent, RefRemap& remap,
                              std::vector<ComponentBase*>& created);
  void DestroyEverything(bool keepSurvivors);

  ::Clock& _realClock;
  GameClock _clock;
  double _lastClockReading;

  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::vector<Transform*> _roots;
  uint64_t _nextSequence = 1;

  std::vector<ComponentBase*> _updaters, _fixedUpdaters, _lateUpdaters;
  bool _hookListsDirty = false;
  std::vector<ComponentBase*> _pendingStarts;
  std::vector<ComponentBase*> _deferredCreation;
  int _deferDepth = 0;

  std::vector<Ref<SceneObject>> _destroyObjects;
  std::vector<Ref<ComponentBase>> _destroyComponents;
  // Destroyed this frame: kept until the hook lists no longer point at them.
  std::vector<std::unique_ptr<SceneObject>> _graveyardObjects;
  std::vector<std::unique_ptr<ComponentBase>> _graveyardComponents;

  std::vector<SceneEntry> _scenes;
  int _activeScene = -1;
  int _pendingScene = -1;

  std::vector<std::unique_ptr<EngineSystem>> _systems;
  std::vector<std::type_index> _systemTypes;
};

template <class T>
T& Engine::Require() {
  if (T* existing = Find<T>()) return *existing;
  auto system = std::make_unique<T>();
  T& result = *system;
  _systems.push_back(std::move(system));
  _systemTypes.emplace_back(typeid(T));
  return result;
}

template <class T>
T* Engine::Find() const {
  for (size_t i = 0; i < _systems.size(); ++i) {
    if (_systemTypes[i] == std::type_index(typeid(T))) return static_cast<T*>(_systems[i].get());
  }
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindComponents(bool includeInactive) const {
  std::vector<T*> found;
  for (Transform* root : _roots) {
    for (T* component : root->GetSceneObject().GetComponentsInChildren<T>(includeInactive)) {
      found.push_back(component);
    }
  }
  return found;
}

// Holds back creation hooks while objects are assembled and their fields set, like a scene build:
// `{ DeferredCreation batch(engine); auto* c = obj->AddComponent<C>(); c->Field = 1; }`.
class DeferredCreation {
 public:
  explicit DeferredCreation(Engine& engine) : _engine(engine) { _engine.BeginDeferredCreation(); }
  ~DeferredCreation() { _engine.EndDeferredCreation(); }
  DeferredCreation(const DeferredCreation&) = delete;
  DeferredCreation& operator=(const DeferredCreation&) = delete;

 private:
  Engine& _engine;
};

// Game code's shortcuts to the current engine.
inline SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr, bool keepWorld = false) {
  return Engine::Current().Instantiate(original, parent, keepWorld);
}
inline void Destroy(SceneObject* object) { Engine::Current().Destroy(object); }
inline void Destroy(ComponentBase* component) { Engine::Current().Destroy(component); }
inline void KeepAcrossLoads(SceneObject* object) { Engine::Current().KeepAcrossLoads(object); }

namespace SceneManager {
inline void LoadScene(int buildIndex) { Engine::Current().LoadScene(buildIndex); }
inline int ActiveScene() { return Engine::Current().ActiveScene(); }
}  // namespace SceneManager
